/*
 * Keeps the 30 boxes of the layout editor and Param.ini's two lists in step. fill parses the lists
 * into the boxes, while confirm and clear each change one box and then rebuild both lists from all
 * 30. confirm checks what was typed before anything changes: first blanks, then separator
 * characters, then the four QR numbers; any failure returns false and leaves the box as it was.
 * Texts arrive as UTF-8 and are stored as Windows-1253, and display converts them back. set_ marks
 * the boxes that hold data, so untouched ones show the unset title.
 */
#include "driver/params/layout_editor.h"

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "common/codec.h"
#include "common/number_text.h"
#include "driver/config/startup_texts.h"
#include "driver/params/layout_texts.h"

namespace quon {

namespace {

// Only the first occurrence of marker is replaced, and a text without it comes back unchanged; for
// example, replaced("Είσοδος %1", "%1", "7") gives "Είσοδος 7".
std::string replaced(std::string text, std::string_view marker, std::string_view value) {
    if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

std::string boxTitle(int number) { return replaced(layout_text::kBoxTitle, "%1", std::to_string(number)); }

// A whole number in 16 bits, blanks around it allowed; nothing else.
std::optional<std::int16_t> qrNumber(const std::string& typed) {
    // Blanks are trimmed and one leading '+' is dropped because from_chars accepts neither, while
    // a '-' is left for from_chars. So " +12 " gives 12; "12a" fails because end stops before 'a';
    // and "40000" fits in int but fails the 16-bit range check.
    std::string_view text = trimView(typed);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// A function-local static gives props() a default object to return a reference to when the index
// is out of range.
const cls_ctlrProps& noProps() {
    static const cls_ctlrProps none;
    return none;
}

}  // namespace

// Every box, set mark and the expansion are reset first, so a second fill keeps nothing of the
// first.
void LayoutEditor::fill(const std::string& fileIn, const std::string& outPrnNet) {
    boxes_.fill(cls_ctlrProps{});
    set_.fill(false);
    expandedIndex_ = -1;
    fileIn_ = fileIn;
    outPrnNet_ = outPrnNet;
    std::vector<cls_ctlrProps> inputs = ParseSources(fileIn, outPrnNet);
    // Parsed inputs go to boxes by position, and the loop stops at whichever count is smaller.
    for (std::size_t i = 0; i < inputs.size() && i < boxes_.size(); ++i) setProps(static_cast<int>(i), inputs[i]);
}

void LayoutEditor::click(int k) {
    if (!valid(k)) return;
    // Clicking the open box stores -1 and closes it; any other valid k becomes the single open
    // box.
    expandedIndex_ = expandedIndex_ == k ? -1 : k;
}

bool LayoutEditor::confirm(int k, const BoxTexts& typed) {
    if (!valid(k)) return false;
    // This check comes before any message, so a blank source or output is refused silently.
    if (trimView(typed.source).empty() || trimView(typed.output).empty()) return false;

    // ";" ends a source or an output item and "," an output item's piece: typed
    // into a box they would pair the sources after it with the wrong outputs.
    struct Separated {
        const char* field;
        const std::string* text;
        const char* separators;
    };
    // A source may not hold ';', while an output or an image may hold neither ';' nor ','. Only
    // the first offending character of the first such field is reported.
    for (const Separated& f : {Separated{layout_text::kSourceField, &typed.source, ";"},
                               Separated{layout_text::kOutputField, &typed.output, ";,"},
                               Separated{layout_text::kImageField, &typed.image, ";,"}}) {
        const auto at = f.text->find_first_of(f.separators);
        if (at == std::string::npos) continue;
        std::string text = replaced(replaced(layout_text::kSeparatorInField, "%1", f.field), "%2",
                                    std::string(1, (*f.text)[at]));
        prompter_.message({text, MsgIcon::Warning, texts::kDriverTitle});
        return false;
    }

    const std::pair<const char*, const std::string*> fields[] = {{layout_text::kQrX, &typed.qrX},
                                                                 {layout_text::kQrY, &typed.qrY},
                                                                 {layout_text::kQrWidth, &typed.qrWidth},
                                                                 {layout_text::kQrHeight, &typed.qrHeight}};
    std::int16_t numbers[4] = {};
    // The fields are checked in the order X, Y, width, height, which the numbers array and the
    // assignments below depend on. The first failure is reported with its caption and text, and no
    // number reaches the box.
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        auto number = qrNumber(*fields[i].second);
        if (!number) {
            std::string text = replaced(replaced(layout_text::kQrNotANumber, "%1", fields[i].first), "%2",
                                        *fields[i].second);
            prompter_.message({text, MsgIcon::Warning, texts::kDriverTitle});
            return false;
        }
        numbers[i] = *number;
    }

    // Starts from a default object, not from the box's old data, so only what is set here is
    // carried over.
    cls_ctlrProps props;
    props.name = boxTitle(cIndex(k));
    props.Source = utf8ToWin1253(typed.source);
    props.Output = utf8ToWin1253(typed.output);
    props.bgndImage = utf8ToWin1253(typed.image);
    props.enabled = true;
    props.QRposX = numbers[0];
    props.QRposY = numbers[1];
    props.QRwidth = numbers[2];
    props.QRheight = numbers[3];
    // The box keeps its new data even when rebuild returns false; in that case the lists stay as
    // they were.
    setProps(k, std::move(props));
    return rebuild();
}

bool LayoutEditor::clear(int k) {
    if (!valid(k)) return false;
    cls_ctlrProps empty;
    // setProps marks the box as set, so a cleared box shows its fields, with width and height 3,
    // instead of the unset title.
    empty.QRwidth = 3;  // what a new box shows
    empty.QRheight = 3;
    setProps(k, std::move(empty));
    return rebuild();
}

const cls_ctlrProps& LayoutEditor::props(int k) const { return valid(k) ? boxes_[k] : noProps(); }

BoxDisplay LayoutEditor::display(int k) const {
    BoxDisplay shown;
    // An index out of range or a box that was never set shows only the unset title, and every
    // other field keeps its BoxDisplay default.
    if (!valid(k) || !set_[k]) {
        shown.title = layout_text::kUnsetTitle;
        return shown;
    }
    const cls_ctlrProps& p = boxes_[k];
    shown.title = p.name;
    shown.texts = {win1253ToUtf8(p.Source),   win1253ToUtf8(p.Output),  win1253ToUtf8(p.bgndImage),
                   std::to_string(p.QRposX),  std::to_string(p.QRposY), std::to_string(p.QRwidth),
                   std::to_string(p.QRheight)};
    shown.clearEnabled = p.enabled;
    // Without an output the box looks as a new one: no picture, the QR
    // fields ready for a Windows printer.
    if (trimView(p.Output).empty()) return shown;
    // An output containing "win" in any letter case, such as "WinPrn", gets the printer picture
    // and the QR fields; any other non-blank output gets the port picture with the QR fields
    // hidden.
    const bool windowsPrinter = lowerAscii(p.Output).find("win") != std::string::npos;
    shown.picture = windowsPrinter ? OutputPicture::Printer : OutputPicture::Port;
    shown.qrFieldsShown = windowsPrinter;
    return shown;
}

void LayoutEditor::setProps(int k, cls_ctlrProps props) {
    boxes_[k] = std::move(props);
    set_[k] = true;
}

bool LayoutEditor::rebuild() {
    // BuildSources takes a vector, so the array is copied; when it fails, neither list changes.
    std::vector<cls_ctlrProps> boxes(boxes_.begin(), boxes_.end());
    std::string sources, outputs;
    if (!BuildSources(boxes, sources, outputs)) return false;
    fileIn_ = std::move(sources);
    outPrnNet_ = std::move(outputs);
    return true;
}

}  // namespace quon
