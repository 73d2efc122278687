/*
 * Carries out the pre-print text window's actions on the state PrePrintTexts holds: the chosen
 * file path, the editor text, and whether it changed since the last load or save. Choosing a text
 * first resolves the component's folder through the box factory, then loads the file, found in any
 * letter case, or asks whether to start a new one. save and exit write through replaceFile, and
 * remove deletes the file but keeps the path. Failures are reported through the prompter, not
 * returned as errors.
 */
#include "tool/pre_print_texts.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "common/codec.h"
#include "common/device/box_folders.h"
#include "common/device/box_settings.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "tool/header_messages.h"
#include "tool/pre_print_file.h"
#include "tool/pre_print_messages.h"
#include "tool/tool_texts.h"

namespace quon::tool {

namespace fs = std::filesystem;

namespace {

constexpr int kTwipsPerColumn = 128;
constexpr const char* kSerialFile = "Serial.Num";

// The file at `path`, or one whose name differs only in letter case.
std::optional<fs::path> existing(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    return findAnyCase(path.parent_path(), path.filename().string());
}

}  // namespace

std::string positionCaption(int twips) {
    // Negative positions count as column 1: 300 twips gives 300/128 = 2, plus 1, column 3; -50
    // becomes 0, column 1.
    return pre_print_text::kPositionStart + std::to_string(std::max(twips, 0) / kTwipsPerColumn + 1);
}

PrePrintTexts::PrePrintTexts(PrePrintDeps deps) : d_(std::move(deps)) {}

std::optional<fs::path> PrePrintTexts::componentFolder() {
    IBox* box = d_.box ? d_.box() : nullptr;
    const BoxFolders folders = boxFoldersOf(box, d_.currentFolder);
    // A missing box and an empty component folder both stop the choice before clear(), so the
    // editor keeps its earlier text.
    if (!box || folders.dllDir.empty()) {
        d_.prompter.message({header_text::kComponentUnusable, MsgIcon::Error, text::kTitle});
        return std::nullopt;
    }
    return folders.resolved(folders.dllDir);
}

void PrePrintTexts::clear() {
    text_.clear();
    textChanged_ = false;
}

bool PrePrintTexts::load(const fs::path& file) {
    auto bytes = readFile(file);
    if (!bytes) {
        d_.prompter.message({pre_print_text::kNotRead + bytes.error(), MsgIcon::Error, text::kTitle});
        return false;
    }
    // Loading marks the text unchanged, so exit asks nothing until the user edits again.
    text_ = editorTextOf(*bytes);
    textChanged_ = false;
    return true;
}

void PrePrintTexts::chooseGeneral() {
    const auto folder = componentFolder();
    if (!folder) return;
    // The editor is emptied before the lookup while textPath_ is kept, so a failed load leaves the
    // earlier path with an empty editor.
    clear();
    if (const auto file = findAnyCase(*folder, kGeneralTextName)) {
        if (load(*file)) textPath_ = *file;
        return;
    }
    const std::string question = std::string(pre_print_text::kNotProgrammed) + "\r" + pre_print_text::kEnterNow;
    if (d_.prompter.question({question, MsgIcon::None, pre_print_text::kNotProgrammedTitle}) != Answer::Ok) return;
    // Only the path is set; the file appears at the first save, which refuses an empty text, so
    // the user must type something first.
    textPath_ = *folder / kGeneralTextName;
}

std::optional<std::string> PrePrintTexts::deviceSerial(IBox& box) {
    std::int16_t err = 0;
    std::string reply;
    // Field 3 of the "a/" reply, as replyField counts, is taken as the serial; the reply is
    // Windows-1253 and is converted before it names a file.
    box.SendCommand_(d_.port, "a/", err, reply, false, "");
    if (err != 0) return std::nullopt;
    return win1253ToUtf8(replyField(reply, 3));
}

void PrePrintTexts::chooseDevice() {
    const auto folder = componentFolder();
    if (!folder) return;
    clear();
    std::string proposal;
    // The first line of Serial.Num in the current folder is proposed; a missing or empty file
    // proposes nothing.
    if (auto lines = readLines(d_.currentFolder / kSerialFile); lines && !lines->empty()) proposal = (*lines)[0];
    const std::string prompt =
        std::string(pre_print_text::kSerialPrompt1) + "\r\r\r" + pre_print_text::kSerialPrompt2;
    const std::optional<std::string> answer = d_.prompter.input({prompt, pre_print_text::kSerialTitle, proposal});

    std::optional<std::string> serial;
    // A typed answer wins; cancel or an empty answer falls back to asking the connected device,
    // when a box can be made.
    if (answer && !answer->empty()) {
        serial = *answer;
    } else if (IBox* box = d_.box ? d_.box() : nullptr) {
        serial = deviceSerial(*box);
    }
    const fs::path path = serial ? deviceTextPath(*folder, *serial) : fs::path();
    if (path.empty()) {
        // No serial number (the component has told why), or one that cannot
        // name a file in the folder: the earlier choice stays.
        if (serial) d_.prompter.message({pre_print_text::kBadSerial + *serial, MsgIcon::Error, text::kTitle});
        // clear() has already emptied the editor, so the earlier file is read again to restore it;
        // if it no longer exists the editor stays empty.
        if (const auto earlier = existing(textPath_)) load(*earlier);
        return;
    }
    // The path is set before the existence check so that a new text, accepted below, is saved
    // under this serial's name.
    textPath_ = path;
    if (const auto file = existing(path)) {
        // existing may return a name differing in letter case; it replaces the path so the save
        // writes that same file.
        if (load(*file)) textPath_ = *file;
        return;
    }
    const std::string question =
        pre_print_text::kNotProgrammedFor + *serial + "\r" + pre_print_text::kEnterNow;
    if (d_.prompter.question({question, MsgIcon::None, pre_print_text::kNotProgrammedTitle}) != Answer::Ok) {
        // Declining forgets the choice, so a later save reports that no text is chosen.
        textPath_.clear();
        return;
    }
    clear();
}

void PrePrintTexts::edited(std::string text) {
    text_ = std::move(text);
    textChanged_ = true;
}

bool PrePrintTexts::save() {
    if (textPath_.empty()) {
        d_.prompter.message({pre_print_text::kNoTextChosen, MsgIcon::Error, text::kTitle});
        // Refusals return true: nothing failed to be written, so exit lets the window close.
        return true;
    }
    if (text_.empty()) {
        d_.prompter.message({pre_print_text::kEmptyText, MsgIcon::Error, text::kTitle});
        return true;
    }
    // The stored text itself gains the final line end, so the editor holds what the file holds.
    text_ = withFinalLineEnd(std::move(text_));
    if (Status written = replaceFile(textPath_, fileBytesOf(text_)); !written) {
        d_.prompter.message({pre_print_text::kNotSaved + written.error(), MsgIcon::Error, text::kTitle});
        return false;
    }
    textChanged_ = false;
    return true;
}

void PrePrintTexts::remove() {
    const auto file = existing(textPath_);
    if (!file) {
        d_.prompter.message({pre_print_text::kCannotDelete, MsgIcon::Error, text::kTitle});
        return;
    }
    if (d_.prompter.question({pre_print_text::kDeleteQuestion, MsgIcon::None, text::kTitle, Answer::Cancel}) !=
        Answer::Ok)
        return;
    std::error_code ec;
    // A false result without an error code means the file was gone by the time of deletion; it is
    // reported with a fixed reason.
    if (!fs::remove(*file, ec) || ec) {
        const std::string why = ec ? ec.message() : std::string("δεν βρέθηκε");
        d_.prompter.message(
            {std::string(pre_print_text::kCannotDelete) + "\r" + file->string() + ": " + why, MsgIcon::Error, text::kTitle});
        return;
    }
    // clear() resets the editor and the changed flag, but textPath_ stays.
    syncFolder(file->parent_path());
    clear();
}

bool PrePrintTexts::exit() {
    if (!textChanged_) return true;
    const std::string question = std::string(pre_print_text::kExitQuestion1) + "\r" + pre_print_text::kExitQuestion2;
    // Declining closes the window and drops the edits.
    if (d_.prompter.question({question, MsgIcon::None, text::kTitle}) != Answer::Ok) return true;
    return save();
}

}  // namespace quon::tool
