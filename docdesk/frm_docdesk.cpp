/*
 * Builds the docdesk dialog and keeps it in step with a DocTypeEditor, which holds the types,
 * checks each value, and reads, saves and closes the file. The constructor lays out the type list,
 * one line edit per field and the four buttons, then loads the editor and selects the first type.
 * Selecting a row fills the boxes through showSelected. Typing in a box goes to the editor at
 * once, and a refused value is put back to the stored one. showing_ marks the moments when the
 * boxes are filled from the editor, so those changes are not taken as edits.
 */
#include "docdesk/frm_docdesk.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "docdesk/docdesk_texts.h"

namespace quon::docdesk {

namespace {

// Passes the byte count, so the whole string is converted, even past a zero byte.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
QString qt(const char* utf8) { return QString::fromUtf8(utf8); }

// The object names of the field boxes, in DocTypeField order; fieldBoxName indexes this array by
// the enum value.
constexpr std::array<const char*, kDocTypeFieldCount> kBoxNames{{
    "keyText", "copyCount", "reprintFlag", "thirdFlag", "copyText1", "copyText2", "copyText3", "copyText4",
    "copyText5", "secondKeyText", "thirdKeyText", "replacementText", "copyMarker",
}};

QPushButton* button(QWidget* parent, const char* name, QStyle::StandardPixmap picture, const char* caption) {
    auto* b = new QPushButton(parent->style()->standardIcon(picture), qt(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter in a field box does not press Add, Delete or Save.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QString fieldBoxName(DocTypeField field) { return QString::fromLatin1(kBoxNames[static_cast<std::size_t>(field)]); }

FrmDocDesk::FrmDocDesk(IPrompter& prompter, std::filesystem::path folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      editor_(prompter, std::move(folder)) {
    setObjectName(QStringLiteral("FrmDocDesk"));
    setWindowTitle(qt(text::kTitle));

    auto* listCaption = new QLabel(qt(text::kListCaption), this);
    QFont bold = listCaption->font();
    bold.setBold(true);
    listCaption->setFont(bold);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("typeList"));
    list_->setMinimumWidth(220);
    auto* left = new QVBoxLayout;
    left->addWidget(listCaption);
    left->addWidget(list_);

    auto* fields = new QFormLayout;
    for (std::size_t i = 0; i < kDocTypeFieldCount; ++i) {
        const DocTypeField field = docTypeField(i);
        auto* box = new QLineEdit(this);
        box->setObjectName(fieldBoxName(field));
        const bool oneDigit = spanOf(field).width == 1;
        // No maximum length: a longer text is refused with a message, never cut.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('W')) * (oneDigit ? 3 : 40));
        if (oneDigit) box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 4);
        boxes_[i] = box;
        fields->addRow(qt(text::fieldName(field)), box);
        // Whatever put the text there, the keyboard or an assistive
        // technology (a screen reader, voice control) through setText: what
        // the box shows is what is kept.
        connect(box, &QLineEdit::textChanged, this, [this, field, box](const QString& typed) {
            // Runs on every text change, including those made by setText here and in showSelected;
            // showing_ or having no selection makes it return at once.
            const int index = selected();
            if (showing_ || index < 0) return;
            const std::string utf8 = typed.toStdString();
            if (!editor_.refusal(field, utf8).empty()) {
                // The box goes back to what is stored before the message says why.
                const int cursor = box->cursorPosition();
                showing_ = true;
                box->setText(q(editor_.shown(index, field)));
                showing_ = false;
                box->setCursorPosition(std::max(0, cursor - 1));
            }
            // Only an accepted edit goes on. A new key text also renews that type's line in the
            // list.
            if (!editor_.edit(index, field, utf8)) return;
            if (field == DocTypeField::KeyText) list_->item(index)->setText(q(editor_.listLine(index)));
        });
    }
    auto* editor = new QGroupBox(qt(text::kEditorCaption), this);
    editor->setLayout(fields);

    auto* add = button(this, "addType", QStyle::SP_FileDialogNewFolder, text::kAdd);
    delete_ = button(this, "deleteType", QStyle::SP_TrashIcon, text::kDelete);
    auto* save = button(this, "save", QStyle::SP_DialogSaveButton, text::kSave);
    auto* exit = button(this, "cmDexit", QStyle::SP_DialogCloseButton, text::kExit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(delete_);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* panes = new QHBoxLayout;
    panes->addLayout(left);
    panes->addWidget(editor, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    connect(add, &QPushButton::clicked, this, [this] {
        // The index that editor_.add returns becomes the selection, and focus goes to the first
        // box, the key text.
        showList(editor_.add());
        boxes_[0]->setFocus();
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        const int index = selected();
        if (index < 0) return;
        editor_.remove(index);
        // Keeps the same row, or the new last row when the last one was deleted; deleting the only
        // type gives -1, so nothing is selected.
        showList(std::min(index, editor_.count() - 1));
    });
    connect(save, &QPushButton::clicked, this, [this] { editor_.save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // Loads only after every connection is made; an empty list starts with nothing selected and
    // the boxes disabled.
    editor_.load();
    showList(editor_.count() > 0 ? 0 : -1);
}

int FrmDocDesk::selected() const { return list_->currentRow(); }

void FrmDocDesk::showList(int selectedIndex) {
    {
        // Signals stay blocked while the list is rebuilt, so clear and setCurrentRow do not run
        // showSelected at each step; it runs once afterwards.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (int n = 0; n < editor_.count(); ++n) list_->addItem(q(editor_.listLine(n)));
        list_->setCurrentRow(selectedIndex);
    }
    showSelected();
}

void FrmDocDesk::showSelected() {
    const int index = selected();
    showing_ = true;
    for (std::size_t i = 0; i < kDocTypeFieldCount; ++i) {
        boxes_[i]->setEnabled(index >= 0);
        boxes_[i]->setText(index >= 0 ? q(editor_.shown(index, docTypeField(i))) : QString());
    }
    showing_ = false;
    delete_->setEnabled(index >= 0);
}

void FrmDocDesk::reject() {
    // The dialog closes only when editor_.close() returns true; otherwise it stays open.
    if (editor_.close()) QDialog::reject();
}

}  // namespace quon::docdesk
