/*
 * Parses a command-mode line. The operation is found by searching the lower-cased line for each
 * operation word. The line is then cut into items at single blanks, and each item is read as text,
 * a truth value or a 16-bit number; CommandFailure is thrown when an item is missing or malformed.
 * readDocumentCommand fills a DocumentCommand from a document line, and deviceText turns UTF-8
 * command text into Windows-1253 for the device.
 */
#include "driver/command/command_line.h"

#include "common/codec.h"
#include "common/number_text.h"

namespace quon {

namespace {

// findOperation searches in this order. SendCommand and SendCommand2 share SendComm.Out as their
// result file.
const std::array<CommandOpInfo, 9> kOperations{{
    {CommandOp::MakeZReport, "makezreport", "MakeZRep.Out", "Εκτέλεση Ισοζυγίου 'Ζ'"},
    {CommandOp::CheckBoxSystem, "checkboxsystem", "CheckBox.Out", "'Eλεγχος 'Ζ'/Ημερησίων ΠΑΗΨΣ"},
    {CommandOp::ReSendSignFiles, "resendsignfiles", "ReSendF.Out", "Επαναφόρτωση Υπογραφών ..."},
    {CommandOp::GetDllPath, "getdllpath", "GetDll.Out", "Ανάκτηση Πληροφοριών Οδηγού ΕΑΦΔΣΣ"},
    {CommandOp::SendCommand2, "sendcommand2", "SendComm.Out", "Εκτέλεση Εντολής->ΕΑΦΔΣΣ"},
    {CommandOp::SendCommand, "sendcommand", "SendComm.Out", "Εκτέλεση Εντολής->ΕΑΦΔΣΣ"},
    {CommandOp::VerifySign, "verifysign", "VerSign.Out", "Επαλήθευση Υπογραφής Αρχείου >"},
    {CommandOp::GetVersionInfo, "getversioninfo", "GetVer.Out", "Ανάκτηση Version ΕΑΦΔΣΣ & Οδηγού"},
    {CommandOp::CreateBackupFiles, "createbackupfiles", "BackUp.Out", "Δημιουργία BackUp Αρχείων"},
}};

// commandOperation returns this for Document and for any op not in the table: no word, no result
// file and no status text.
const CommandOpInfo kDocument{CommandOp::Document, "", "", ""};

constexpr std::size_t kMaxFileName = 99;

[[noreturn]] void missing(std::size_t i) {
    throw CommandFailure(failure::kMissingItem, "Λείπει το στοιχείο " + std::to_string(i) + " της γραμμής εντολών");
}

// Is every byte part of a well-formed UTF-8 sequence?
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, from 1 to 4. 0xC0 and 0xC1 are refused as 2-byte leads,
        // a sequence that runs past the end fails, and every following byte must have the form
        // 10xxxxxx.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || (length == 2 && lead < 0xC2) || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

const std::array<CommandOpInfo, 9>& commandOperations() { return kOperations; }

const CommandOpInfo& commandOperation(CommandOp op) {
    for (const CommandOpInfo& info : kOperations)
        if (info.op == op) return info;
    return kDocument;
}

CommandOp findOperation(std::string_view commandLine) {
    // A plain substring test: a document path such as "/x/verifysign/a.txt" selects VerifySign
    // too.
    const std::string lower = lowerAscii(commandLine);
    for (const CommandOpInfo& info : kOperations)
        if (lower.find(info.word) != std::string::npos) return info.op;
    return CommandOp::Document;
}

std::vector<std::string> cutItems(std::string_view line) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // Each blank ends an item: "COM1  a" gives "COM1", "" and "a", and a blank at the end gives an
    // empty last item.
    for (std::size_t blank; (blank = line.find(' ', start)) != std::string_view::npos; start = blank + 1)
        items.emplace_back(line.substr(start, blank - start));
    items.emplace_back(line.substr(start));
    return items;
}

const std::string& CommandItems::text(std::size_t i) const {
    if (!has(i)) missing(i);
    return items_[i];
}

bool CommandItems::truth(std::size_t i) const {
    const std::string& item = text(i);
    if (auto value = parseTruth(item)) return *value;
    throw CommandFailure(failure::kNotATruthValue, "Το στοιχείο " + std::to_string(i) + " της γραμμής εντολών (\"" +
                                                       win1253ToUtf8(item) + "\") δεν είναι τιμή αληθείας");
}

int CommandItems::number(std::size_t i) const {
    const std::string& item = text(i);
    // Only -32768 to 32767 is accepted; a larger number or a non-number fails with
    // kNotATruthValue.
    if (auto value = parseWholeNumber(item); value && *value >= -32768 && *value <= 32767)
        return static_cast<int>(*value);
    throw CommandFailure(failure::kNotATruthValue, "Το στοιχείο " + std::to_string(i) + " της γραμμής εντολών (\"" +
                                                       win1253ToUtf8(item) + "\") δεν είναι αριθμός");
}

std::string outFileNameOf(std::string_view documentPath) {
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
    // "/spool/a.b.txt" gives "a.Out"; the name is cut to 99 characters before the first '.' is
    // searched for.
    std::string_view name = documentPath.substr(documentPath.rfind('/') + 1);
    name = name.substr(0, kMaxFileName);
    return std::string(name.substr(0, name.find('.'))) + ".Out";
}

void readDocumentCommand(std::string_view commandLine, DocumentCommand& into) {
    // The appended " 1" becomes the next item. "COM1 doc" gets item 2 = "1" (DOS on) and then
    // fails on item 3; a line with items 0 to 6 gets item 7 = "1", so en becomes 1.
    const CommandItems items(std::string(commandLine) + " 1");
    const std::string document = trim(items.text(1));
    const std::size_t semicolon = document.find(';');
    into.path = trim(document.substr(0, semicolon));
    if (semicolon != std::string::npos) into.resultFilename = document.substr(semicolon + 1);
    // Item 1 always exists because of the appended " 1", so path and outFile are set before any
    // read that can throw.
    into.outFile = outFileNameOf(into.path);
    // Items hold no blanks (the line was cut at them), so they need no trimming.
    into.port = items.text(0);
    into.dos = items.truth(2);
    into.output = items.text(3);
    // An empty item 4 means show; any other value must be a truth value.
    into.show = items.text(4).empty() ? true : items.truth(4);

    if (items.count() >= 7 && !items.text(5).empty()) {
        DocumentCommand::Reprint reprint;
        reprint.reference = items.text(5);
        if (items.count() >= 8) {
            reprint.st = items.number(6);
            reprint.en = items.number(7);
        }
        into.reprint = reprint;
    }
}

std::string deviceText(std::string_view commandLineText) {
    if (!isUtf8(commandLineText)) return std::string(commandLineText);
    return utf8ToWin1253(commandLineText);
}

}  // namespace quon
