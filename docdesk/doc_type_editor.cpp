/*
 * Holds the document types of one Documents.Dat in memory between load() and save(), with changed_
 * marking edits that are not yet written. Texts pass between the window's UTF-8 and the stored
 * Windows-1253 in shown(), refusal() and edit(). The record format, field limits and writing come
 * from doc_type_file, and every message goes through the prompter.
 */
#include "docdesk/doc_type_editor.h"

#include "common/codec.h"
#include "common/number_text.h"
#include "docdesk/doc_type_file.h"
#include "docdesk/docdesk_texts.h"

namespace quon::docdesk {

DocTypeEditor::DocTypeEditor(IPrompter& prompter, std::filesystem::path folder)
    : prompter_(prompter), file_(std::move(folder) / kDocumentsFileName) {}

void DocTypeEditor::tell(const std::string& text, MsgIcon icon) { prompter_.message({text, icon, text::kTitle}); }

void DocTypeEditor::load() {
    // Cleared first, so a file that cannot be read leaves an empty list rather than the previous
    // one.
    types_.clear();
    changed_ = false;
    auto list = readDocTypeFile(file_);
    if (!list) {
        tell(std::string(text::kReadFailed) + "\r\n" + file_.string() + "\r\n" + list.error(),
             MsgIcon::Error);
        return;
    }
    types_ = std::move(list->types);
    // Types beyond the limit are still loaded and shown, but save() refuses the list until enough
    // of them are removed.
    if (count() > kMaxDocTypes)
        tell(replaceAll(replaceAll(text::kNoEnd, "%1", std::to_string(count())), "%2", std::to_string(kMaxDocTypes)),
             MsgIcon::Warning);
    if (list->unreadRecords > 0)
        tell(replaceAll(text::kUnreadRecords, "%1", std::to_string(list->unreadRecords)), MsgIcon::Warning);
}

std::string DocTypeEditor::shown(int index, DocTypeField field) const {
    return win1253ToUtf8(fieldValue(type(index), field));
}

std::string DocTypeEditor::listLine(int index) const {
    const std::string key = shown(index, DocTypeField::KeyText);
    return std::to_string(index + 1) + ". " + (key.empty() ? std::string(text::kNoKeyText) : key);
}

std::string DocTypeEditor::refusal(DocTypeField field, std::string_view utf8) const {
    if (std::string lacking = firstLackingWin1253(utf8); !lacking.empty())
        return std::string("«") + text::fieldName(field) + "»: " + replaceAll(text::kLacking, "%1", lacking);
    const std::string bytes = utf8ToWin1253(utf8);
    // Converted bytes that are empty skip fieldFault, which is how an empty box passes here while
    // saving still refuses an empty key text or flag.
    return bytes.empty() ? std::string() : fieldFault(field, bytes);
}

bool DocTypeEditor::edit(int index, DocTypeField field, std::string_view utf8) {
    if (std::string why = refusal(field, utf8); !why.empty()) {
        tell(why, MsgIcon::Warning);
        return false;
    }
    const std::string bytes = utf8ToWin1253(utf8);
    DocumentType& edited = types_.at(static_cast<std::size_t>(index));
    // An unchanged value leaves changed_ as it was, so retyping the same text brings no question
    // at close.
    if (fieldValue(edited, field) == bytes) return true;
    setFieldValue(edited, field, bytes);
    changed_ = true;
    return true;
}

int DocTypeEditor::add() {
    // The other fields stay empty, so saving refuses the new type until it has a key text.
    DocumentType fresh;
    fresh.copyCount = "0";
    fresh.reprintFlag = '0';
    fresh.thirdFlag = '0';
    types_.push_back(std::move(fresh));
    changed_ = true;
    return count() - 1;
}

void DocTypeEditor::remove(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= count()) return;
    types_.erase(types_.begin() + index);
    changed_ = true;
}

bool DocTypeEditor::save() {
    Status written = writeDocTypeFile(file_, types_);
    if (!written) {
        tell(std::string(text::kSaveFailed) + "\r\n" + written.error(), MsgIcon::Error);
        return false;
    }
    changed_ = false;
    tell(text::kSaved, MsgIcon::Information);
    return true;
}

bool DocTypeEditor::close() {
    if (!changed_) return true;
    const std::string question = std::string(text::kCloseQuestion1) + "\r\n" + text::kCloseQuestion2;
    // Nobody at the screen: the file is left as it was rather than written unseen.
    if (prompter_.question({question, MsgIcon::Question, text::kTitle, Answer::Ok, Answer::Cancel}) != Answer::Ok)
        return true;
    return save();
}

}  // namespace quon::docdesk
