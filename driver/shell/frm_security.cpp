/*
 * Builds the security dialog and links its controls to a SecuritySettings object that does the
 * storing. Each password row has two boxes; every change in either asks
 * SecuritySettings::mayChange whether to enable that row's change button, and a click stores the
 * first box's text for the row. Window options fill the checkboxes at construction only when
 * loadOptions succeeds, and the save button collects them back through optionsShown. Every paired
 * control is built in a loop of two, so index i means the same row or window throughout.
 */
#include "driver/shell/frm_security.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "common/wipe.h"
#include "driver/shell/security_texts.h"

namespace quon {

namespace {
QString q(const char* utf8) { return QString::fromUtf8(utf8); }
// toStdString yields the text as UTF-8.
std::string utf8(const QString& text) { return text.toStdString(); }

template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}
// Builds names such as "txtPass(1)" from "txtPass" and 1.
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }
}  // namespace

FrmSecurity::FrmSecurity(SecuritySettingsDeps deps, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      settings_(std::move(deps)) {
    setObjectName(QStringLiteral("frmSecurity"));
    setWindowTitle(q(security_text::kSecurityTitle));
    buildControls();

    SecurityOptionControls shown;
    // If loading fails, the controls keep what buildControls gave them: checkboxes unchecked and
    // both positions "0".
    if (settings_.loadOptions(shown)) showOptions(shown);
}

void FrmSecurity::buildControls() {
    auto* passwords = new QGroupBox(q(security_text::kPasswordsGroup), this);
    auto* grid = new QGridLayout(passwords);
    for (int i = 0; i < 2; ++i) {
        txtPass_[i] = named(new QLineEdit(q(security_text::kUntyped), passwords), indexed("txtPass", i));
        txtPass1_[i] = named(new QLineEdit(q(security_text::kUntyped), passwords), indexed("txtPass1", i));
        cmdPassChange_[i] = named(new QPushButton(q(security_text::kChange), passwords), indexed("cmdPassChange", i));
        // Starts disabled because the textChanged connections are made after the initial text is
        // set, so passwordTyped has not yet run for this row.
        cmdPassChange_[i]->setEnabled(false);
        cmdPassChange_[i]->setAutoDefault(false);
        for (QLineEdit* edit : {txtPass_[i], txtPass1_[i]}) {
            // The cast is needed because setMaxLength takes an int.
            edit->setMaxLength(static_cast<int>(kPasswordMaxCharacters));
            // Typed twice instead of shown: a password is never on the screen.
            edit->setEchoMode(QLineEdit::Password);
            // Each password box reports to this dialog's eventFilter, which selects its text when
            // the box gets focus.
            edit->installEventFilter(this);
            // i is captured by value, so each box re-checks only its own row.
            connect(edit, &QLineEdit::textChanged, this, [this, i] { passwordTyped(i); });
        }
        connect(cmdPassChange_[i], &QPushButton::clicked, this, [this, i] { passChangeClicked(i); });
        grid->addWidget(new QLabel(q(security_text::kPasswordLabels[i]), passwords), 2 * i, 0);
        grid->addWidget(txtPass_[i], 2 * i, 1);
        grid->addWidget(new QLabel(q(security_text::kVerify), passwords), 2 * i + 1, 0);
        grid->addWidget(txtPass1_[i], 2 * i + 1, 1);
        // The change button spans both grid rows of its pair, 2i and 2i+1.
        grid->addWidget(cmdPassChange_[i], 2 * i, 2, 2, 1);
    }

    auto* closeBoxes = new QGroupBox(q(security_text::kCloseBoxGroup), this);
    auto* closeLayout = new QVBoxLayout(closeBoxes);
    auto* onTop = new QGroupBox(q(security_text::kOnTopGroup), this);
    auto* onTopLayout = new QVBoxLayout(onTop);
    auto* minimise = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        chkTerminate_[i] = named(new QCheckBox(q(security_text::kNoCloseBox[i]), closeBoxes),
                                 indexed("chkTerminate", i));
        closeLayout->addWidget(chkTerminate_[i]);
        chkOnTop_[i] = named(new QCheckBox(q(security_text::kOnTop[i]), onTop), indexed("chkOnTop", i));
        onTopLayout->addWidget(chkOnTop_[i]);
        // The minimise boxes sit in a plain layout below the groups rather than inside a group
        // box.
        chkMin_[i] = named(new QCheckBox(q(security_text::kNoMinimise[i]), this), indexed("chkMin", i));
        minimise->addWidget(chkMin_[i]);
    }

    auto* position = new QGroupBox(q(security_text::kPositionGroup), this);
    auto* positionLayout = new QGridLayout(position);
    chkshowPos_[0] = named(new QCheckBox(q(security_text::kPositionLast), position), indexed("chkshowPos", 0));
    chkshowPos_[1] = named(new QCheckBox(q(security_text::kPositionXY), position), indexed("chkshowPos", 1));
    // The "last position" box spans the four columns used in row 1 by the x and y labels and their
    // boxes.
    positionLayout->addWidget(chkshowPos_[0], 0, 0, 1, 4);
    positionLayout->addWidget(chkshowPos_[1], 1, 0);
    const char* axes[] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
        // The position is kept as text; it is passed to SecuritySettings as typed.
        txtShowPos_[i] = named(new QLineEdit(QStringLiteral("0"), position), indexed("txtShowPos", i));
        txtShowPos_[i]->setMaximumWidth(70);
        positionLayout->addWidget(new QLabel(QLatin1String(axes[i]), position), 1, 1 + 2 * i);
        positionLayout->addWidget(txtShowPos_[i], 1, 2 + 2 * i);
    }

    auto* drawing = new QGroupBox(q(security_text::kDrawingGroup), this);
    auto* drawingLayout = new QVBoxLayout(drawing);
    chkUseFMP_ = named(new QCheckBox(q(security_text::kUseDrawing), drawing), QStringLiteral("chkUseFMP"));
    drawingLayout->addWidget(chkUseFMP_);

    // The buttons show only an icon; their tooltips carry the text.
    save_ = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this),
                  QStringLiteral("save"));
    save_->setToolTip(q(security_text::kSaveTip));
    save_->setDefault(true);
    cmDexit_ = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this),
                     QStringLiteral("cmDexit"));
    cmDexit_->setToolTip(q(security_text::kExitTip));
    cmDexit_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { saveClicked(); });
    // Exit goes through reject and stores nothing, so option changes not yet saved are dropped.
    connect(cmDexit_, &QPushButton::clicked, this, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cmDexit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(passwords);
    layout->addWidget(closeBoxes);
    layout->addWidget(onTop);
    layout->addWidget(position);
    layout->addWidget(drawing);
    layout->addLayout(minimise);
    layout->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// showOptions and optionsShown mirror each other field by field and index by index.
void FrmSecurity::showOptions(const SecurityOptionControls& c) {
    for (int i = 0; i < 2; ++i) {
        chkTerminate_[i]->setChecked(c.chkTerminate[i]);
        chkMin_[i]->setChecked(c.chkMin[i]);
        chkOnTop_[i]->setChecked(c.chkOnTop[i]);
        chkshowPos_[i]->setChecked(c.chkshowPos[i]);
        txtShowPos_[i]->setText(QString::fromStdString(c.txtShowPos[i]));
    }
    chkUseFMP_->setChecked(c.chkUseFMP);
}

SecurityOptionControls FrmSecurity::optionsShown() const {
    SecurityOptionControls c;
    for (int i = 0; i < 2; ++i) {
        c.chkTerminate[i] = chkTerminate_[i]->isChecked();
        c.chkMin[i] = chkMin_[i]->isChecked();
        c.chkOnTop[i] = chkOnTop_[i]->isChecked();
        c.chkshowPos[i] = chkshowPos_[i]->isChecked();
        c.txtShowPos[i] = utf8(txtShowPos_[i]->text());
    }
    c.chkUseFMP = chkUseFMP_->isChecked();
    return c;
}

void FrmSecurity::passwordTyped(int row) {
    // Both boxes of the row are read on every keystroke in either box.
    cmdPassChange_[row]->setEnabled(
        SecuritySettings::mayChange(utf8(txtPass_[row]->text()), utf8(txtPass1_[row]->text())));
}

void FrmSecurity::passChangeClicked(int row) {
    // Only the first box is read, since in the window the button is enabled only while mayChange
    // accepts the pair; the copy is wiped after storing.
    std::string password = utf8(txtPass_[row]->text());
    settings_.changePassword(row, password);
    wipe(password);
}

// Stores only the window options; each password is stored by its own change button.
void FrmSecurity::saveClicked() { settings_.saveOptions(optionsShown()); }

bool FrmSecurity::event(QEvent* e) {
    // The top-left corner at the owner's top-right corner.
    if (e->type() == QEvent::WindowActivate && ownerform) {
        const QRect owner = ownerform->frameGeometry();
        // Unlike the login window, the top edge here also follows the owner's top.
        move(owner.x() + owner.width(), owner.y());
    }
    return QDialog::event(e);
}

bool FrmSecurity::eventFilter(QObject* watched, QEvent* e) {
    // Entering a password box selects all of it, so that typing replaces "[]".
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    return QDialog::eventFilter(watched, e);
}

void runSecurityWindow(SecuritySettingsDeps deps, QWidget* mainWindow) {
    // mainWindow is both the Qt parent and the owner the window is placed beside.
    FrmSecurity window(std::move(deps), mainWindow);
    window.ownerform = mainWindow;
    window.exec();
}

}  // namespace quon
