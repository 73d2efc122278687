#pragma once
// The grammar of a command-mode line. Point-of-sale programs start QuonDriver
// with one line: the items are cut at every single blank (two blanks make an
// empty item), and the first operation word found anywhere in the lower-cased
// line chooses the operation. A line without any word names a document.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quon {

enum class CommandOp {
    MakeZReport,
    CheckBoxSystem,
    ReSendSignFiles,
    GetDllPath,
    SendCommand2,
    SendCommand,
    VerifySign,
    GetVersionInfo,
    CreateBackupFiles,
    Document,  // no operation word: sign (or reprint) a document
};

struct CommandOpInfo {
    CommandOp op;
    std::string_view word;        // as searched in the lower-cased line
    std::string_view resultFile;  // the copy of "Result" the caller reads
    std::string_view statusText;  // UTF-8, shown in the command status window
};

// The operations in the order the line is searched: "sendcommand2" before
// "sendcommand", so the longer word wins.
const std::array<CommandOpInfo, 9>& commandOperations();
const CommandOpInfo& commandOperation(CommandOp op);

// The operation of a line; a document path that holds a word selects it too.
CommandOp findOperation(std::string_view commandLine);

// Cut at every single blank.
std::vector<std::string> cutItems(std::string_view line);

// Why a command-mode operation stopped: written to the error files, line 1
// the number (never 0), line 2 the description.
struct CommandFailure : std::runtime_error {
    CommandFailure(int failureNumber, const std::string& descriptionUtf8)
        : std::runtime_error(descriptionUtf8), number(failureNumber) {}
    int number;
};

// The failure numbers; any positive number other than 0 tells the caller the
// operation did not run to its end.
namespace failure {
inline constexpr int kMissingItem = 9;       // the line has too few items
inline constexpr int kNotATruthValue = 13;   // a flag or number item that is neither
inline constexpr int kNotADocument = 53;     // the document is a folder, FIFO or device, not a file
inline constexpr int kAnswerFilesBusy = 55;  // another caller kept the folder's answer files: nothing was done
inline constexpr int kFileError = 75;        // a result file could not be written or copied
inline constexpr int kNoComponent = 91;      // the device component cannot be used
inline constexpr int kUnexpected = 51;       // anything else
}  // namespace failure

// The items of a line, read as each operation needs them. A missing item or
// one that is not what is asked for throws CommandFailure.
class CommandItems {
public:
    explicit CommandItems(std::string_view line) : items_(cutItems(line)) {}

    std::size_t count() const { return items_.size(); }
    bool has(std::size_t i) const { return i < items_.size(); }
    const std::string& text(std::size_t i) const;
    // "True"/"False" in any letter case, or a number (non-zero is true).
    bool truth(std::size_t i) const;
    // A whole number (the signature frame codes of a reprint).
    int number(std::size_t i) const;

private:
    std::vector<std::string> items_;
};

// The document command: the line with " 1" appended, which supplies "1" for
// the first missing item.
struct DocumentCommand {
    std::string port;            // item 0, trimmed
    std::string path;            // item 1 up to ";", trimmed: the document (FileIn)
    std::string resultFilename;  // after ";": where the signing writes its result (ResultFilename_)
    std::string outFile;         // the document's file name up to its first "." + ".Out"
    bool dos = false;            // item 2
    std::string output;          // item 3: the output entry (Pri_)
    bool show = true;            // item 4: empty shows the status window

    struct Reprint {
        std::string reference;  // item 5
        int st = 0, en = 0;     // items 6 and 7 when the line has them
    };
    std::optional<Reprint> reprint;
};

// The ".Out" name of a document path: the file name after the last "/" (at
// most 99 characters) up to its first ".", then ".Out".
std::string outFileNameOf(std::string_view documentPath);

// Reads the document command into `into`, item by item; `into.outFile` is
// set before anything can fail, so that the failure path can name it.
void readDocumentCommand(std::string_view commandLine, DocumentCommand& into);

// Device commands come in the locale's UTF-8 on this platform; the device
// speaks Windows-1253. Bytes that are not UTF-8 are taken as Windows-1253
// already and pass unchanged.
std::string deviceText(std::string_view commandLineText);

}  // namespace quon
