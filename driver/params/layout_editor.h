#pragma once
// The document layout editor of the parameters window, without its controls:
// 30 field boxes, each holding one input (a spool source and its output, with
// the background picture and QR rectangle of graphic printing). The window
// fills it from Param.ini's "fin" and "PrN" lists, passes on the clicks of
// its boxes, shows what display() says, and takes the rebuilt lists after a
// confirmation or a clearing.
//
// The lists and the data of the boxes are Windows-1253 bytes as Param.ini
// holds them; what the boxes show and what is typed into them is UTF-8.

#include <array>
#include <string>

#include "common/prompter.h"
#include "driver/output/output_item.h"
#include "driver/params/printer_choice.h"

namespace quon {

inline constexpr int kLayoutBoxCount = 30;
inline constexpr int kLayoutColumns = 3;

// What a box's text boxes hold (UTF-8), or show once its data is set.
struct BoxTexts {
    std::string source;
    std::string output;
    std::string image;
    std::string qrX = "0";
    std::string qrY = "0";
    std::string qrWidth = "3";
    std::string qrHeight = "3";

    bool operator==(const BoxTexts&) const = default;
};

// The small picture beside a box's title.
enum class OutputPicture { None, Printer, Port };

// What a box shows for its data.
struct BoxDisplay {
    std::string title;
    BoxTexts texts;
    bool clearEnabled = false;  // the "x" that clears the box
    OutputPicture picture = OutputPicture::None;
    bool qrFieldsShown = true;

    bool operator==(const BoxDisplay&) const = default;
};

class LayoutEditor {
public:
    explicit LayoutEditor(IPrompter& prompter) : prompter_(prompter) {}

    // Each input parsed from the lists goes to the box of its number, counted
    // from 0; the other boxes are unused and untitled. No box is expanded.
    // Inputs beyond the 30th have no box: the lists are kept as given until
    // a box is confirmed or cleared.
    void fill(const std::string& fileIn, const std::string& outPrnNet);

    // A click on box k's title: it opens, closing any other, or closes when
    // it was the open one.
    void click(int k);
    int expandedIndex() const { return expandedIndex_; }

    // The "OK" of box k with what its text boxes hold. Nothing happens while
    // the source or the output is blank; a QR box that holds no 16-bit whole
    // number is told to the user and changes nothing. Otherwise the box
    // takes the texts, is in use, and the lists are rebuilt: true.
    bool confirm(int k, const BoxTexts& typed);
    // The "x" of box k: the box is emptied and unused, and the lists are
    // rebuilt: true.
    bool clear(int k);

    // The lists: as filled, or as rebuilt from all boxes after the last change.
    const std::string& fileIn() const { return fileIn_; }
    const std::string& outPrnNet() const { return outPrnNet_; }

    const cls_ctlrProps& props(int k) const;
    BoxDisplay display(int k) const;
    // The box number: the box's index + 1.
    static int cIndex(int k) { return k + 1; }

private:
    static bool valid(int k) { return k >= 0 && k < kLayoutBoxCount; }
    void setProps(int k, cls_ctlrProps props);
    bool rebuild();

    IPrompter& prompter_;
    std::array<cls_ctlrProps, kLayoutBoxCount> boxes_{};
    // A box whose data was never set shows its design title "[..]".
    std::array<bool, kLayoutBoxCount> set_{};
    int expandedIndex_ = -1;
    std::string fileIn_;
    std::string outPrnNet_;
};

}  // namespace quon
