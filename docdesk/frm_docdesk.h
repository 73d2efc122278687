#pragma once
// The docdesk window: the list of document types on the left, the fields of
// the selected one on the right, and Add, Delete, Save and Exit. Its work is
// in DocTypeEditor; the window shows it. The controls are found by their
// object names: typeList, one box per field (keyText, copyCount, reprintFlag,
// thirdFlag, copyText1-5, secondKeyText, thirdKeyText, replacementText,
// copyMarker), addType, deleteType, save, cmDexit.

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "docdesk/doc_type_editor.h"

namespace quon::docdesk {

// The object name of a field's box.
QString fieldBoxName(DocTypeField field);

class FrmDocDesk final : public QDialog {
public:
    FrmDocDesk(IPrompter& prompter, std::filesystem::path folder, QWidget* parent = nullptr);

    const DocTypeEditor& editor() const { return editor_; }
    QLineEdit* box(DocTypeField field) const { return boxes_[static_cast<std::size_t>(field)]; }

    // Exit, Esc and the close box: unsaved edits are offered to save; the
    // window stays when that saving failed.
    void reject() override;

private:
    void showList(int selected);
    void showSelected();
    int selected() const;

    DocTypeEditor editor_;
    QListWidget* list_ = nullptr;
    std::array<QLineEdit*, kDocTypeFieldCount> boxes_{};
    QPushButton* delete_ = nullptr;
    bool showing_ = false;  // the boxes are being set from the editor: no edit
};

}  // namespace quon::docdesk
