// An FTP document and a spool job whose history copies both end in "10":
// signed by the engine, each is reprinted on its own output and re-issued
// into its own source, and the stored files keep their layout.
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

#include "common/codec.h"
#include "common/number_text.h"
#include "driver/engine/jobs/engine_fixture.h"
#include "driver/engine/jobs/history.h"
#include "driver/operations/reprint/reprint_service.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using testing::EngineTest;

class FtpCopies : public EngineTest {
protected:
    FtpCopies() {
        for (int i = 0; i < 20; ++i) {
            outputs.push_back((work / ("out" + std::to_string(i) + ".prn")).string());
            sources.push_back(i == 10 ? "FTP:127.0.0.1|user|secret|/in|inv.txt|" + (work / "inv.txt").string()
                                      : (work / ("s" + std::to_string(i) + ".txt")).string());
        }
        drv.OutPrnNet_ = joinList(outputs);
        drv.FileIn = joinList(sources);
        drv.StatBox = "On-Line";
    }
    static std::string joinList(const std::vector<std::string>& items) {
        std::string list;
        for (const std::string& item : items) list += (list.empty() ? "" : ";") + item;
        return list;
    }
    std::string counterAfter(long long before) { return formatPattern(before + 1, "00000000"); }
    // Signs a document fetched for the FTP source at `position`, as the FTP
    // poll does; the signature counter.
    std::string signFtp(int position, const std::string& text) {
        const long long before = totalCounter();
        drv.FileIn = work.write("inv.txt", text).string();
        drv.Pri_ = outputs[static_cast<std::size_t>(position)];
        engine->ExecuteAllCmd(std::to_string(position));
        drv.FileIn = joinList(sources);
        EXPECT_EQ(totalCounter(), before + 1);
        return counterAfter(before);
    }
    std::string signSpooled(int index, const std::string& text) {
        const long long before = totalCounter();
        spool(text, "143005", index);
        engine->ExecuteAll();
        EXPECT_EQ(totalCounter(), before + 1);
        return counterAfter(before);
    }
    // The outputs printed on since the last look, which are removed.
    std::vector<std::string> printedOn() {
        auto names = listFiles(work.path(), "out*.prn");
        for (const std::string& name : names) fs::remove(work / name);
        return names;
    }
    ReprintService reprints{{drv,
                             flags,
                             prompter,
                             [this] { return box.get(); },
                             runner,
                             *printOutput,
                             printers,
                             programDir.path(),
                             work.path(),
                             {},
                             [] { return true; }}};
    std::vector<std::string> outputs, sources;
};

TEST_F(FtpCopies, AnFtpDocumentAndASpoolJobBothEndingInTenKeepTheirOwnOutputAndSource) {
    const std::string spooled = signSpooled(16, "SPOOL JOB OF INDEX 16\r\n");
    const std::string fetched = signFtp(10, "FTP DOCUMENT OF POSITION 10\r\n");
    EXPECT_EQ(printedOn(), (std::vector<std::string>{"out10.prn", "out16.prn"}));

    // Stored as always: the copy, and "B" + its name with the signature and the QR data.
    const fs::path history = historyFolder();
    const std::string spooledName = drv.SerialNumber_ + spooled + "10";
    const std::string fetchedName = drv.SerialNumber_ + fetched + "10";
    EXPECT_EQ(ReadWholeFile(history / fetchedName), "FTP DOCUMENT OF POSITION 10\r\n");
    const auto companion = splitLines(ReadWholeFile(history / ("B" + fetchedName)));
    ASSERT_EQ(companion.size(), 2u);
    EXPECT_EQ(ReadWholeFile(history / ("B" + fetchedName)), companion[0] + "\r\n" + companion[1] + "\r\n");
    EXPECT_EQ(companion[0].substr(46, 8), fetched);
    // The history folder holds the copies and their signature files only.
    const auto inHistory = listFiles(history, "*");
    EXPECT_EQ(std::set<std::string>(inHistory.begin(), inHistory.end()),
              (std::set<std::string>{spooledName, "B" + spooledName, fetchedName, "B" + fetchedName}));
    // The register, one of the shop's records (nobody else's), was started
    // by the first copy kept and lists the FTP copy only.
    const fs::path reg = ftpCopyRegisterFolder(programDir.path()) / ftpCopyRegisterName(drv.SerialNumber_);
    EXPECT_EQ(ReadWholeFile(reg), spooled + "\r\n" + fetchedName + "\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(reg.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0007, 0u);

    for (auto [counter, output] : {std::pair{spooled, "out16.prn"}, std::pair{fetched, "out10.prn"},
                                   std::pair{std::string("last no question"), "out10.prn"}}) {
        prompter.answer(Answer::Ok);
        std::string reference = counter;
        EXPECT_EQ(reprints.reprint(reference), ReprintOutcome::Printed) << counter;
        EXPECT_EQ(printedOn(), std::vector<std::string>{output}) << counter;
    }

    // The spool job goes back to source 16; the FTP source takes no file.
    const fs::path shown = work.write("shown_b.txt", ReadWholeFile(history / ("B" + spooledName)));
    EXPECT_EQ(reissueCopy(reprints.reissueDeps(), work / "shown_a.txt", shown), work / "s16.txt.reIssue");
    const fs::path shownFtp = work.write("shown_b.txt", ReadWholeFile(history / ("B" + fetchedName)));
    EXPECT_TRUE(reissueCopy(reprints.reissueDeps(), work / "shown_a.txt", shownFtp).empty());
    EXPECT_EQ(listFiles(work.path(), "*.reIssue"), std::vector<std::string>{"s16.txt.reIssue"});
    EXPECT_FALSE(prompter.unansweredAsked());
}

}  // namespace
}  // namespace quon
