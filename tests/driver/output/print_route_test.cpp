#include "driver/output/print_route.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(OutputRoute, RouteAndTargetOfOutputParts) {
    struct Case {
        const char* part;
        PrintRoute route;
        const char* target;
    } cases[] = {
        {"WINRKyocera", PrintRoute::RawPrinter, "Kyocera"},
        {"WIRKyocera", PrintRoute::RawPrinter, "Kyocera"},
        {"WINPKyocera", PrintRoute::GraphicPrinter, "Kyocera"},
        {"WIPKyocera", PrintRoute::GraphicPrinter, "Kyocera"},
        // Only capitals rewrite WINR/WINP: these are ports or files.
        {"winpKyocera", PrintRoute::PortOrFile, "winpKyocera"},
        {"WINpKyocera", PrintRoute::PortOrFile, "WINpKyocera"},
        {"WinRKyocera", PrintRoute::PortOrFile, "WinRKyocera"},
        // The short forms are compared in any case; only capitals are removed.
        {"wipKyocera", PrintRoute::GraphicPrinter, "wipKyocera"},
        // Every occurrence is rewritten and removed.
        {"WINPLabel_WINP", PrintRoute::GraphicPrinter, "Label_"},
        {"/var/out/WIN.txt", PrintRoute::PortOrFile, "/var/out/WIN.txt"},
        {"LPT1", PrintRoute::PortOrFile, "LPT1"},
        {"", PrintRoute::PortOrFile, ""},
    };
    for (const auto& c : cases) {
        RoutedOutput r = routeOutput(c.part);
        EXPECT_EQ(r.route, c.route) << c.part;
        EXPECT_EQ(r.target, c.target) << c.part;
    }
}

TEST(OutputRoute, GdiMarkerIsRemovedInEitherCaseOnly) {
    EXPECT_EQ(removeGdiMarker("WINPHP:GDI"), "WINPHP");
    EXPECT_EQ(removeGdiMarker("WINP:gdiHP"), "WINPHP");
    EXPECT_EQ(removeGdiMarker("WINPHP:Gdi"), "WINPHP:Gdi");
}

// An upper-cased entry names its printer in capitals; a port or file, and a
// background picture, keep the caller's spelling.
TEST(OutputRoute, UpperCasedEntriesKeepTheSpellingOfPortsAndFiles) {
    struct Case {
        const char* given;
        const char* printed;
    } cases[] = {
        {"winrKyocera", "WINRKYOCERA"},
        {"winpHp:gdi,bitmap=/home/pos/Form.bmp,QR=1/2/3/4", "WINPHP:GDI,bitmap=/home/pos/Form.bmp,QR=1/2/3/4"},
        {"WINout.txt", "WINout.txt"},
        {"/home/edwin/out.txt", "/home/edwin/out.txt"},
        {"wipe.txt", "wipe.txt"},
        {"wiring.prn,QR=1/2/3/4", "wiring.prn,QR=1/2/3/4"},
        {"\\\\Server\\Queue", "\\\\Server\\Queue"},
        {"lpt1", "lpt1"},
    };
    for (const auto& c : cases) EXPECT_EQ(upperCasedEntryForPrinting(c.given), c.printed) << c.given;
}

TEST(OutputRoute, Lpt0InAnyCaseMeansNoPrinting) {
    EXPECT_TRUE(isNoPrintOutput("lpt0"));
    EXPECT_TRUE(isNoPrintOutput("WINPLPT0,QR=1/2/3/4"));
    EXPECT_FALSE(isNoPrintOutput("LPT1"));
}

}  // namespace
}  // namespace quon
