/*
 * Keeps one text, one validity flag and one colour per box, all indexed by the NetBox number. They
 * change only through textChanged, and setEnabled, enter and set read them. enter computes the
 * fill-in and selection for a box without changing anything; the window applies the result as a
 * text change. set builds the device command from the four texts and sends it through the
 * component that the dependencies supply.
 */
#include "driver/netparams/netparams_editor.h"

#include <algorithm>

#include "common/codec.h"
#include "driver/config/startup_texts.h"
#include "driver/netparams/dotted_quad.h"
#include "driver/netparams/netparams_texts.h"

namespace quon {

namespace {

constexpr const char* kMaskStart = "255.255.255.";

// Characters, not bytes: a selection counts what the box shows.
int characters(const std::string& utf8) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "Αβ" is 4 bytes and
    // gives 2.
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "192.168.1.20" -> "192.168.1.": each of the first three parts followed by ".".
std::string firstThreeParts(const std::string& address) {
    // With fewer than three dots, end ends at npos and the whole address comes back. enter() only
    // calls this with a valid IP, which has three dots.
    std::size_t end = 0;
    for (int dots = 0; dots < 3 && end != std::string::npos; ++dots) {
        end = address.find('.', end);
        if (end != std::string::npos) ++end;
    }
    return end == std::string::npos ? address : address.substr(0, end);
}

}  // namespace

NetparamsEditor::NetparamsEditor(NetparamsDeps deps) : d_(std::move(deps)) {
    // fieldValid_ stays all false from its initializer, so no box counts as valid before a change.
    texts_.fill(kNetDesignText);
    colours_.fill(TextColour::Black);
}

char NetparamsEditor::typed(char c) { return c == ',' || c == ' ' ? '.' : c; }

std::string NetparamsEditor::typed(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = typed(c);
    return out;
}

void NetparamsEditor::textChanged(NetBox box, const std::string& text) {
    const std::size_t i = index(box);
    texts_[i] = text;
    // Validity is only the form of the text; no part is range-checked.
    fieldValid_[i] = isDottedQuad(text);
    colours_[i] = fieldValid_[i] ? TextColour::Black : TextColour::Red;
}

bool NetparamsEditor::setEnabled() const {
    return std::all_of(fieldValid_.begin(), fieldValid_.end(), [](bool valid) { return valid; });
}

BoxEntry NetparamsEditor::enter(NetBox box) const {
    const std::string& current = text(box);
    // The IP box selects its whole text, capped at the 15-character limit.
    if (box == NetBox::txtIP) return {false, current, 0, std::min(kNetTextLimit, characters(current))};
    if (fieldValid(NetBox::txtIP) && current == kNetDesignText) {
        std::string filled = box == NetBox::txtNET ? kMaskStart : firstThreeParts(text(NetBox::txtIP));
        const int end = characters(filled);
        return {true, std::move(filled), end, 0};
    }
    return {false, current, 0, characters(current)};
}

std::string NetparamsEditor::command() const {
    return std::string(netparams_text::kCommandStart) + text(NetBox::txtIP) + "/" + text(NetBox::txtNET) + "/" +
           text(NetBox::txtGATE) + "/" + text(NetBox::txtDNS) + "/";
}

bool NetparamsEditor::set() {
    if (!setEnabled()) return false;
    // An unset box function counts the same as one that returns no component.
    IBox* box = d_.box ? d_.box() : nullptr;
    if (!box) {
        // Nothing reached the device, and no component is there to say so.
        d_.prompter.message({texts::kComponentUnusable, MsgIcon::Error, texts::kDriverTitle});
        return false;
    }
    std::int16_t err = 0;
    std::string reply;
    // An unset port function sends an empty port name. The command is converted to Windows-1253
    // for the device.
    box->SendCommand_(d_.port ? d_.port() : std::string(), utf8ToWin1253(command()), err, reply, false, "");
    // Any nonzero err keeps the window open with no message from here.
    if (err != 0) return false;
    d_.prompter.message({netparams_text::kProgrammed, MsgIcon::Information, texts::kDriverTitle});
    return true;
}

}  // namespace quon
