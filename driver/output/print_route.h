#pragma once
// Which way an output part of an output entry goes when it is handed to
// PrintOut.

#include <string>
#include <string_view>

namespace quon {

enum class PrintRoute {
    RawPrinter,      // "WINR"/"WIR" + printer: one raw job on that printer
    GraphicPrinter,  // "WINP"/"WIP" + printer: drawn with font, background and picture
    PortOrFile,      // anything else: a port or a file written as it comes
};

struct RoutedOutput {
    PrintRoute route = PrintRoute::PortOrFile;
    std::string target;  // the printer's device name, or the port or file name
};

// Every ":GDI" and ":gdi" removed: that marker asks the signing jobs for a
// DOS-to-Windows conversion and names no printer.
std::string removeGdiMarker(std::string_view outputPart);

// Routes an output part whose ":GDI" marker is already removed. "WINR" and
// "WINP" count only in capitals: a fourth character "R" turns every "WINR"
// into "WIR", a "P" every "WINP" into "WIP"; then the first three characters,
// in any case, decide. The device name is the part with every "WIR" (or
// "WIP") removed. A port or file keeps the text as rewritten.
RoutedOutput routeOutput(std::string_view outputPart);

// The entry to print with where the system upper-cases an output entry (a
// command line's, a reprint's): the upper-cased text decides the route and
// names a printer, so a printer route gets its output part upper-cased; a
// port or file, and the pieces after the output part (a background picture),
// keep the caller's spelling, so that the caller finds its file.
std::string upperCasedEntryForPrinting(std::string_view given);

// True when an output entry means "no printing at all" ("LPT0", any case).
bool isNoPrintOutput(std::string_view entry);

}  // namespace quon
