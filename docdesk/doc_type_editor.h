#pragma once
// The work of the docdesk window without its controls: the types of
// Documents.Dat as the window shows them (texts in UTF-8, stored in
// Windows-1253), the user's edits, adding and deleting types, saving, and the
// question when unsaved edits would be lost. The window hands it every edit
// and shows its state after each action.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompter.h"
#include "common/settings/document_type_record.h"

namespace quon::docdesk {

class DocTypeEditor {
public:
    // Works on `folder`/Documents.Dat; nothing is read until load().
    DocTypeEditor(IPrompter& prompter, std::filesystem::path folder);

    const std::filesystem::path& file() const { return file_; }

    // Reads the file; what cannot be read, or is past the list's end, is told.
    void load();

    int count() const { return static_cast<int>(types_.size()); }
    const DocumentType& type(int index) const { return types_.at(static_cast<std::size_t>(index)); }
    // A field as its box shows it (UTF-8); types counted from 0.
    std::string shown(int index, DocTypeField field) const;
    // The type's line in the list: its number and key text.
    std::string listLine(int index) const;

    // The user changed a box. A character Windows-1253 lacks, a text longer
    // than its field or a flag that is not a digit is refused with a message
    // (false), and the box is to show the stored value again. An empty box is
    // taken while typing; saving refuses an empty key text or flag.
    bool edit(int index, DocTypeField field, std::string_view utf8);
    // Why edit() would refuse `utf8`, as its message; empty when it would take it.
    std::string refusal(DocTypeField field, std::string_view utf8) const;

    // A new type at the end (no copies, both flags "0"); its index.
    int add();
    void remove(int index);

    // Writes the file whole. False, with the reason told and the edits kept,
    // when a type does not fit the file or the file cannot be written.
    bool save();

    // The window is closing: unsaved edits are offered to save. False when
    // the user chose to save and saving failed, so that the window stays.
    bool close();

    bool changed() const { return changed_; }

private:
    void tell(const std::string& text, MsgIcon icon);

    IPrompter& prompter_;
    std::filesystem::path file_;
    std::vector<DocumentType> types_;
    bool changed_ = false;
};

}  // namespace quon::docdesk
