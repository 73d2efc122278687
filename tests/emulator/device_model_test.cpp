/*
 * Tests the emulated signing device through its text protocol. A request is a command letter with
 * "/"-separated fields, and the reply repeats the letter, then gives a result code, a message and
 * the data fields. Every test runs through DeviceFixture: a device folder in a TempDir, the serial
 * QBX00000042 and a FixedClock the tests move. Tests reopen the same folder to check what lasts
 * across opening. They also rewrite state.rec or a signature record on disk to act out a kill
 * between two writes or a damaged memory.
 */
#include <filesystem>
#include <fstream>

#include "common/codec.h"
#include "common/device/result_codes.h"
#include "common/sha1.h"
#include "common/text_file.h"
#include "emulator/device_fixture.h"

namespace quon::testing {
namespace {

namespace fs = std::filesystem;
using namespace emulator;

using DeviceModelTest = DeviceFixture;

// In the a/ reply, field 3 is the serial, 4 the open Z, 5 the total, 6 today's count, and 7 and 8
// the clock as DDMMYY and HHMMSS. Reopening with another serial keeps the stored one, and the Z/
// reply shows the one signing made before.
TEST_F(DeviceModelTest, FreshDeviceReportsItsSerialAndEmptyCountersAndKeepsThemAcrossReopening) {
    auto a = fields("a/");
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(a[1], "0");
    EXPECT_EQ(a[3], "QBX00000042");
    EXPECT_EQ(a[4], "0001");      // the open day is Z 1
    EXPECT_EQ(a[5], "00000000");  // total
    EXPECT_EQ(a[6], "0000");      // today
    EXPECT_EQ(a[7], "051224");
    EXPECT_EQ(a[8], "093015");

    send("D//first document");
    device.reset();
    auto reopened = emulator::DeviceModel::open(dir / "device",
                                                {"ZZZ99999999", clock});  // an existing memory keeps its serial
    ASSERT_TRUE(reopened);
    EXPECT_EQ((*reopened)->serialNumber(), "QBX00000042");
    EXPECT_EQ(fieldsOf((*reopened)->handle("Z/")).at(4), "00000001");
    // The shop's group's (setgid), nobody else's.
    EXPECT_EQ(fs::status(dir / "device").permissions() & (fs::perms::others_all | fs::perms::set_gid),
              fs::perms::set_gid);
}

// Empty options make the device draw its own serial. A given serial that does not fit the form,
// like "abc", makes open fail.
TEST_F(DeviceModelTest, ARandomSerialHasThreeLettersAndEightDigits) {
    auto opened = emulator::DeviceModel::open(dir / "other", {});
    ASSERT_TRUE(opened);
    const std::string& serial = (*opened)->serialNumber();
    ASSERT_EQ(serial.size(), 11u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(serial[i]))) << serial;
    for (int i = 3; i < 11; ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(serial[i]))) << serial;
    EXPECT_FALSE(emulator::DeviceModel::open(dir / "bad", {"abc", clock}));
}

// The 77-character line is 40 hex digits of SHA-1, a space, the 4-digit day counter, a space, the
// 8-digit total, a space, the 10-digit time and the 11-character serial (40+1+4+1+8+1+10+1+11).
// The hash covers the document, serial, total, day counter, date and time, in that order. The
// document keeps its "/" and control bytes, because the device takes everything after the id field
// whole.
TEST_F(DeviceModelTest, SignatureLineHasItsFieldsInPlaceAndAHashAnyoneCanRecompute) {
    send("D//earlier");
    std::string document = utf8ToWin1253("ΤΙΜΟΛΟΓΙΟ 12/2024\r\n") + "\x01\x02/\x03 end";
    auto reply = fields("D/job-7/" + document);
    ASSERT_EQ(reply.at(1), "0") << reply.at(2);
    const std::string& line = reply.at(3);
    ASSERT_EQ(line.size(), 77u);
    EXPECT_EQ(line.substr(41, 4), "0002");         // day counter, positions 42-45
    EXPECT_EQ(line.substr(46, 8), "00000002");     // total, 47-54
    EXPECT_EQ(line.substr(55, 10), "2412050930");  // YYMMDDHHMM, 56-65
    EXPECT_EQ(line.substr(66), "QBX00000042");     // serial, the last 11
    EXPECT_EQ(line[40], ' ');
    EXPECT_EQ(line.substr(0, 40), sha1Hex(document + "QBX00000042" + "00000002" + "0002" + "241205" + "0930"));
    EXPECT_EQ(reply.at(4), "QBX00000042;2412050930;00000002;0002;" + line.substr(0, 40));  // QR data
    EXPECT_EQ(reply.at(5), sha1Hex(document));                                             // document digest
    EXPECT_EQ(reply.at(6), "0001");                                                        // Z number
    EXPECT_EQ(reply.at(7), "job-7");
    // "0" marks a new signature; a repeat of the last one answers "1".
    EXPECT_EQ(reply.at(8), "0");
    EXPECT_EQ(total(), 2);
    EXPECT_EQ(day(), 2);
}

// Only the id of the last signature brings it back. A new id, or no id, signs again even for the
// same text, so four signings give totals 1 to 4. L/ then reports the last document's digest, the
// total, and the fourth signing's line and QR data.
TEST_F(DeviceModelTest, TheIdOfTheLastSignatureGetsThatSignatureAgainWithoutSigningTwice) {
    auto first = fields("D/A1/the document");
    auto again = fields("D/A1/the document");
    EXPECT_EQ(again.at(3), first.at(3));
    EXPECT_EQ(again.at(8), "1");
    EXPECT_EQ(total(), 1);

    // Two identical documents signed in the ordinary way are two signatures.
    auto second = fields("D/A2/the document");
    auto third = fields("D//the document");
    auto fourth = fields("D//the document");
    EXPECT_EQ(second.at(3).substr(46, 8), "00000002");
    EXPECT_EQ(fourth.at(3).substr(46, 8), "00000004");
    EXPECT_EQ(total(), 4);

    auto last = fields("L/");
    EXPECT_EQ(last.at(3), "");
    EXPECT_EQ(last.at(4), sha1Hex("the document"));
    EXPECT_EQ(last.at(5), "00000004");
    EXPECT_EQ(last.at(8), fourth.at(3));
    EXPECT_EQ(last.at(9), fourth.at(4));
}

// A fresh device still answers L/ with all ten fields, the signature line left empty.
TEST_F(DeviceModelTest, LastSignatureOfAFreshDeviceIsEmpty) {
    auto last = fields("L/");
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.at(1), "0");
    EXPECT_EQ(last.at(5), "00000000");
    EXPECT_EQ(last.at(8), "");
}

// Q/ closes the day with its Z number, time, count, and first and last totals. Its hash covers
// each signature line followed by CRLF, then the serial, Z number, date and time. After it, the
// day counter starts again at 0001 while the total goes on at 00000004. l/ lists a Z's lines, the
// open Z 0002 included, and R/ and r/ read Z records and single signatures by number.
TEST_F(DeviceModelTest, ZClosesTheDayWithAHashOverItsSignaturesAndOpensTheNext) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) lines.push_back(fields("D//doc " + std::to_string(i)).at(3));
    clock->set({2024, 12, 5, 23, 58, 0, 0});
    auto z = fields("Q/");
    ASSERT_EQ(z.at(1), "0");
    EXPECT_EQ(z.at(3), "0001");
    EXPECT_EQ(z.at(4), "2412052358");
    EXPECT_EQ(z.at(5), "0003");
    EXPECT_EQ(z.at(6), "00000001");
    EXPECT_EQ(z.at(7), "00000003");
    std::string hashed;
    for (const auto& line : lines) hashed += line + "\r\n";
    EXPECT_EQ(z.at(8), sha1Hex(hashed + "QBX00000042" + "0001" + "241205" + "2358"));

    auto status = fields("Z/");
    EXPECT_EQ(status.at(3), "0002");
    EXPECT_EQ(status.at(4), "00000003");
    EXPECT_EQ(status.at(5), "0000");
    EXPECT_EQ(status.at(7), "2412052358");

    auto next = fields("D//after the Z");
    EXPECT_EQ(next.at(3).substr(41, 13), "0001 00000004");
    EXPECT_EQ(next.at(6), "0002");

    auto closed = fields("l/0001/");
    ASSERT_EQ(closed.size(), 8u);
    EXPECT_EQ(closed.at(4), "3");
    EXPECT_EQ(std::vector<std::string>(closed.begin() + 5, closed.end()), lines);
    EXPECT_EQ(fields("l/0002/").at(5), next.at(3));
    EXPECT_EQ(codeOf(send("l/0003/")), kBadRange);

    auto records = fields("R/0001/0009/");
    ASSERT_EQ(records.at(3), "1");
    EXPECT_EQ(records.at(4), "0001;2412052358;0003;00000001;00000003;" + z.at(8));
    EXPECT_EQ(fields("r/00000002/").at(7), lines[1]);
    EXPECT_EQ(codeOf(send("r/00000005/")), kBadRange);

    auto check = fields("C/");
    EXPECT_EQ(check.at(1), "0");
    // The check returns 1 and 4, matching the one closed Z and the four signatures so far.
    EXPECT_EQ(check.at(3), "1");
    EXPECT_EQ(check.at(4), "4");
}

// A Z with no signatures is accepted and shows count 0000 and first total 00000000.
TEST_F(DeviceModelTest, AnEmptyDayCanBeClosed) {
    auto z = fields("Q/");
    EXPECT_EQ(z.at(1), "0");
    EXPECT_EQ(z.at(5), "0000");
    EXPECT_EQ(z.at(6), "00000000");
    EXPECT_EQ(fields("l/0001/").at(4), "0");
    EXPECT_EQ(fields("C/").at(1), "0");
}

// The limit is measured from the day's first signature at 09:30:15: one second less still signs,
// and exactly 24 hours gives kZRequired. Field 9 of a/ then reads "1", and only the two signatures
// before the limit are counted.
TEST_F(DeviceModelTest, SigningWaitsForAZOnceTheDaysFirstSignatureIs24HoursOld) {
    send("D//first");
    clock->set({2024, 12, 6, 9, 30, 14, 0});
    EXPECT_EQ(codeOf(send("D//still the same day")), 0);
    clock->set({2024, 12, 6, 9, 30, 15, 0});
    EXPECT_EQ(codeOf(send("D//too late")), kZRequired);
    EXPECT_EQ(fields("a/").at(9), "1");
    EXPECT_EQ(total(), 2);
    EXPECT_EQ(codeOf(send("Q/")), 0);
    EXPECT_EQ(codeOf(send("D//next day")), 0);
}

// Every request needs a trailing "/" after its last field, and an extra or missing field gives
// kBadFields. Dates are checked against the calendar, and times must be six digits within a day.
// An id may not hold spaces or run past 32 characters. D and d alike refuse an empty document.
TEST_F(DeviceModelTest, RejectsMalformedRequestsWithTheirCodes) {
    struct Case {
        std::string request;
        int code;
    } cases[] = {
        {"", kUnknownCommand},
        {"a", kUnknownCommand},
        {"!/", kUnknownCommand},
        {"k/", kUnknownCommand},
        {"a/extra/", kBadFields},
        {"Z/1", kBadFields},
        {"t/x/", kBadFields},
        {"T/051224/", kBadFields},
        {"T/310424/120000/", kBadDate},  // 31 April
        {"T/290223/120000/", kBadDate},  // 2023 is no leap year
        {"T/001224/120000/", kBadDate},
        {"T/05122A/120000/", kBadDate},
        {"T/51224/120000/", kBadDate},
        {"T/051224/240000/", kBadTime},
        {"T/051224/126000/", kBadTime},
        {"T/051224/1200/", kBadTime},
        {"x/1/", kBadFields},
        {"X/5/2/", kBadRange},
        {"X/0/2/", kBadRange},
        {"X/a/2/", kBadRange},
        {"f/010224/311324/", kBadDate},
        {"f/050224/010224/", kBadRange},
        {"z/0010/0001/", kBadRange},
        {"z/12345/12346/", kBadRange},
        {"7/3/text/", kBadFields},
        {"D/", kBadFields},
        {"D/an id with spaces/doc", kBadFields},
        {"D/" + std::string(33, 'A') + "/doc", kBadFields},
        {"D/ok/", kEmptyDocument},
        {"d/ok/", kEmptyDocument},
        {"C/1/", kBadFields},
        {"C/1/5/", kBadRange},
    };
    for (const auto& c : cases) {
        std::string reply = send(c.request);
        EXPECT_EQ(codeOf(reply), c.code) << "'" << c.request << "' -> " << reply;
        // A refused request answers only its letter, its code and its message.
        EXPECT_EQ(fieldsOf(reply).size(), 3u) << reply;  // a failed command has no data
    }
    // The message is in Windows-1253, and no signing happens on any failure.
    EXPECT_EQ(send("T/310424/120000/"), "T/22/" + utf8ToWin1253("Λάθος ημερομηνία") + "/");
    EXPECT_EQ(total(), 0);
}

// h/ gives six size-and-text pairs in fields 3 to 14 and the changes left in field 16, starting at
// 200. Texts are padded with spaces to 32 bytes: the Greek name is 17 bytes in Windows-1253, so 15
// spaces follow it. A programming costs one change only when it alters the stored header.
TEST_F(DeviceModelTest, HeaderLinesAreValidatedStoredPaddedAndCountedOnlyWhenChanged) {
    auto fresh = fields("h/");
    ASSERT_EQ(fresh.size(), 17u);
    EXPECT_EQ(fresh.at(3), "1");
    EXPECT_EQ(fresh.at(4), std::string(32, ' '));
    EXPECT_EQ(fresh.at(16), "200");

    std::string greek = utf8ToWin1253("ΚΑΦΕΝΕΙΟ Ο ΜΗΤΣΟΣ");
    std::string full(32, 'X');
    std::string header = "2/" + greek + "/1/" + full + "/0//1/A/1/B/4/C/";
    auto programmed = fields("H/" + header);
    ASSERT_EQ(programmed.at(1), "0") << programmed.at(2);
    EXPECT_EQ(programmed.at(3), "199");

    auto read = fields("h/");
    EXPECT_EQ(read.at(3), "2");
    EXPECT_EQ(read.at(4), greek + std::string(32 - greek.size(), ' '));
    EXPECT_EQ(read.at(6), full);
    EXPECT_EQ(read.at(7), "0");
    EXPECT_EQ(read.at(8), std::string(32, ' '));
    EXPECT_EQ(read.at(13), "4");
    EXPECT_EQ(read.at(15), "1");
    EXPECT_EQ(read.at(16), "199");
    // What the header tool sends (texts padded to 32) is found in the reply.
    std::string padded;
    for (int i = 0; i < 6; ++i) padded += read.at(3 + 2 * i) + "/" + read.at(4 + 2 * i) + "/";
    EXPECT_NE(send("h/").find(padded), std::string::npos);
    EXPECT_EQ(fields("H/" + padded).at(3), "199");  // the same header again costs no change

    struct Case {
        std::string header;
        int code;
        std::string text;
    } cases[] = {
        {"1/" + std::string(33, 'X') + "/1/b/1/c/1/d/1/e/1/f/", kHeaderTooLong,
         "Γραμμή λεκτικού 1: πάνω από 32 χαρακτήρες"},
        {"1/a/1/b/1/c/1/d/1/e/1/" + std::string(33, 'X') + "/", kHeaderTooLong,
         "Γραμμή λεκτικού 6: πάνω από 32 χαρακτήρες"},
        {"1/a/1/b\tc/1/c/1/d/1/e/1/f/", kHeaderTooLong, "Γραμμή λεκτικού 2: μη αποδεκτός χαρακτήρας"},
        {"5/a/1/b/1/c/1/d/1/e/1/f/", kBadHeaderSize, "Γραμμή λεκτικού 1: λάθος μέγεθος"},
        {"1/a//b/1/c/1/d/1/e/1/f/", kBadHeaderSize, "Γραμμή λεκτικού 2: λάθος μέγεθος"},
        {"1/a/1/b/1/c/1/d/1/e/", kBadFields, "Λάθος πεδία εντολής"},
    };
    for (const auto& c : cases) {
        auto reply = fields("H/" + c.header);
        EXPECT_EQ(reply.at(1), std::to_string(c.code)) << c.header;
        EXPECT_EQ(reply.at(2), utf8ToWin1253(c.text)) << c.header;
    }
    EXPECT_EQ(fields("h/").at(16), "199");  // refused programmings cost nothing
}

TEST_F(DeviceModelTest, HeaderChangesRunOut) {
    // Each of the 200 programmings uses a different first line, so every one is a change that
    // costs one.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(codeOf(send("H/1/" + std::to_string(i) + "/1/b/1/c/1/d/1/e/1/f/")), 0) << i;
    EXPECT_EQ(codeOf(send("H/1/one more/1/b/1/c/1/d/1/e/1/f/")), kNoHeaderChanges);
    // The header keeps the last accepted text, "199", and no changes are left.
    EXPECT_EQ(fields("h/").at(4).substr(0, 3), "199");
    EXPECT_EQ(fields("h/").at(16), "0");
}

// T/ sets an offset from the PC clock. Two PC minutes after setting 23:59:00, the device reads
// 00:01:00 of the next day and next year, and the signing is stamped with that time. A clock set
// before the last record is refused, but the record's own second is allowed.
TEST_F(DeviceModelTest, ClockRunsOnThePcClockWithTheOffsetSetAndNeverBeforeTheLastRecord) {
    ASSERT_EQ(codeOf(send("T/311224/235900/")), 0);
    auto t = fields("t/");
    EXPECT_EQ(t.at(3), "311224");
    EXPECT_EQ(t.at(4), "235900");
    clock->set({2024, 12, 5, 9, 32, 15, 0});  // two minutes of PC time later
    t = fields("t/");
    EXPECT_EQ(t.at(3), "010125");
    EXPECT_EQ(t.at(4), "000100");

    auto signature = fields("D//new year").at(3);
    EXPECT_EQ(signature.substr(55, 10), "2501010001");
    EXPECT_EQ(codeOf(send("T/311224/235959/")), kClockBeforeRecords);
    EXPECT_EQ(codeOf(send("T/010125/000100/")), 0);  // the record's own second is not before it

    device.reset();
    device = openDevice();  // the offset is kept
    EXPECT_EQ(fields("t/").at(3), "010125");
}

// S/ takes nine fixed fields and then the IP, netmask, gateway and DNS addresses. A bad address
// gives kBadAddress with the field's name in brackets, which the test finds in the message. A port
// of 0 or a non-numeric fixed field gives kBadFields. Refused settings leave the stored ones as
// they were, and reopening keeps them.
TEST_F(DeviceModelTest, NetworkSettingsAreValidatedAndKept) {
    const std::string fixed = "S/0/0/0/5/1/1/9104/0/1/";
    ASSERT_EQ(codeOf(send(fixed + "192.168.1.20/255.255.255.0/192.168.1.1/8.8.8.8/")), 0);
    auto s = fields("s/");
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s.at(9), "9104");
    EXPECT_EQ(s.at(12), "192.168.1.20");
    EXPECT_EQ(s.at(15), "8.8.8.8");

    struct Case {
        std::string command;
        int code;
        std::string which;
    } cases[] = {
        {fixed + "192.168.1.300/255.255.255.0/1.1.1.1/8.8.8.8/", kBadAddress, "(IP)"},
        {fixed + "1.2.3.4/255.255.255./1.1.1.1/8.8.8.8/", kBadAddress, "(NetMask)"},
        {fixed + "1.2.3.4/255.255.255.0/1.1.1/8.8.8.8/", kBadAddress, "(GateWay)"},
        {fixed + "1.2.3.4/255.255.255.0/1.1.1.1/8.8.8.8.8/", kBadAddress, "(DNS)"},
        {fixed + "1.2.3.4/255.255.255.0/1.1.1.1/8.a.8.8/", kBadAddress, "(DNS)"},
        {fixed + "1.2.3.4/255.255.255.0/1.1.1.1/", kBadFields, ""},
        {fixed + "1.2.3.4/255.255.255.0/1.1.1.1/8.8.8.8/9/", kBadFields, ""},
        {fixed + "1.2.3.4/255.255.255.0/1.1.1.1/8.8.8.8", kBadFields, ""},  // the last field not ended
        {"S/", kBadFields, ""},
        {"S/0/0/0/5/1/1/0/0/1/1.2.3.4/255.255.255.0/1.1.1.1/8.8.8.8/", kBadFields, ""},
        {"S/0/x/0/5/1/1/9104/0/1/1.2.3.4/255.255.255.0/1.1.1.1/8.8.8.8/", kBadFields, ""},
    };
    for (const auto& c : cases) {
        auto reply = fields(c.command);
        EXPECT_EQ(reply.at(1), std::to_string(c.code)) << c.command;
        EXPECT_NE(reply.at(2).find(c.which), std::string::npos) << reply.at(2);
    }
    EXPECT_EQ(fields("s/").at(12), "192.168.1.20");

    device.reset();
    device = openDevice();  // kept in the fiscal memory
    EXPECT_EQ(fields("s/"), s);
}

// Test signings have their own counter in field 6 and show a total of 00000000 in the line. The
// same id repeats like a fiscal signing, and e/ erases them and reports how many, 2, so the
// counter starts again at 0001. The fiscal total and day stay at 1 throughout.
TEST_F(DeviceModelTest, TestSigningsMoveNoFiscalCounterAndAreErased) {
    send("D//fiscal");
    auto test = fields("d/t1/test document");
    ASSERT_EQ(test.at(1), "0");
    EXPECT_EQ(test.at(3).substr(41, 13), "0001 00000000");
    EXPECT_EQ(test.at(6), "0001");
    EXPECT_EQ(fields("d/t1/test document").at(8), "1");
    EXPECT_EQ(fields("d//another").at(6), "0002");
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(day(), 1);

    EXPECT_EQ(fields("e/").at(3), "2");
    EXPECT_EQ(fields("d//after erasing").at(6), "0001");
    EXPECT_EQ(fields("e/").at(3), "1");
    EXPECT_EQ(total(), 1);
}

// Reports are appended to printout.txt in Windows-1253. Field 3 is the count the report covered:
// f/ over a date range including the day of the Z gives 1, and a later range gives 0.
TEST_F(DeviceModelTest, ReportsGoToThePaperRoll) {
    for (int i = 0; i < 3; ++i) send("D//doc " + std::to_string(i));
    EXPECT_EQ(fields("x/1/1/").at(3), "3");
    EXPECT_EQ(fields("X/2/9/").at(3), "2");
    send("Q/");
    EXPECT_EQ(fields("z/0001/2160/").at(3), "1");
    EXPECT_EQ(fields("f/010124/051224/").at(3), "1");
    EXPECT_EQ(fields("f/061224/311224/").at(3), "0");
    std::string roll = ReadWholeFile(dir / "device" / "printout.txt");
    EXPECT_NE(roll.find(utf8ToWin1253("ΑΝΑΦΟΡΑ 'Χ'")), std::string::npos);
    EXPECT_NE(roll.find(utf8ToWin1253("ΑΝΑΦΟΡΑ 'Ζ' 0001")), std::string::npos);
}

// busyFor(2) makes the next two requests answer kBusy (14) and change nothing. A later a/ is
// answered again. The refusal set by "refuse -16" applies to one document, and the next D signs.
TEST_F(DeviceModelTest, BusyAndRefusalChangeNothing) {
    device->busyFor(2);
    EXPECT_EQ(send("D//doc"), "D/14/" + utf8ToWin1253("Η ΕΑΦΔΣΣ είναι απασχολημένη") + "/");
    EXPECT_EQ(codeOf(send("a/")), kBusy);
    EXPECT_EQ(total(), 0);

    EXPECT_EQ(device->control("refuse"), "OK");
    EXPECT_EQ(codeOf(send("a/")), 0);  // only a document is refused
    EXPECT_EQ(codeOf(send("D//doc")), kDocumentRefused);
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(device->control("refuse -16"), "OK");
    EXPECT_EQ(codeOf(send("d//doc")), kInvalidSignature);
    EXPECT_EQ(codeOf(send("D//doc")), 0);
    EXPECT_EQ(total(), 1);

    EXPECT_EQ(device->control("busy 3"), "OK");
    EXPECT_EQ(device->control("garble 1"), "OK");
    // status reports each control setting, and clear sets them all back to zero and "none".
    EXPECT_EQ(device->control("status"), "OK busy=3 silent=0 garble=1 drop=0 refuse=none");
    EXPECT_EQ(device->control("clear"), "OK");
    EXPECT_EQ(device->control("status"), "OK busy=0 silent=0 garble=0 drop=0 refuse=none");
    EXPECT_EQ(device->control("busy"), "ERR busy needs a count");
    EXPECT_EQ(device->control("explode 1"), "ERR unknown control command");
}

// A display line keeps at most 20 characters, so 30 "x" are cut to 20.
TEST_F(DeviceModelTest, DisplayAndOpenDocument) {
    EXPECT_EQ(codeOf(send("7/1/   On- Line   /")), 0);
    EXPECT_EQ(codeOf(send("7/2/" + utf8ToWin1253("** ΕΛΕΓΧΟΣ ΟΚ **") + "/")), 0);
    EXPECT_EQ(device->display(1), "   On- Line   ");
    EXPECT_EQ(codeOf(send("7/2/" + std::string(30, 'x') + "/")), 0);
    EXPECT_EQ(device->display(2), std::string(20, 'x'));
    EXPECT_EQ(fields("^/").at(3), "0");
    auto version = fields("V/");
    EXPECT_EQ(version.at(5), "QBX00000042");
}

// Putting back the state.rec read before the second signing leaves a signature record that the
// state does not count, as a kill between the two writes would. Reopening counts it, and the same
// id returns it as a repeat instead of signing again. The check passes, and the next signing takes
// total 3.
TEST_F(DeviceModelTest, ASignatureWrittenJustBeforeAKillIsCountedNotSignedAgain) {
    send("D//one");
    fs::path state = dir / "device" / "state.rec";
    std::string before = ReadWholeFile(state);
    auto signedJustBefore = fields("D/job-2/two");
    // The kill came between the signature record and the state.
    ASSERT_TRUE(replaceFile(state, before));
    device.reset();
    device = openDevice();

    EXPECT_EQ(total(), 2);
    EXPECT_EQ(day(), 2);
    auto retried = fields("D/job-2/two");
    EXPECT_EQ(retried.at(3), signedJustBefore.at(3));
    EXPECT_EQ(retried.at(8), "1");
    EXPECT_EQ(fields("L/").at(8), signedJustBefore.at(3));
    EXPECT_EQ(codeOf(send("C/")), 0);
    EXPECT_EQ(fields("D//three").at(3).substr(46, 8), "00000003");
}

// Here the device is not reopened. The next request still finds the Z record the restored state
// does not count, and shows Z 0002 open with no signatures today.
TEST_F(DeviceModelTest, AZWrittenJustBeforeAKillIsCounted) {
    send("D//one");
    fs::path state = dir / "device" / "state.rec";
    std::string before = ReadWholeFile(state);
    send("Q/");
    ASSERT_TRUE(replaceFile(state, before));
    EXPECT_EQ(fields("Z/").at(3), "0002");
    EXPECT_EQ(day(), 0);
}

// Flipping the low bit of the first character after "signature=" in record 00000002 is found by
// C/, which names that total. Only that signature then fails to read. A state whose total no
// longer matches the records stops every request, a/ included.
TEST_F(DeviceModelTest, AnAlteredRecordIsFoundByTheCheckAndAnAlteredStateStopsTheDevice) {
    send("D//one");
    send("D//two");
    send("Q/");
    fs::path record = dir / "device" / "signatures" / "0000" / "00000002.rec";
    std::string bytes = ReadWholeFile(record);
    bytes[bytes.find("signature=") + 10] ^= 1;
    ASSERT_TRUE(writeFile(record, bytes));
    auto check = fields("C/");
    EXPECT_EQ(check.at(1), std::to_string(kMemoryDamaged));
    EXPECT_EQ(check.at(2), utf8ToWin1253("Η φορολογική μνήμη είναι κατεστραμμένη: ΠΑΗΨΣ 00000002"));
    EXPECT_EQ(codeOf(send("r/00000002/")), kMemoryDamaged);
    EXPECT_EQ(codeOf(send("r/00000001/")), 0);

    fs::path state = dir / "device" / "state.rec";
    std::string stateBytes = ReadWholeFile(state);
    stateBytes.replace(stateBytes.find("total=2"), 7, "total=1");
    ASSERT_TRUE(writeFile(state, stateBytes));
    EXPECT_EQ(codeOf(send("a/")), kMemoryDamaged);
    EXPECT_EQ(codeOf(send("D//three")), kMemoryDamaged);
}

// Two models opened on one folder share the counters on disk, so the second signing takes total
// 00000002 whichever model makes it.
TEST_F(DeviceModelTest, TwoHostsOfOneFolderShareTheCounters) {
    auto other = openDevice();
    ASSERT_TRUE(other);
    send("D//from the driver");
    EXPECT_EQ(fieldsOf(other->handle("D//from the tool")).at(3).substr(46, 8), "00000002");
    EXPECT_EQ(total(), 2);
}

}  // namespace
}  // namespace quon::testing
