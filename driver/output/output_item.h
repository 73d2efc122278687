#pragma once
// The two parallel lists of Param.ini: spool sources ("fin") and their
// outputs ("PrN"), both ";"-separated, and the field-box data the layout
// editor and the printing read from them.
//
// An output item is "output part[,bitmap=picture][,QR=X/Y/W/H]"; only its
// first three ","-pieces count, and the two optional pieces may come in either
// order. Texts are Windows-1253 bytes as Param.ini holds them, except `name`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quon {

// The data of one input (one field box of the layout editor).
struct cls_ctlrProps {
    std::string name;       // box title, UTF-8, shown only: "Είσοδος 3"
    std::string Source;     // item of the source list
    std::string Output;     // output part of the output item
    std::string bgndImage;  // background picture for graphic printing
    // QR rectangle in twips: left, top, width, height.
    std::int16_t QRposX = 0;
    std::int16_t QRposY = 0;
    std::int16_t QRwidth = 0;
    std::int16_t QRheight = 0;
    bool enabled = false;  // the box is in use

    bool operator==(const cls_ctlrProps&) const = default;
};

// One output item read as above: `Output`, `bgndImage` and the QR rectangle
// (the other fields are left empty). A QR number that is missing, not a whole
// number or outside 16 bits reads as 0.
cls_ctlrProps parseOutputItem(std::string_view item);

// One record per source item, in order; the output list is cut or filled
// with empty items to the length of the source list. An empty source list
// gives no records.
std::vector<cls_ctlrProps> ParseSources(std::string_view sourceList, std::string_view outputList);

// Rebuilds both lists from the editor's boxes, in box order, from the boxes in
// use only. Every box after the grid's first box is preceded by ";", so a grid
// whose first box is unused gives lists that begin with ";". The background
// piece is written only for outputs beginning with "win" (any case); the QR
// piece always.
bool BuildSources(const std::vector<cls_ctlrProps>& boxes, std::string& sourceList, std::string& outputList);

}  // namespace quon
