// The FTP source item and the names derived from it.

#include "driver/engine/ftp/ftp_source.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

// The prefix is matched in any letter case, and the six fields fill server (with its port), user,
// password, folder, file and local path, in that order.
TEST(FtpSource, SixFieldsAfterThePrefixInAnyLetterCase) {
    for (const char* prefix : {"FTP:", "ftp:", "Ftp:"}) {
        auto s = parseFtpSource(std::string(prefix) +
                                "pos.example.gr:2121|cashier|s3cret|/in|invoice.txt|/tmp/inv.txt");
        ASSERT_TRUE(s) << prefix;
        EXPECT_EQ(s->account.server, "pos.example.gr:2121");
        EXPECT_EQ(s->account.user, "cashier");
        EXPECT_EQ(s->account.password, "s3cret");
        EXPECT_EQ(s->folder, "/in");
        EXPECT_EQ(s->file, "invoice.txt");
        EXPECT_EQ(s->localPath, "/tmp/inv.txt");
    }
}

TEST(FtpSource, ItemsThatAreNotFtpSources) {
    // 256 characters; substr(1) below gives the 255 that still parse.
    const std::string longServer(256, 'h');
    struct Case {
        std::string item;
        bool valid;
    } cases[] = {
        {"FTP:h|u|p|d|f|l", true},
        {"FTP:h|u|p|d|f|l|extra|fields", true},  // further fields are ignored
        {"FTP:|||||", true},                     // six empty fields: fetched and found absent
        {"FTP:h|u|p|d|f", false},                // five fields
        {"FTP:" + longServer.substr(1) + "|u|p|d|f|l", true},
        {"FTP:" + longServer + "|u|p|d|f|l", false},
        {"/tmp/in/doc.txt", false},
        {"FTP", false},
        {" FTP:h|u|p|d|f|l", false},
    };
    // Only the first 40 characters go into a failure message, so the long server does not flood
    // the output.
    for (const Case& c : cases) EXPECT_EQ(parseFtpSource(c.item).has_value(), c.valid) << c.item.substr(0, 40);
    // Only the prefix is checked here: "fTp:anything" counts without any fields, while "ftp"
    // without its colon does not.
    EXPECT_TRUE(isFtpSource("fTp:anything"));
    EXPECT_FALSE(isFtpSource("ftp"));
}

// Only the last path component counts; it is cut at its first dot and held to 99 characters, so a
// 120-character name gives 99 'a's, and a name that starts with a dot gives an empty base.
TEST(FtpSource, AnswerBaseNameIsTheFileNameUpToItsFirstDot) {
    const std::string longName(120, 'a');
    struct Case {
        std::string local, base;
    } cases[] = {
        {"/var/pos/invoice.txt", "invoice"},
        {"/home/pos/.local/out/inv.2026.txt", "inv"},  // dots in folders do not count
        {"invoice", "invoice"},
        {"/var/pos/.hidden", ""},
        {"/var/pos/" + longName + ".txt", std::string(99, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(answerBaseName(c.local), c.base) << c.local;
}

// The description must name the server for the status window, yet never the password.
TEST(FtpSource, DescriptionLeavesThePasswordOut) {
    auto s = parseFtpSource("FTP:10.0.0.7|cashier|Zx9-unique-secret|in|doc.txt|/tmp/doc.txt");
    ASSERT_TRUE(s);
    const std::string text = describeFtpSource(*s);
    EXPECT_EQ(text.find("Zx9-unique-secret"), std::string::npos);
    EXPECT_NE(text.find("10.0.0.7"), std::string::npos);
}

}  // namespace
}  // namespace quon
