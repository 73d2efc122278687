/*
 * HeaderLines keeps the six texts and size codes as UTF-8, the changes-left text, and a flag
 * saying whether the boxes differ from what was loaded or saved. activate and read fill them from
 * Header.Box or from the device's "h/" reply, and the edit calls set the flag. save writes
 * Header.Box and goes on to send; send refuses while edits are unsaved, rereads Header.Box,
 * compares its field string with a fresh "h/" reply, and sends "H/" only when the device lacks it.
 * close routes unsaved edits through save.
 */
#include "tool/header_lines.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/codec.h"
#include "tool/header_messages.h"
#include "tool/tool_texts.h"

namespace quon::tool {

namespace {

// Reply fields 3 to 14 and 16.
constexpr std::size_t kFirstLineField = 3;
// Counting from 0, fields 3 to 14 pair a size code with a text, and field 15 is not read.
constexpr std::size_t kChangesLeftField = 16;

std::vector<std::string_view> fieldsOf(std::string_view reply) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = reply.find('/', start);
        // Every "/" splits, so empty fields are kept. For example, "a//b/" gives "a", "", "b", "".
        // A reply with no "/" gives one field.
        fields.push_back(reply.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return fields;
        start = slash + 1;
    }
}

// A box's text as the file and the device take it.
std::string bytesOf(const std::string& utf8) { return utf8ToWin1253(utf8); }

}  // namespace

std::optional<DeviceHeader> parseHeaderReply(std::string_view reply) {
    const auto fields = fieldsOf(reply);
    // Field 16 is the last one read, so at least 17 fields are needed.
    if (fields.size() <= kChangesLeftField) return std::nullopt;
    DeviceHeader device;
    for (std::size_t n = 0; n < kHeaderLineCount; ++n) {
        // Line n takes its size from field 3 + 2n and its text from the next field; the last line
        // (n = 5) uses fields 13 and 14.
        device.header[n].size = std::string(fields[kFirstLineField + 2 * n]);
        device.header[n].text = std::string(fields[kFirstLineField + 2 * n + 1]);
    }
    device.changesLeft = std::string(fields[kChangesLeftField]);
    return device;
}

std::string headerFields(const Header& header) {
    // "/" ends a field of the command: one inside a field, typed as a size
    // code or written into Header.Box by hand, would shift every later field.
    auto field = [](std::string text) {
        std::replace(text.begin(), text.end(), '/', '-');
        return text;
    };
    std::string fields;
    // Each text is padded to 32 here, so a short line matches the padded form the device returns.
    // One line reads "1/" + 32 characters + "/".
    for (const HeaderLine& line : header) fields += field(line.size) + "/" + field(paddedHeaderText(line.text)) + "/";
    return fields;
}

std::string headerProgramCommand(const Header& header) { return "H/" + headerFields(header); }

HeaderLines::HeaderLines(HeaderDeps deps) : d_(std::move(deps)), changesLeft_(header_text::kChangesUnknown) {
    sizes_.fill("1");
}

void HeaderLines::activate() {
    const HeaderBoxRead read = readHeaderBox(d_.folder);
    // Only the lines the file had are replaced; the rest keep whatever the boxes held before.
    for (std::size_t n = 0; n < read.lines.size(); ++n) {
        texts_[n] = win1253ToUtf8(read.lines[n].text);
        sizes_[n] = win1253ToUtf8(read.lines[n].size);
    }
    // Cleared even when the file was short or missing.
    headerChanged_ = false;
}

void HeaderLines::textEdited(int line, std::string text) {
    texts_[index(line)] = std::move(text);
    headerChanged_ = true;
}

void HeaderLines::sizeEdited(int line, std::string size) {
    sizes_[index(line)] = std::move(size);
    headerChanged_ = true;
}

IBox* HeaderLines::box() {
    // An empty factory counts the same as one that returns nothing.
    IBox* box = d_.box ? d_.box() : nullptr;
    if (!box) d_.prompter.message({header_text::kComponentUnusable, MsgIcon::Error, text::kTitle});
    return box;
}

void HeaderLines::read() {
    IBox* device = box();
    if (!device) return;
    std::int16_t err = 0;
    std::string reply;
    device->SendCommand_(d_.port, "h/", err, reply, false, "");
    if (err != 0) return;  // the component has told it
    const auto parsed = parseHeaderReply(reply);
    if (!parsed) {
        d_.prompter.message({header_text::kNoHeaderInReply, MsgIcon::Error, text::kTitle});
        return;
    }
    // The boxes take at most 32 characters of a text and one of a size code.
    for (std::size_t n = 0; n < kHeaderLineCount; ++n) {
        // Cutting happens on bytes before conversion; Windows-1253 uses one byte per character, so
        // 32 bytes are 32 characters.
        texts_[n] = win1253ToUtf8(parsed->header[n].text.substr(0, kHeaderTextWidth));
        sizes_[n] = win1253ToUtf8(parsed->header[n].size.substr(0, 1));
    }
    changesLeft_ = win1253ToUtf8(parsed->changesLeft);
    for (std::string& size : sizes_)
        if (size.empty()) size = "0";
    // Set so that send refuses, and close offers to save, until the device's header has been saved
    // to Header.Box.
    headerChanged_ = true;
}

bool HeaderLines::save() {
    // Any answer but Ok leaves everything as it was and is not a failure, so the window may still
    // close.
    if (d_.prompter.question({header_text::kSaveQuestion, MsgIcon::Question, header_text::kSaveTitle}) != Answer::Ok)
        return true;
    // A "/" would end the line's field in the device command.
    for (std::string& text : texts_) std::replace(text.begin(), text.end(), '/', '-');
    for (std::string& size : sizes_) std::replace(size.begin(), size.end(), '/', '-');
    Header header;
    // The file holds Windows-1253 bytes, so the UTF-8 box texts are converted here.
    for (std::size_t n = 0; n < kHeaderLineCount; ++n) header[n] = {bytesOf(texts_[n]), bytesOf(sizes_[n])};
    if (Status written = writeHeaderBox(d_.folder, header); !written) {
        d_.prompter.message({header_text::kHeaderBoxNotSaved + written.error(), MsgIcon::Error, text::kTitle});
        return false;
    }
    // Cleared before send() so that its unsaved-edits check passes; send's own outcome does not
    // change what save returns.
    headerChanged_ = false;
    send();
    return true;
}

void HeaderLines::send() {
    if (headerChanged_) {
        d_.prompter.message({header_text::kSaveFirst, MsgIcon::Warning, text::kTitle});
        return;
    }
    if (d_.prompter.question({header_text::kSendQuestion, MsgIcon::Question, header_text::kSendTitle}) != Answer::Ok)
        return;
    // The device is programmed from the file, not the boxes. A file with fewer than six lines
    // stops the send without a message.
    const HeaderBoxRead saved = readHeaderBox(d_.folder);
    if (!saved.complete) return;
    if (d_.prompter.question(
            {header_text::kSureQuestion, MsgIcon::Question, header_text::kSendTitle, Answer::Cancel}) != Answer::Ok)
        return;
    Header header;
    std::copy(saved.lines.begin(), saved.lines.end(), header.begin());
    const std::string current = headerFields(header);

    IBox* device = box();
    if (!device) return;
    std::int16_t err = 0;
    std::string reply;
    device->SendCommand_(d_.port, "h/", err, reply, false, "");
    if (err != 0) return;  // the component has told it
    // Header.Box's field string, found anywhere in the "h/" reply, means the device already holds
    // this header, so nothing is sent.
    if (reply.find(current) != std::string::npos) {
        d_.prompter.message({header_text::kAlreadyProgrammed, MsgIcon::Information, text::kTitle});
        return;
    }
    // err and reply are reused; the success message depends only on err from this call.
    device->SendCommand_(d_.port, headerProgramCommand(header), err, reply, false, "");
    if (err == 0) d_.prompter.message({header_text::kProgrammed, MsgIcon::Information, text::kTitle});
}

bool HeaderLines::close() {
    if (!headerChanged_) return true;
    const std::string question = std::string(header_text::kCloseQuestion1) + "\r\n" + header_text::kCloseQuestion2;
    // Any answer but Ok closes the window and drops the edits.
    if (d_.prompter.question({question, MsgIcon::None, text::kTitle}) != Answer::Ok) return true;
    return save();
}

}  // namespace quon::tool
