// cmb.res: its 259-byte records, what a record that was never written or a
// file that cannot be read means, and that a stored password can be checked
// but not read back, from the file or from another installation's.

#include "common/settings/password_store.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

// Tests hash with few rounds: what the rounds protect is not under test.
constexpr unsigned kFew = 1000;

// EVP_EncodeBlock writes 4 characters for each 3 input bytes and then a terminating NUL, so 9
// bytes need 12 + 1. The buffer is then cut to the returned length.
std::string base64Of(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Each byte becomes two digits, the high four bits first, in lower or capital letters.
std::string hexOf(std::string_view bytes, bool upper) {
    static const char* lower = "0123456789abcdef";
    static const char* capital = "0123456789ABCDEF";
    const char* digits = upper ? capital : lower;
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// A one-shot OpenSSL digest of the bytes, returned raw at the digest's own length.
std::string digestOf(std::string_view bytes, const EVP_MD* md) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &size, md, nullptr);
    return std::string(reinterpret_cast<const char*>(out), size);
}

// What a password could be read back from: itself, its usual encodings, and
// its unsalted digests in their usual encodings.
std::vector<std::string> revealingFormsOf(const std::string& password) {
    // The plain and the reversed password start the list.
    std::vector<std::string> forms{password, std::string(password.rbegin(), password.rend())};
    std::vector<std::string> raw{password};
    for (const EVP_MD* md : {EVP_md5(), EVP_sha1(), EVP_sha256(), EVP_sha512()}) raw.push_back(digestOf(password, md));
    for (const std::string& r : raw) {
        // The password itself is already listed, so only its digests are added raw. Every raw form
        // is also added in base64 and in both hex cases.
        if (r != password) forms.push_back(r);
        forms.push_back(base64Of(r));
        forms.push_back(hexOf(r, false));
        forms.push_back(hexOf(r, true));
    }
    return forms;
}

// Cuts one level's record out of the whole file: level 1 starts at offset 0 and level 2 at
// kPasswordRecordSize, which is 259 in these tests.
std::string record(const TempDir& app, int level) {
    return app.read("cmb.res").substr(static_cast<std::size_t>(level - 1) * kPasswordRecordSize, kPasswordRecordSize);
}

TEST(PasswordStore, NoFileMeansNoPasswordsAndLeavesTheFileEmpty) {
    TempDir app;
    // Asking whether any password is set creates an empty cmb.res when none exists.
    EXPECT_TRUE(passwordsEmpty(app.path()));
    ASSERT_TRUE(fs::exists(app / "cmb.res"));
    EXPECT_EQ(fs::file_size(app / "cmb.res"), 0u);
    // A record never written reads as 255 NULs, and even that exact text does not check as a
    // password.
    EXPECT_EQ(readPassword(app.path(), 1), std::string(255, '\0'));
    EXPECT_EQ(readPassword(app.path(), 2), std::string(255, '\0'));
    EXPECT_FALSE(checkPassword(app.path(), 1, ""));
    EXPECT_FALSE(checkPassword(app.path(), 2, std::string(255, '\0')));

    TempDir gone;
    // With the directory removed, the file cannot even be created there.
    fs::remove(gone.path());
    EXPECT_TRUE(passwordsEmpty(gone.path())) << "a file that is not there holds no password, made or not";
}

TEST(PasswordStore, RecordsAreTheLevelThenTheHashPaddedWithSpaces) {
    TempDir app;
    // Storing level 2 alone makes the file two records long, 2 * 259 bytes, with level 1 all NULs.
    ASSERT_EQ(savePassword(app.path(), 2, "operator", kFew), 0);
    ASSERT_EQ(fs::file_size(app / "cmb.res"), 2 * kPasswordRecordSize);
    EXPECT_EQ(record(app, 1), std::string(259, '\0')) << "the operator's record only";
    EXPECT_EQ(readPassword(app.path(), 1), std::string(255, '\0'));
    EXPECT_FALSE(passwordsEmpty(app.path()));

    const std::string operatorRecord = record(app, 2);
    // Each record starts with its level as 4 bytes, low byte first, followed by a 255-byte field.
    EXPECT_EQ(operatorRecord.substr(0, 4), std::string("\x02\0\0\0", 4));
    const std::string field = operatorRecord.substr(4);
    EXPECT_EQ(field, readPassword(app.path(), 2));
    // The field starts with the scheme and the round count, each followed by "$". Salt and hash
    // come next, and spaces pad the field to 255 bytes.
    EXPECT_EQ(field.rfind("pbkdf2-sha256$1000$", 0), 0u) << field;
    const std::size_t end = field.find_last_not_of(' ');
    for (std::size_t i = 0; i <= end; ++i) EXPECT_TRUE(field[i] > ' ' && field[i] < 127) << "printable at " << i;
    EXPECT_GT(end, 60u) << "salt and hash";

    ASSERT_EQ(savePassword(app.path(), 1, "boss", kFew), 0);
    EXPECT_EQ(record(app, 1).substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(record(app, 2), operatorRecord) << "storing one level leaves the other as it was";
    // The shop's group reads it (every member's driver must tell whether a
    // password is set), nobody else.
    const fs::perms mode = fs::status(app / "cmb.res").permissions();
    // Others get no access, and the group may read.
    EXPECT_EQ(mode & fs::perms::others_all, fs::perms::none);
    EXPECT_NE(mode & fs::perms::group_read, fs::perms::none);
}

TEST(PasswordStore, EachLevelChecksOnlyItsOwnPasswordExactly) {
    TempDir app;
    // The level 1 password has a non-ASCII letter and an inner space. The level 2 one ends in two
    // spaces, so trailing spaces must match too.
    ASSERT_EQ(savePassword(app.path(), 1, "Διαχ 1", kFew), 0);
    ASSERT_EQ(savePassword(app.path(), 2, "oper  ", kFew), 0);
    struct Case {
        int level;
        const char* typed;
        bool matches;
    } cases[] = {
        {1, "Διαχ 1", true},   {1, "διαχ 1", false}, {1, "Διαχ 1 ", false}, {1, "oper  ", false},
        {2, "oper  ", true},   {2, "oper", false},   {2, "oper ", false},   {2, " oper  ", false},
        {2, "oper   ", false}, {2, "", false},       {3, "oper  ", false},  {0, "Διαχ 1", false},
    };
    // Case, leading spaces, trailing spaces and the level all count. Levels 0 and 3 have no record
    // and match nothing.
    for (const Case& c : cases)
        EXPECT_EQ(checkPassword(app.path(), c.level, c.typed), c.matches) << c.level << " \"" << c.typed << "\"";
}

TEST(PasswordStore, NothingLongerThanTwentyCharactersIsStoredOrMatches) {
    TempDir app;
    const std::string twenty = "abcdefghijklmnopqrst";
    const std::string greekTwenty = "αβγδεζηθικλμνξοπρστυ";  // 40 bytes, 20 characters
    // Twenty-one characters are refused with -1 and nothing is written, so the store still holds
    // no password.
    EXPECT_EQ(savePassword(app.path(), 2, twenty + "u", kFew), -1);
    EXPECT_TRUE(passwordsEmpty(app.path()));
    ASSERT_EQ(savePassword(app.path(), 2, twenty, kFew), 0);
    ASSERT_EQ(savePassword(app.path(), 1, greekTwenty, kFew), 0);
    // The limit counts characters, not bytes: twenty Greek letters take 40 bytes and still store.
    EXPECT_TRUE(checkPassword(app.path(), 2, twenty));
    EXPECT_TRUE(checkPassword(app.path(), 1, greekTwenty));
    // A longer typed password never matches, even when it starts with the stored one.
    EXPECT_FALSE(checkPassword(app.path(), 2, twenty + "u"));
    EXPECT_FALSE(checkPassword(app.path(), 2, twenty + std::string(80, 'x')));
    EXPECT_FALSE(checkPassword(app.path(), 1, greekTwenty + "φ"));
}

TEST(PasswordStore, TheFileHoldsNoFormThePasswordCouldBeReadBackFrom) {
    TempDir first, second;
    const std::string password = "Kl3idi!  ";
    ASSERT_EQ(savePassword(first.path(), 2, password, kFew), 0);
    ASSERT_EQ(savePassword(second.path(), 2, password, kFew), 0);
    const std::string file = first.read("cmb.res");
    // The file is searched for the plain, reversed, digested and encoded forms of the password,
    // and any hit is shown as hex.
    for (const std::string& form : revealingFormsOf(password))
        EXPECT_EQ(file.find(form), std::string::npos) << "found " << hexOf(form, false);
    EXPECT_EQ(file.find("Kl3idi"), std::string::npos);

    // Both installations stored the same password at the same level, so differing records show a
    // fresh salt; both still check.
    EXPECT_NE(record(first, 2), record(second, 2)) << "each installation salts anew";
    EXPECT_TRUE(checkPassword(first.path(), 2, password));
    EXPECT_TRUE(checkPassword(second.path(), 2, password));

    ASSERT_EQ(savePassword(first.path(), 2, password, kFew), 0);
    // Storing the same password again in the same place changes the file too.
    EXPECT_NE(first.read("cmb.res"), file) << "and at every store";
}

TEST(PasswordStore, TheRoundsAreKeptWithTheRecordAndNewRecordsUseTheSlowCount) {
    TempDir app;
    // One round is allowed and is written into the field as $1$, and the check uses the stored
    // count.
    ASSERT_EQ(savePassword(app.path(), 1, "pw", 1), 0);
    EXPECT_EQ(readPassword(app.path(), 1).rfind("pbkdf2-sha256$1$", 0), 0u);
    EXPECT_TRUE(checkPassword(app.path(), 1, "pw"));
    // Without a round count, savePassword uses kPasswordIterations.
    ASSERT_EQ(savePassword(app.path(), 2, "pw"), 0);
    EXPECT_EQ(readPassword(app.path(), 2).rfind("pbkdf2-sha256$" + std::to_string(kPasswordIterations) + "$", 0), 0u);
    EXPECT_TRUE(checkPassword(app.path(), 2, "pw"));
    // Zero rounds are refused with -1.
    EXPECT_EQ(savePassword(app.path(), 2, "pw", 0), -1);
}

TEST(PasswordStore, AFileThatCannotBeReadLetsNoPasswordMatch) {
    TempDir app;
    // A directory named cmb.res cannot be read as the file.
    fs::create_directory(app / "cmb.res");
    // An unreadable file reads as 255 bytes of 0xFF, unlike the NULs of an unwritten record, and
    // counts as holding a password.
    EXPECT_EQ(readPassword(app.path(), 1), std::string(255, '\xFF'));
    EXPECT_EQ(readPassword(app.path(), 2), std::string(255, '\xFF'));
    EXPECT_FALSE(passwordsEmpty(app.path())) << "so the protected operations still ask";
    EXPECT_FALSE(checkPassword(app.path(), 1, std::string(255, '\xFF')));
    EXPECT_EQ(savePassword(app.path(), 1, "pw", kFew), -1);
    // passwordFileProblem gives a message starting with the path and the reason when the file
    // cannot be used, and no value for a fresh directory.
    const auto problem = passwordFileProblem(app.path());
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->starts_with((app / "cmb.res").string() + ": not a file")) << *problem;
    TempDir readable;
    EXPECT_FALSE(passwordFileProblem(readable.path())) << "none there";
    EXPECT_FALSE(passwordFileProblem(readable.path())) << "made empty";

    TempDir piped;  // reading never waits for a writer
    // Under POSIX, opening a FIFO to read blocks until a writer opens it, so a blocking read would
    // hang the test. Here reading must give the 0xFF record, and saving -1.
    ASSERT_EQ(::mkfifo((piped / "cmb.res").c_str(), 0600), 0);
    EXPECT_EQ(readPassword(piped.path(), 2), std::string(255, '\xFF'));
    EXPECT_EQ(savePassword(piped.path(), 2, "pw", kFew), -1);
}

TEST(PasswordStore, ARecordThisProgramDidNotWriteMatchesNothing) {
    TempDir app;
    ASSERT_EQ(savePassword(app.path(), 1, "pw", kFew), 0);
    const std::string good = readPassword(app.path(), 1);
    // Spaces pad the field after the stored text, so body is everything before the first space.
    const std::string body = good.substr(0, good.find(' '));
    // "pbkdf2-sha256$" is 14 characters, so the next "$" ends the round count and
    // body.substr(roundsEnd) is everything after it. body.substr(13) is everything after the
    // scheme name.
    const std::size_t roundsEnd = body.find('$', 14);
    // Pads a field with spaces to 255 bytes and puts the level 1 prefix before it, giving a full
    // 259-byte record.
    auto withField = [](std::string field) {
        field.resize(255, ' ');
        return std::string("\x01\0\0\0", 4) + field;
    };
    const std::string forged[] = {
        withField("pw"),                                                // the password itself
        withField("pbkdf2-sha256$0" + body.substr(roundsEnd)),          // no rounds
        withField("pbkdf2-sha256$999999999" + body.substr(roundsEnd)),  // more than any wait allows
        withField("pbkdf2-sha256$-1000" + body.substr(roundsEnd)),      // negative rounds
        withField("pbkdf2-sha1" + body.substr(13)),                     // another scheme
        withField(body + "$x"),                                         // a field too many
        withField(body.substr(0, body.size() - 4)),                     // a short hash
        withField(body + " x"),                                         // text after the padding
        std::string(259, ' '),
    };
    // Each forged record is written as the whole file. None of them checks, and each still counts
    // as a password being set.
    for (const std::string& bytes : forged) {
        app.write("cmb.res", bytes);
        EXPECT_FALSE(checkPassword(app.path(), 1, "pw")) << bytes;
        EXPECT_FALSE(passwordsEmpty(app.path()));
    }
    // The untouched body in a fresh record still checks, so the failures above come from the
    // changes alone.
    app.write("cmb.res", withField(body));
    EXPECT_TRUE(checkPassword(app.path(), 1, "pw")) << "the same record, rewritten, still checks";

    app.write("cmb.res", std::string("\x01\0\0\0", 4) + body);  // cut short
    // A record cut short reads with NULs in place of the missing bytes, and with NUL padding
    // instead of spaces it no longer checks.
    EXPECT_EQ(readPassword(app.path(), 1), body + std::string(255 - body.size(), '\0'));
    EXPECT_FALSE(checkPassword(app.path(), 1, "pw"));
}

}  // namespace
}  // namespace quon::testing
