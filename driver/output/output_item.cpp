/*
 * Reads and writes Param.ini's source and output lists. split cuts text at a separator and returns
 * at least one piece; parseOutputItem looks at the first three ","-pieces of an output item for a
 * background and a QR rectangle; ParseSources pairs each source with the output item at the same
 * position, and BuildSources joins the boxes in use back into both lists in the same item form.
 */
#include "driver/output/output_item.h"

#include <limits>

#include "common/number_text.h"

namespace quon {

namespace {

constexpr std::string_view kBitmapTag = "bitmap=";
constexpr std::string_view kQrTag = "QR=";
constexpr std::size_t kPiecesLookedAt = 3;

// "" gives one empty piece, and "a;;b" gives "a", "" and "b"; separators are never kept.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string removeAll(std::string text, std::string_view what) {
    // Each search resumes where the text was cut, so every occurrence in the piece goes, not only
    // a leading one.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// A missing index, text that is not a whole number or a value outside -32768..32767 gives 0:
// "100/x/40000" reads as 100, 0, 0 and a missing fourth 0.
std::int16_t toInt16(const std::vector<std::string>& parts, std::size_t index) {
    if (index >= parts.size()) return 0;
    auto value = parseWholeNumber(parts[index]);
    if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max())
        return 0;
    return static_cast<std::int16_t>(*value);
}

}  // namespace

cls_ctlrProps parseOutputItem(std::string_view item) {
    std::vector<std::string> pieces = split(item, ',');
    // Cuts any pieces past the third, which are then ignored, and pads with empty pieces, so
    // pieces[0] always exists.
    pieces.resize(kPiecesLookedAt);
    cls_ctlrProps props;
    props.Output = pieces[0];
    for (const std::string& piece : pieces) {
        // Tested by containment in every piece, the output part included; when two pieces hold the
        // same tag, the later one wins.
        if (piece.find(kBitmapTag) != std::string::npos) props.bgndImage = removeAll(piece, kBitmapTag);
        if (piece.find(kQrTag) != std::string::npos) {
            // "QR=10/20/300/400" gives left 10, top 20, width 300, height 400.
            std::vector<std::string> numbers = split(removeAll(piece, kQrTag), '/');
            props.QRposX = toInt16(numbers, 0);
            props.QRposY = toInt16(numbers, 1);
            props.QRwidth = toInt16(numbers, 2);
            props.QRheight = toInt16(numbers, 3);
        }
    }
    return props;
}

std::vector<cls_ctlrProps> ParseSources(std::string_view sourceList, std::string_view outputList) {
    // An empty list has no items: a new Param.ini must not gain an input.
    if (sourceList.empty()) return {};
    std::vector<std::string> sources = split(sourceList, ';');
    std::vector<std::string> outputs = split(outputList, ';');
    // Extra outputs are dropped and missing ones read as empty items, so outputs[i] exists for
    // each source.
    outputs.resize(sources.size());
    std::vector<cls_ctlrProps> records;
    records.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        cls_ctlrProps props = parseOutputItem(outputs[i]);
        // Titles count from 1: the third source is "Είσοδος 3".
        props.name = "Είσοδος " + std::to_string(i + 1);
        props.Source = sources[i];
        props.enabled = true;
        records.push_back(std::move(props));
    }
    return records;
}

bool BuildSources(const std::vector<cls_ctlrProps>& boxes, std::string& sourceList, std::string& outputList) {
    std::string sources, outputs;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const cls_ctlrProps& box = boxes[i];
        if (!box.enabled) continue;
        if (i > 0) {
            sources += ';';
            outputs += ';';
        }
        sources += box.Source;
        outputs += box.Output;
        // The test is on the lower-cased output, so "WinPrn" and "winprn" both keep their
        // background.
        if (lowerAscii(box.Output).starts_with("win") && !box.bgndImage.empty()) outputs += ",bitmap=" + box.bgndImage;
        // Written even for an empty rectangle, as "QR=0/0/0/0".
        outputs += ",QR=" + std::to_string(box.QRposX) + "/" + std::to_string(box.QRposY) + "/" +
                   std::to_string(box.QRwidth) + "/" + std::to_string(box.QRheight);
    }
    sourceList = std::move(sources);
    outputList = std::move(outputs);
    // The result is true on every path.
    return true;
}

}  // namespace quon
