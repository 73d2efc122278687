#pragma once
// A document's text printed line by line over a background picture that is
// stretched over every page, and a picture placed at a fixed rectangle.

#include <string>
#include <string_view>
#include <vector>

#include "driver/output/graphic_printer.h"

namespace quon {

// The lines of a text split at CR LF only, as the platform's Split does: an
// empty text has no lines; a final CR LF leaves an empty last line.
std::vector<std::string> splitAtCrLf(std::string_view text);

// Whether a line of `lineHeight` printed at `position` no longer fits on a
// page of `pageHeight` (all in twips). Each value is counted in whole
// hundreds of twips, halves rounded away from zero, before comparing.
bool lineNeedsNewPage(double pageHeight, double position, double lineHeight);

// printWimage: prints `sTEXT` (document bytes, read in `charset` as
// decodeForCharset does) line by line; when `fPicture` names an existing
// file that loads, it is drawn over the first page and over every page a
// line break starts. True when printed.
bool printWimage(IGraphicDocument& oPrinter, const std::string& fPicture, std::string_view sTEXT, int charset);

// printImageAT: draws the picture, when there is one, with its top-left
// corner at (xPos, yPos), pWidth wide and pHeight high, in twips.
bool printImageAT(IGraphicDocument& oPrinter, const Picture* oPicture, double xPos, double yPos, double pHeight,
                  double pWidth);

}  // namespace quon
