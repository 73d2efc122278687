/*
 * Re-issues a signed document as a copy. It reads the device serial and the counter from the
 * signature file, finds the matching history copy, and streams it into a ".reIssue" file beside
 * the spool source that the copy's index names. On the way the original mark is replaced with the
 * copy mark. writeCopy chains StreamReplacer stages in front of a FileSink, so each piece read
 * passes through every replacement before it is written. Each refusal shows a message box and
 * returns an empty path, and a failed write also removes the partial target.
 */
#include "driver/operations/reprint/reissue.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/settings/param_file.h"
#include "driver/config/startup_texts.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/stream_search.h"
#include "driver/greek/greek437g.h"
#include "driver/greek/keyboard_translate.h"
#include "driver/operations/reprint/history_lookup.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSigningOff = "Δέν Έχεται Eνεργοποιήσει την Σήμανση Στοιχείων ...";
constexpr const char* kNoDocument = "Δέν Έχεται επιλέξει παραστατικό ...";
constexpr const char* kOtherDevice =
    "Ο Σειριακός Αριθμός ΕΑΦΔΣΣ που δώσατε δεν αντιστοιχεί στον σειριακό αριθμό ΕΑΦΔΣΣ που εξέδωσε το παραστατικό !";
constexpr const char* kNotFound1 = "Προσοχή !!!";
constexpr const char* kNotFound2 = "Το Παραστατικό δεν Βρέθηκε !";
constexpr const char* kFailed1 = "Προσοχή !";
constexpr const char* kFailed2 = "Πρόβλημα στην Έκδοση αντιγράφου παραστατικού !";
constexpr const char* kOriginal = "  ΠΡΩΤΟΤΥΠΟ  ";
constexpr const char* kCopy = "  ΑΝΤΙΓΡΑΦΟ  ";
constexpr const char* kOriginalShort = "  ΠΡΩΤΟΤΥΠΟ";
constexpr const char* kCopyShort = "  ΑΝΤΙΓΡΑΦΟ";
// The signature file's first line holds the 8-digit counter at offset 46 and the device serial in
// its last 11 characters.
constexpr std::size_t kSignatureCounterAt = 46;  // positions 47-54
constexpr std::size_t kCounterLength = 8;
constexpr std::size_t kSerialLength = 11;

// Writes what it is handed to a file.
class FileSink : public ByteStage {
public:
    // A failed fopen leaves file_ null; push then writes nothing, and isOpen lets the caller find
    // out.
    explicit FileSink(const fs::path& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~FileSink() override { close(); }
    bool isOpen() const { return file_ != nullptr; }
    // Any short write clears ok_ for good, so close reports it even when later pieces are written
    // in full.
    void push(std::string_view bytes) override {
        if (file_ && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ok_ = false;
    }
    void finish() override {}
    // A second close does nothing more: file_ is null by then, and ok_ keeps any earlier failure.
    bool close() {
        if (file_ && std::fclose(file_) != 0) ok_ = false;
        file_ = nullptr;
        return ok_;
    }

private:
    std::FILE* file_;
    bool ok_ = true;
};

// The history copy to the target, the original's mark turned into the copy's.
bool writeCopy(const fs::path& from, const fs::path& to, bool windowsMarks, bool dosMarks, std::size_t pieceSize) {
    PieceReader reader(from, pieceSize);
    if (!reader.isOpen()) return false;
    FileSink sink(to);
    if (!sink.isOpen()) return false;
    // The chain is built outwards from the sink, and head always points at the stage that receives
    // each piece first.
    ByteStage* head = &sink;
    std::unique_ptr<StreamReplacer> dosShort, dosLong, windows;
    // With DOS marks, each piece passes the long DOS mark's replacer, then the short one's, then
    // the sink. Both marks are in the Greek code page that winToDosGreek gives.
    if (dosMarks) {
        const std::string original = winToDosGreek(utf8ToWin1253(kOriginalShort));
        dosShort = std::make_unique<StreamReplacer>(original, winToDosGreek(utf8ToWin1253(kCopyShort)), *head);
        dosLong = std::make_unique<StreamReplacer>(winToDosGreek(utf8ToWin1253(kOriginal)),
                                                   winToDosGreek(utf8ToWin1253(kCopy)), *dosShort);
        head = dosLong.get();
    }
    // The Windows-1253 replacer, when present, is the very first stage, so with both kinds on, the
    // Windows form is replaced before the two DOS forms.
    if (windowsMarks) {
        windows = std::make_unique<StreamReplacer>(utf8ToWin1253(kOriginal), utf8ToWin1253(kCopy), *head);
        head = windows.get();
    }
    std::string piece;
    while (reader.next(piece)) head->push(piece);
    head->finish();
    // A failed write or close, or any read error, makes the whole copy fail.
    return sink.close() && reader.error().empty();
}

}  // namespace

std::string reissueTarget(const std::string& source) {
    std::string target = source;
    for (std::size_t at = target.find('*'); at != std::string::npos; at = target.find('*', at + 3))
        target.replace(at, 1, "Rep");
    return target + std::string(kReissueSuffix);
}

fs::path reissueCopy(const ReissueDeps& d, const fs::path& file2EditA, const fs::path& file2EditB) {
    // A ReissueDeps without a signingRunning function counts as signing switched off.
    if (!d.signingRunning || !d.signingRunning()) {
        d.prompter.message({kSigningOff, MsgIcon::Warning, texts::kDriverTitle});
        return {};
    }
    if (file2EditA.empty()) {
        d.prompter.message({kNoDocument, MsgIcon::Error, texts::kDriverTitle});
        return {};
    }
    // Each later refusal ends in this general failure box, so a specific message, when one is
    // shown, is followed by it.
    auto failed = [&] {
        d.prompter.message({std::string(kFailed1) + "\r" + kFailed2, MsgIcon::Error, texts::kDriverTitle});
        return fs::path();
    };

    auto lines = readLines(file2EditB);
    // An unreadable file, or a first line too short to reach past the counter, ends in failure.
    if (!lines || lines->empty() || (*lines)[0].size() < kSignatureCounterAt + kCounterLength) return failed();
    const std::string& signature = (*lines)[0];
    // The serial (last 11 characters) and the counter are joined, passed through
    // TranslateGreekToLatin together, and then split again at character 11.
    const std::string key = TranslateGreekToLatin(signature.substr(signature.size() - kSerialLength) +
                                                  signature.substr(kSignatureCounterAt, kCounterLength));
    const std::string serial = key.substr(0, kSerialLength);
    const std::string counter = key.substr(kSerialLength);

    const DriverState& drv = d.drv;
    // When InactiveBox_ is set, only documents signed by that serial can be re-issued; the box
    // shows both serials.
    if (!drv.InactiveBox_.empty() && serial != drv.InactiveBox_) {
        d.prompter.message(
            {std::string(kOtherDevice) + "\r" + win1253ToUtf8(drv.InactiveBox_) + " <> " + win1253ToUtf8(serial),
             MsgIcon::Error, texts::kDriverTitle});
        return failed();
    }

    // Without a box function, nullptr goes to boxFoldersOf.
    const fs::path history = boxFoldersOf(d.box ? d.box() : nullptr, d.currentFolder).history;
    const auto copy = historyCopyOf({history, ftpCopyRegisterFolder(d.appFolder)}, serial, counter, drv.FileIn);
    if (!copy) {
        d.prompter.message({std::string(kNotFound1) + "\r" + kNotFound2, MsgIcon::Warning, texts::kDriverTitle});
        return failed();
    }

    // A command line's document has no source of its own: it goes back by the first.
    const auto sources = splitList(drv.FileIn);
    // A suffix read as index 3 selects the fourth item of "fin"; a copy with no index takes the
    // first.
    const std::size_t index = copy->index ? static_cast<std::size_t>(*copy->index) : 0;
    // An FTP source is no file to write into: its text would name the copy,
    // password and all, and no pick-up looks there.
    if (index >= sources.size() || isFtpSource(sources[index])) return failed();
    // Beside the source's own files, which the file system names in UTF-8.
    const fs::path target = reissueTarget(fileSystemName(sources[index]));
    // Windows marks are replaced when Elot_ is set or Dos_ is off, and DOS marks whenever Dos_ is
    // on, so with Elot_ and Dos_ both on, both kinds are replaced.
    if (!writeCopy(history / copy->name, target, drv.Elot_ || !drv.Dos_, drv.Dos_, d.pieceSize)) {
        std::error_code ec;
        fs::remove(target, ec);  // never leave half a document for the pick-up
        return failed();
    }
    // The path is returned only after the whole copy has been written and closed without error.
    return target;
}

}  // namespace quon
