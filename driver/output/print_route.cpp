/*
 * Turns an output part into a route and a target. removeGdiMarker strips the conversion marker,
 * and routeOutput rewrites the capital WINR/WINP forms and then picks the route from the first
 * three letters. upperCasedEntryForPrinting runs routeOutput on the upper-cased output part to
 * decide whether the caller's spelling must be kept.
 */
#include "driver/output/print_route.h"

#include "common/number_text.h"

namespace quon {

std::string removeGdiMarker(std::string_view outputPart) {
    return replaceAll(replaceAll(std::string(outputPart), ":GDI", ""), ":gdi", "");
}

RoutedOutput routeOutput(std::string_view outputPart) {
    std::string part(outputPart);
    // Only a capital fourth character counts. "WINRHP" becomes "WIRHP", while "winrHP" is left as
    // it is, starts with "WIN" and so goes to a port or file.
    if (part.size() >= 4 && part[3] == 'R') part = replaceAll(part, "WINR", "WIR");
    else if (part.size() >= 4 && part[3] == 'P')
        part = replaceAll(part, "WINP", "WIP");

    std::string head = upperAscii(part.substr(0, 3));
    // Example: "WINRHP" is rewritten to "WIRHP" above, and removing "WIR" leaves the device name
    // "HP".
    if (head == "WIR") return {PrintRoute::RawPrinter, replaceAll(part, "WIR", "")};
    if (head == "WIP") return {PrintRoute::GraphicPrinter, replaceAll(part, "WIP", "")};
    return {PrintRoute::PortOrFile, part};
}

std::string upperCasedEntryForPrinting(std::string_view given) {
    const std::size_t comma = given.find(',');
    // The output part is everything before the first comma, or the whole entry when it has no
    // comma.
    const std::string outputPart = upperAscii(given.substr(0, comma));
    // Only an entry holding "WIN" reaches a printer; any other is a raw output.
    if (upperAscii(given).find("WIN") == std::string::npos ||
        routeOutput(removeGdiMarker(outputPart)).route == PrintRoute::PortOrFile)
        return std::string(given);
    // The comma and what follows keep their spelling. For example, "winrhp,Back.bmp" gives
    // "WINRHP,Back.bmp".
    return outputPart + std::string(comma == std::string_view::npos ? std::string_view() : given.substr(comma));
}

// This is a substring test on the upper-cased entry, so "lpt0" and an entry with other text around
// LPT0 both count.
bool isNoPrintOutput(std::string_view entry) { return upperAscii(entry).find("LPT0") != std::string::npos; }

}  // namespace quon
