// The reports, checks and information entries of the main window against the
// real device component and its emulated device.
#include "driver/operations/reports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>

#include "driver/operations/checks.h"
#include "driver/operations/information.h"
#include "driver/operations/operations_fixture.h"
#include "emulator/device_model.h"
#include "support/emulator_process.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using namespace quon::testing;

// The refusal text that each device entry shows as a single box when the status is not "On-Line";
// the refusal test compares the whole list of shown texts to one copy of it per entry.
constexpr const char* kNotOnLine = "H ΕΑΦΔΣΣ δεν είναι On-Line ...";

// Gives each test the three entry objects over the same context as the base fixture, so a test
// drives the entries and then inspects the shared prompter, the recording box and the folders.
struct DeviceReports : OperationsFixture {
    // Field 4 of the com1 status is read as the number of the open Z: "0001" before a Z is run,
    // "0002" once a Z has closed the day.
    std::string openZ() { return component::testing::statusField(*component, "com1", 4); }
    // Recurses through every subfolder, so an archive placed anywhere under dir is found; only the
    // exact ".Zip" extension matches.
    std::vector<std::string> zips(const fs::path& dir) {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.path().extension() == ".Zip") found.push_back(e.path().string());
        return found;
    }
    // The entry objects are built from ctx() when the fixture is constructed, yet they read the
    // settings at each call (see the web update test).
    Reports reports{ctx()};
    Checks checks{ctx()};
    Information information{ctx()};
};

// Two signed documents make the question say 0002; after Cancel only the "Z/" status query has
// been sent, the Z stays at 0001 and the history copy and its "B" companion remain.
TEST_F(DeviceReports, CancellingTheZQuestionSendsNoZAndDeletesNothing) {
    sign("one\r\n");
    sign("two\r\n");
    writeHistory(serial, 1, "one\r\n");
    // Only one answer is scripted, and exactly one box is expected, so no second question follows
    // the cancel.
    prompter.answer(Answer::Cancel);

    reports.ZReport();

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Θέλετε σίγουρα να εκτελέσετε 'Ζ' Ημέρας ?\rΈχουν Εκδοθεί : 0002 ΠΑΗΨΣ !");
    EXPECT_EQ(prompter.shown()[0].title, "Προσοχή !!! ");
    EXPECT_EQ(box->commands(), std::vector<std::string>{"Z/"});
    EXPECT_FALSE(box->called("MakeZReport"));
    EXPECT_EQ(openZ(), "0001");
    EXPECT_EQ(historyFiles().size(), 2u);
}

// An empty backup path skips every archive, but the day still closes and only this serial's
// history is removed, while the other serial's copy and its "B" file stay.
TEST_F(DeviceReports, TheZWithoutBackupFolderClosesTheDayAndCleansOnlyThisDevicesHistory) {
    settings.webServer = "http://127.0.0.1:9/";
    sign("one\r\n");
    writeHistory(serial, 1, "one\r\n");
    writeHistory(serial, 2, "two\r\n");
    // writeHistory returns the copy's name, and its companion is that name with "B" in front,
    // which is why both appear in the expected list.
    const std::string other = writeHistory("OTH00000001", 1, "another device");
    drv.BackupPath_.clear();
    drv.BackupCreateWZ_ = true;  // without a folder there is still no backup
    prompter.answer(Answer::Ok);

    reports.ZReport();

    // A folder question would be an unscripted ask, because the only scripted answer goes to the Z
    // question.
    EXPECT_FALSE(prompter.unansweredAsked()) << "no folder question";
    EXPECT_EQ(box->commands(), (std::vector<std::string>{"Z/", "a/"}));
    const auto& calls = box->calls;
    // Gives the position of the first matching call, or calls.size() when it is absent, so a
    // missing webServer call can never pass the ordering check.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("webServer http://127.0.0.1:9/"), at("MakeZReport")) << "tax properties go first";
    EXPECT_EQ(openZ(), "0002") << "the day is closed";
    EXPECT_EQ(historyFiles(), (std::vector<std::string>{"B" + other, other}));
    EXPECT_TRUE(zips(work.path()).empty());
    EXPECT_TRUE(zips(componentDir.path()).empty());
    EXPECT_TRUE(view.statDll.empty());
}

// With a folder set and deletion on, the Z sends a second "a/" for the backup, shows the start and
// end lines, moves the day's signature files into one archive and the history into a second, and
// leaves both source folders empty.
TEST_F(DeviceReports, TheZWithBackupMovesTheDaysFilesIntoTheArchives) {
    sign("one\r\n");
    const std::string h1 = writeHistory(serial, 1, "one\r\n");
    drv.BackupPath_ = (work.path() / "z").string() + "/";
    drv.BackupCreateWZ_ = true;
    drv.BackupCreateDel_ = true;
    prompter.answer(Answer::Ok);

    reports.ZReport();

    EXPECT_EQ(box->commands(), (std::vector<std::string>{"Z/", "a/", "a/"}));
    EXPECT_EQ(view.statDll,
              (std::vector<std::string>{"Έναρξη Δημιουργίας Αντιγράφων.", "Tέλος Δημιουργίας Αντιγράφων."}));
    // BackupPath_ ends in "/", so plain concatenation with the serial gives the archive path
    // inside that folder.
    const fs::path a = drv.BackupPath_ + serial + "20245985.Zip";
    const auto entries = zipEntries(a);
    EXPECT_EQ(entries.size(), 4u) << "the document's _a, _b, _e and the Z's _c";
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& n) { return n.ends_with("_c.txt"); }),
              1);
    // No file of this serial is left in the signature folder, because BackupCreateDel_ is set.
    EXPECT_TRUE(listFiles(signatureFolder(), serial + "*").empty());
    EXPECT_EQ(zipEntries(drv.BackupPath_ + serial + "20245985History.Zip"), (std::set<std::string>{h1, "B" + h1}));
    EXPECT_TRUE(historyFiles().empty());
}

// The backup path lies under a regular file, so the folder cannot be made; the Z still closes the
// day, and each of the two archives reports its own error box.
TEST_F(DeviceReports, TheZKeepsAHistoryWhoseArchiveFailed) {
    sign("one\r\n");
    writeHistory(serial, 1, "one\r\n");
    ASSERT_TRUE(writeFile(work.path() / "plain", "a file, not a folder").ok());
    drv.BackupPath_ = (work.path() / "plain" / "sub").string() + "/";
    drv.BackupCreateWZ_ = true;
    prompter.answer(Answer::Ok);

    reports.ZReport();

    EXPECT_EQ(openZ(), "0002");
    EXPECT_EQ(messages(MsgIcon::Error).size(), 2u) << "one box for each archive";
    EXPECT_EQ(historyFiles().size(), 2u) << "kept for the next backup";
}

// The status is set to "Off-Line", and each of the eight entries is run once in order; each must
// show the refusal once and make no component call.
TEST_F(DeviceReports, DeviceEntriesRefuseWhenTheDeviceIsNotOnLine) {
    drv.StatBox = "Off-Line";
    const std::vector<std::function<void()>> entries = {
        [&] { reports.ZReport(); },          [&] { reports.XReportAll(); },
        [&] { reports.XReportChosen(); },    [&] { reports.FiscalMemoryReport(); },
        [&] { reports.ReSendSignatures(); }, [&] { checks.CheckDevice(); },
        [&] { checks.CheckDeviceRange(); },  [&] { information.ShowDeviceVersion(); },
    };
    for (const auto& entry : entries) entry();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>(entries.size(), kNotOnLine));
    EXPECT_TRUE(box->calls.empty());
}

// The first call is cancelled after the "Z/" count query; the second, answered OK, queries again
// and then sends "x/1/1/" for the single signed document.
TEST_F(DeviceReports, XReportOfTheWholeDayAsksWithTheCount) {
    sign("one\r\n");
    // Scripted answers are used in order, one per question.
    prompter.answer(Answer::Cancel).answer(Answer::Ok);
    reports.XReportAll();
    EXPECT_EQ(box->commands(), std::vector<std::string>{"Z/"});
    EXPECT_EQ(prompter.shown()[0].text, "Η Επιλογή αυτή θα εκτυπώσει : 0001 υπογραφές !\rΕίστε σίγουροι ?");
    reports.XReportAll();
    EXPECT_EQ(box->commands(), (std::vector<std::string>{"Z/", "Z/", "x/1/1/"}));
}

// The from and to values go through two input boxes; "1" to "2400" is sent as "X/1/2400/", while
// 2401 in either box, a cancelled box, "abc" and "1e9" end in the input error box with nothing
// sent.
TEST_F(DeviceReports, XReportOverChosenSignaturesTakesNumbersUpTo2400) {
    sign("one\r\n");
    struct Case {
        std::vector<std::optional<std::string>> typed;
        const char* sent;  // nullptr: the input error box and nothing sent
    };
    const Case cases[] = {
        {{"1", "2400"}, "X/1/2400/"},   {{"2401", "1"}, nullptr},  {{"1", "2401"}, nullptr},
        {{"1", std::nullopt}, nullptr}, {{std::nullopt}, nullptr}, {{"abc"}, nullptr},
        {{"1", "1e9"}, nullptr},        {{"1", "1"}, "X/1/1/"},
    };
    for (const Case& c : cases) {
        box->calls.clear();
        // A fresh prompter for each case, so shown() holds only this case's boxes and no leftover
        // typed answer reaches the next case.
        prompter = ScriptedPrompter();
        for (const auto& t : c.typed) prompter.type(t);
        reports.XReportChosen();
        EXPECT_FALSE(prompter.unansweredAsked()) << c.typed.size();
        const auto inputs = std::count_if(prompter.shown().begin(), prompter.shown().end(),
                                          [](const ShownBox& b) { return b.kind == ShownBox::Kind::Input; });
        // The count of input boxes follows the typed list: {"2401", "1"} shows two, so the range
        // is checked after both values, while a cancel or "abc" in the first box stops before the
        // second.
        EXPECT_EQ(inputs, static_cast<long>(c.typed.size()));
        if (c.sent) {
            EXPECT_EQ(box->commands(), std::vector<std::string>{c.sent});
        } else {
            EXPECT_TRUE(box->commands().empty()) << *c.typed[0];
            ASSERT_FALSE(prompter.shown().empty());
            EXPECT_EQ(prompter.shown().back().text, "Προσοχή!!!\r Λάθος Εισαγωγή στοιχείων!");
            EXPECT_EQ(prompter.shown().back().title, "QuonDriver");
        }
    }
    // After the loop shown() holds only the last case, {"1", "1"}, whose first two boxes are the
    // from and to inputs.
    EXPECT_EQ(prompter.shown()[0].title, "Aπό αρ. ΠΑΗΨΣ");
    EXPECT_EQ(prompter.shown()[1].title, "Έως αρ. ΠΑΗΨΣ");
}

// A shell script named OtherQuon records its arguments; writing to ".tmp" and then renaming makes
// the file appear only when complete, so the poll never reads a partial line.
TEST_F(DeviceReports, TheFiscalMemoryReportStartsOtherQuonWithThePort) {
    const fs::path said = appDir.path() / "arguments";
    const fs::path tool = appDir.write("OtherQuon", "#!/bin/sh\necho \"$@\" > '" + said.string() + ".tmp' && mv '" +
                                                        said.string() + ".tmp' '" + said.string() + "'\n");
    fs::permissions(tool, fs::perms::owner_all);
    reports.FiscalMemoryReport();
    // The tool runs as a separate process, so the test waits up to 100 × 50 ms, about five
    // seconds, for its file.
    for (int i = 0; i < 100 && !fs::exists(said); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadWholeFile(said), "fmr com1\n");
}

// The entry leaves everything to ReSendSignFiles: it is the only call made, and the single box
// comes from the component.
TEST_F(DeviceReports, ReSendingTheSignaturesLeavesTheWordToTheComponent) {
    sign("one\r\n");
    reports.ReSendSignatures();
    EXPECT_EQ(box->calls, std::vector<std::string>{"ReSendSignFiles"});
    EXPECT_EQ(prompter.shown().size(), 1u) << "the component's own report";
}

// CheckDevice shows one information box without an error text; then CheckDeviceRange runs twice,
// first with a cancelled input and then with "9999".
TEST_F(DeviceReports, DeviceChecksShowTheReportAndARangeAsTyped) {
    sign("one\r\n");
    checks.CheckDevice();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].icon, MsgIcon::Information);
    EXPECT_FALSE(prompter.shown()[0].text.starts_with("Λάθος")) << prompter.shown()[0].text;

    // Cancel still checks, with an empty range; a Z the device lacks is an error.
    prompter.type(std::nullopt).type("9999");
    checks.CheckDeviceRange();
    checks.CheckDeviceRange();
    // Every check is preceded by webServer with the settings value, which is empty here; a
    // cancelled input gives an empty range and a typed one is passed unchanged.
    EXPECT_EQ(box->calls, (std::vector<std::string>{"webServer ", "CheckBoxSystem ", "webServer ", "CheckBoxSystem ",
                                                    "webServer ", "CheckBoxSystem 9999"}))
        << "the tax properties before every check";
    const auto& shown = prompter.shown();
    // Five boxes in all: the first check's result, then an input and a result for each range
    // check, so indexes 1 and 3 are inputs and 2 and 4 are results.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1].text, "Εισάγε τις παραμέτρους ελέγχου\r\n\r\nΑριθμός 'Ζ' (πχ: 680)\r\rΖ από-εώς (πχ 610-620)");
    EXPECT_FALSE(shown[2].text.starts_with("Λάθος"));
    // Z 9999 is not on the emulated device, so the result starts with the error word and a nonzero
    // code and names the serial.
    EXPECT_TRUE(shown[4].text.starts_with("Λάθος ") && !shown[4].text.starts_with("Λάθος 0"));
    EXPECT_NE(shown[4].text.find("\rΕΑΦΔΣΣ " + serial), std::string::npos) << shown[4].text;
}

// The signature check runs while the status is Off-Line; an empty name, a "_b" file and an
// unrelated name each get the same refusal, and no component call is made.
TEST_F(DeviceReports, TheSignatureCheckTakesOnlyAnAFile) {
    sign("one\r\n");
    const std::string a = listFiles(signatureFolder(), "*_a.txt").at(0);
    const std::string b = listFiles(signatureFolder(), "*_b.txt").at(0);
    drv.StatBox = "Off-Line";  // needs no device

    for (const std::string& refused : {std::string(), b, std::string("notes.txt")}) {
        checks.CheckSignature(signatureFolder(), refused);
        EXPECT_EQ(prompter.shown().back().text, "Δέν Έχεται Επιλέξει Αρχείο _a") << refused;
    }
    EXPECT_TRUE(box->calls.empty());

    checks.CheckSignature(signatureFolder(), a);
    EXPECT_EQ(prompter.shown().back().text, "Η Υπογραφή είναι σωστή!");
    std::string bytes = ReadWholeFile(signatureFolder() / a);
    // Flipping the low bit of the first byte changes the text, so the stored signature no longer
    // matches and a warning box is shown.
    bytes[0] ^= 1;
    ASSERT_TRUE(writeFile(signatureFolder() / a, bytes).ok());
    checks.CheckSignature(signatureFolder(), a);
    EXPECT_EQ(prompter.shown().back().text, "ΠΡΟΣΟΧΗ !!!\rΗ Υπογραφή δεν είναι σωστή!");
    EXPECT_EQ(prompter.shown().back().icon, MsgIcon::Warning);
}

// The settings are read as they are at each call: a change after the entries
// were made counts.
TEST_F(DeviceReports, WebUpdateCountsNothingPendingAsSuccess) {
    settings.webServer = "http://127.0.0.1:9/";
    information.WebUpdate();  // the device's files were all sent: -255
    EXPECT_EQ(box->calls.back(), "updateServer " + serial);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Επιτυχής αποστολή αρχείων στην Γ.Γ.Π.Σ"});

    // With no server the component refuses and shows its own text; the entry adds no success box,
    // so exactly two boxes exist.
    settings.webServer.clear();
    information.WebUpdate();  // refused by the component, which says why
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_NE(prompter.shown()[1].text, "Επιτυχής αποστολή αρχείων στην Γ.Γ.Π.Σ");
}

// None of the views checks the status; the document and Z views first send "a/" to read the serial
// and pass it on, and the Z view sends the tax properties before that.
TEST_F(DeviceReports, RecordViewsAskTheDeviceForItsSerialNumber) {
    drv.StatBox = "Off-Line";  // none of them needs "On-Line"
    information.DocumentTypeRecords();
    information.DocumentRecords();
    information.ZRecords();
    EXPECT_EQ(box->calls, (std::vector<std::string>{"docsTypesView", "SendCommand_ a/", "eFilesView " + serial,
                                                    "webServer ", "SendCommand_ a/", "zStatusView " + serial}));
    // One box per view.
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[1].title, "Εγγραφές Παραστατικών ");
}

TEST_F(DeviceReports, VersionBoxes) {
    information.ShowDriverVersion();
    // The expected text is built from driverVersion() itself, so the test does not depend on the
    // actual numbers.
    const DriverVersion v = driverVersion();
    EXPECT_EQ(prompter.shown().back().text, "QuonDriver Version = " + std::to_string(v.major) + "." +
                                                std::to_string(v.minor) +
                                                "\r\nApplication Revision = " + std::to_string(v.revision));

    information.ShowDeviceVersion();
    const std::string text = prompter.shown().back().text;
    EXPECT_EQ(prompter.shown().back().title, "QuonDriver");
    EXPECT_TRUE(text.starts_with("EΑΦΔΣΣ          : ")) << text;
    EXPECT_NE(text.find("\rΕΑΔΣΣ Version : "), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\rDLL Version      : " + std::string(component::kComponentVersion) +
                               "\rΣΥΓΓΡΑΦΕΑΣ : " + component::kComponentAuthor))
        << text;

    // Setting the emulated device on com1 busy makes the next read fail, so the version box is
    // replaced by the read-error text.
    component->emulatedDevice("com1")->control("busy 3");
    information.ShowDeviceVersion();
    EXPECT_EQ(prompter.shown().back().text, "Πρόβλημα στην ανάγνωση απο την ΕΑΦΔΣΣ !");
    EXPECT_EQ(prompter.shown().back().title, "QuonDriver");
}

// The whole Z with its backup against the emulator program, a separate
// process, reached over TCP as a device on the network would be.
TEST_F(DeviceReports, TheZWithBackupAgainstTheEmulatorProgram) {
    // The device runs as a separate emulator process, and com1 is pointed at its TCP address
    // through quonports.ini.
    TempDir deviceDir;
    EmulatorProcess emulator({deviceDir.path() / "device", false, true, ""});
    ASSERT_TRUE(emulator.start()) << emulator.error();
    componentDir.write("quonports.ini", "com1 = " + emulator.tcpDescription() + "\r\n");
    // The component is recreated after the port file is written, so that com1 resolves to the
    // emulator; the recording box wraps the component and is rebuilt with it, and the serial comes
    // from the emulator.
    component = std::make_unique<component::WebUpdateBox>(componentDir.path(), prompter);
    component->createTaxFiles(true);
    box = std::make_unique<RecordingBox>(*component);
    serial = drv.SerialNumber_ = emulator.serial();

    sign("one\r\n");
    sign("two\r\n");
    const std::string h1 = writeHistory(serial, 1, "one\r\n");
    drv.BackupPath_ = (work.path() / "z").string() + "/";
    drv.BackupCreateWZ_ = true;
    drv.BackupCreateDel_ = true;
    prompter.answer(Answer::Ok);

    reports.ZReport();

    EXPECT_EQ(prompter.shown()[0].text, "Θέλετε σίγουρα να εκτελέσετε 'Ζ' Ημέρας ?\rΈχουν Εκδοθεί : 0002 ΠΑΗΨΣ !");
    EXPECT_EQ(openZ(), "0002");
    const auto entries = zipEntries(drv.BackupPath_ + serial + "20245985.Zip");
    EXPECT_EQ(entries.size(), 7u) << "two documents' _a, _b, _e and the Z's _c";
    EXPECT_TRUE(listFiles(signatureFolder(), serial + "*").empty());
    EXPECT_EQ(zipEntries(drv.BackupPath_ + serial + "20245985History.Zip"), (std::set<std::string>{h1, "B" + h1}));
    EXPECT_TRUE(historyFiles().empty());
    EXPECT_EQ(emulator.stop(), 0);
}

}  // namespace
}  // namespace quon
