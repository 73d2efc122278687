// quonCodes.ini: every code is a setting over the one delivered, an empty
// value keeps the delivered code, and codes are compared whole.

#include "common/settings/service_codes.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quon::testing {
namespace {

// The delivered codes are krw, 58024690 and 84052760. A key counts only in lowercase and followed
// by '=', so a line starting with '#' or lacking '=' is passed over. A value loses only its outer
// spaces, so 'a b' stays whole, and an empty value keeps the delivered code.
TEST(ServiceCodes, SetCodesReplaceTheDeliveredOnes) {
    struct Case {
        const char* file;  // nullptr: no file
        const char* technician;
        const char* master;
        const char* service;
    } cases[] = {
        {nullptr, "krw", "58024690", "84052760"},
        {"", "krw", "58024690", "84052760"},
        {"master = 11112222\r\nservice=33334444\r\n", "krw", "11112222", "33334444"},
        {"master =\r\nservice =   \r\ntechnician = t\r\n", "t", "58024690", "84052760"},
        {"Master = 1\r\nmaster 2\r\n# service = 3\r\n", "krw", "58024690", "84052760"},
        {"  master  =  a b  \r\n", "krw", "a b", "84052760"},
    };
    for (const Case& c : cases) {
        TempDir app;
        // A null file case leaves the folder without quonCodes.ini, which must read the same as an
        // empty one.
        if (c.file) app.write("quonCodes.ini", c.file);
        const ServiceCodes codes = loadServiceCodes(app.path());
        EXPECT_EQ(codes.technician, c.technician) << (c.file ? c.file : "(none)");
        EXPECT_EQ(codes.master, c.master) << (c.file ? c.file : "(none)");
        EXPECT_EQ(codes.service, c.service) << (c.file ? c.file : "(none)");
    }
}

TEST(ServiceCodes, ACodeMatchesOnlyWhole) {
    // Comparison is exact: a shorter, longer, space-led or one-digit-off code is refused, and so
    // is an empty one.
    EXPECT_TRUE(codeMatches("58024690", "58024690"));
    for (const char* typed : {"", "5802469", "580246900", " 58024690", "58024691"})
        EXPECT_FALSE(codeMatches(typed, "58024690")) << typed;
}

}  // namespace
}  // namespace quon::testing
