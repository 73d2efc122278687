/*
 * Edits the driver's Param.ini values in one dialog: the left half maps checkboxes, text boxes and
 * radio buttons onto DriverParams fields, and the right half is a LayoutGrid whose lists come back
 * through listsChanged. Values pass through ParamEditor: loadControls() fills the controls from
 * editor_.load(), and save() checks the number boxes, builds the values with fromControls() and
 * hands them to editor_.save(). Texts are converted between Param.ini's Windows-1253 bytes and the
 * controls' Unicode on the way in and out. A save ends with the window closing and the connection
 * refreshed after pending events. The window opens either modal on the stack or non-modal,
 * deleting itself when closed.
 */
#include "driver/params/frm_param.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/qt/typing_limit.h"
#include "driver/params/param_texts.h"

namespace quon {
namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }
// Param.ini's values are Windows-1253 bytes; the controls show Unicode.
QString shown(const std::string& bytes) { return QString::fromStdString(win1253ToUtf8(bytes)); }
// The inverse of shown(): control text goes back to Windows-1253 bytes before it reaches
// DriverParams.
std::string stored(const QString& text) { return utf8ToWin1253(text.toStdString()); }

// Returns the widget, so creating and naming a control fit in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent) {
    return named(new QCheckBox(q(caption), parent), name);
}

// Blank, or digits only: what Param.ini's reader takes as a number.
bool readableNumber(const QString& text) {
    const QString t = text.trimmed();
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

}  // namespace

// editor_ is built by a lambda invoked on a copy of `deps`, so buildControls() below still sees
// the caller's unchanged deps.
FrmParam::FrmParam(ParamEditorDeps deps, IPrinterSystem& printers, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      editor_([this](ParamEditorDeps d) {
          // A save closes this window; the main window refreshes its connection
          // once the events waiting by then have run, this window's closing too
          // (which may delete it, so the refresh keeps its own copy of all it needs).
          d.refreshConnection = [this, outer = std::move(d.refreshConnection)](const std::string& port) {
              close();
              // The timer hangs on qApp rather than on this window, and captures `outer` and
              // `port` by value, so the refresh still runs after the window is deleted.
              if (outer) QTimer::singleShot(0, qApp, [outer, port] { outer(port); });
          };
          return d;
      }(deps)) {
    setObjectName(QStringLiteral("FrmParam"));
    setWindowTitle(q(param_text::kTitle));
    buildControls(printers, deps);
    loadControls();
    // Must follow buildControls(), which creates the layout; the window then takes the layout's
    // size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* FrmParam::buildLeftHalf() {
    auto* left = new QWidget(this);
    auto* form = new QVBoxLayout(left);
    form->setContentsMargins(0, 0, 0, 0);

    comList_ = named(new QComboBox(left), "comList");
    comList_->setEditable(true);
    comList_->addItems({QStringLiteral("com1"), QStringLiteral("com2"), QStringLiteral("com3"), QStringLiteral("com4")});
    comList_->setToolTip(QString::fromUtf8("Διπλό κλικ: αναζήτηση του Μηχανισμού ΕΑΦΔΣΣ στην Θύρα"));
    // The filter is on the combo's line edit because that widget receives the double-click that
    // starts probePort().
    comList_->lineEdit()->installEventFilter(this);
    auto* portRow = new QFormLayout;
    portRow->addRow(q(param_text::kPortCaption), comList_);
    form->addLayout(portRow);

    supErr_ = checkBox("SupErr", param_text::kSupErrCaption, left);
    dos_ = checkBox("Dos_", param_text::kDosCaption, left);
    elot_ = checkBox("Elot_", param_text::kElotCaption, left);
    cnv2437_ = checkBox("Cnv2437", param_text::kCnv2437Caption, left);
    abortJobOnError_ = checkBox("AbortJobOnError", param_text::kAbortJobOnErrorCaption, left);
    getLogo_ = checkBox("GetLogo", param_text::kGetLogoCaption, left);
    chkAuto_ = checkBox("ChkAuto", param_text::kChkAutoCaption, left);
    usePR_ = checkBox("UsePR", param_text::kUsePRCaption, left);
    for (QCheckBox* box : {supErr_, dos_, elot_, cnv2437_, abortJobOnError_, getLogo_, chkAuto_, usePR_})
        form->addWidget(box);

    // Kept and written back as read; nothing in the driver depends on it.
    fileNameSuffix_ = named(new QLineEdit(left), "FileNameSuffix");
    auto* suffixCaption = new QLabel(q(param_text::kFileNameSuffixCaption), left);
    fileNameSuffix_->hide();
    suffixCaption->hide();

    auto* chars = new QHBoxLayout;
    signSt_ = named(new QLineEdit(left), "SignSt");
    signEnd_ = named(new QLineEdit(left), "SignEnd");
    for (QLineEdit* code : {signSt_, signEnd_}) {
        limitTyping(*code, 2);
        code->setFixedWidth(40);
    }
    chars->addWidget(new QLabel(q(param_text::kSignCharsCaption), left));
    chars->addWidget(new QLabel(q(param_text::kSignStCaption), left));
    chars->addWidget(signSt_);
    chars->addWidget(new QLabel(q(param_text::kSignEndCaption), left));
    chars->addWidget(signEnd_);
    chars->addStretch();
    form->addLayout(chars);

    auto* texts = new QFormLayout;
    idTxt_ = named(new QLineEdit(left), "IdTxt");
    // A fixed mark next to the identity text; disabled, so it is shown but cannot be edited.
    text2_ = named(new QLineEdit(q(param_text::kIdentityMark), left), "Text2");
    text2_->setEnabled(false);
    text2_->setFixedWidth(50);
    auto* identity = new QHBoxLayout;
    identity->addWidget(idTxt_);
    identity->addWidget(text2_);
    texts->addRow(q(param_text::kIdTxtCaption), identity);
    txtSeperator_ = named(new QLineEdit(left), "TxtSeperator");
    txtSeperatorCaption_ = new QLabel(q(param_text::kTxtSeperatorCaption), left);
    texts->addRow(txtSeperatorCaption_, txtSeperator_);
    txtSignFlag_ = named(new QLineEdit(left), "TxtSignFlag");
    txtSignFlagCaption_ = new QLabel(q(param_text::kTxtSignFlagCaption), left);
    texts->addRow(txtSignFlagCaption_, txtSignFlag_);
    rootBox_ = named(new QLineEdit(left), "RootBox");
    texts->addRow(q(param_text::kRootBoxCaption), rootBox_);
    form->addLayout(texts);

    auto* lines = named(new QGroupBox(q(param_text::kSignLinesCaption), left), "SignLines");
    auto* linesRow = new QHBoxLayout(lines);
    auto* group = new QButtonGroup(lines);
    const char* lineCaptions[3] = {param_text::kOneLine, param_text::kTwoLines, param_text::kFourLines};
    for (int i = 0; i < 3; ++i) {
        option1_[i] = named(new QRadioButton(q(lineCaptions[i]), lines), "Option1");
        // Button ids 0 to 2 are the SignLinesMode values that loadControls() and fromControls()
        // map to and from.
        group->addButton(option1_[i], i);
        linesRow->addWidget(option1_[i]);
    }
    option1_[0]->setChecked(true);
    form->addWidget(lines);

    auto* backup = new QGroupBox(left);
    auto* backupForm = new QVBoxLayout(backup);
    backupPath_ = named(new QLineEdit(backup), "BackupPath");
    auto* pathRow = new QFormLayout;
    pathRow->addRow(q(param_text::kBackupPathCaption), backupPath_);
    backupForm->addLayout(pathRow);
    backupCreateWZ_ = checkBox("BackupCreateWZ", param_text::kBackupCreateWZCaption, backup);
    backupCreateDel_ = checkBox("BackupCreateDel", param_text::kBackupCreateDelCaption, backup);
    backupForm->addWidget(backupCreateWZ_);
    backupForm->addWidget(backupCreateDel_);
    form->addWidget(backup);

    auto* ftp = new QHBoxLayout;
    ftpUse_ = checkBox("FtpUse", param_text::kFtpUseCaption, left);
    ftpIntervalCaption_ = new QLabel(q(param_text::kFtpIntervalCaption), left);
    ftpInterval_ = named(new QLineEdit(left), "FtpInterval");
    limitTyping(*ftpInterval_, 2);
    ftpInterval_->setFixedWidth(40);
    ftp->addWidget(ftpUse_);
    ftp->addStretch();
    ftp->addWidget(ftpIntervalCaption_);
    ftp->addWidget(ftpInterval_);
    form->addLayout(ftp);

    cmdEScSeq_ = named(new QPushButton(q(param_text::kEscSeqCaption), left), "CmdEScSeq");
    save_ = named(new QPushButton(QString::fromUtf8("Αποθήκευση"), left), "save");
    save_->setToolTip(q(param_text::kSaveTip));
    // As the default button, Enter anywhere in the dialog saves.
    save_->setDefault(true);
    cmDexit_ = named(new QPushButton(QString::fromUtf8("Έξοδος"), left), "cmDexit");
    cmDexit_->setToolTip(q(param_text::kExitTip));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdEScSeq_);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cmDexit_);
    form->addStretch();
    form->addLayout(buttons);
    return left;
}

void FrmParam::buildControls(IPrinterSystem& printers, const ParamEditorDeps& deps) {
    auto* halves = new QHBoxLayout(this);
    halves->addWidget(buildLeftHalf());
    grid_ = named(new LayoutGrid({deps.prompter, printers, deps.appFolder, {}, {}}, this), "LayoutGrid");
    halves->addWidget(grid_, 0, Qt::AlignTop);
    // The grid reports its two lists here; they are kept in fileIn_ and outPrnNet_, which
    // fromControls() writes back.
    grid_->listsChanged = [this](const std::string& fileIn, const std::string& outPrnNet) {
        setFileIn(fileIn);
        setOutPrnNet(outPrnNet);
    };

    // Captions turn red while their control has the focus; some boxes select their text on entry.
    for (QCheckBox* box : {supErr_, dos_, elot_, cnv2437_, abortJobOnError_, getLogo_, chkAuto_, usePR_,
                           backupCreateWZ_, backupCreateDel_, ftpUse_})
        captions_[box] = box;
    captions_[txtSeperator_] = txtSeperatorCaption_;
    captions_[txtSignFlag_] = txtSignFlagCaption_;
    captions_[ftpInterval_] = ftpIntervalCaption_;
    // true selects the first two characters on entry, false the whole text.
    for (QLineEdit* edit : {signSt_, signEnd_, ftpInterval_}) selectFirstTwo_[edit] = true;
    for (QLineEdit* edit : {idTxt_, rootBox_, backupPath_, txtSignFlag_, txtSeperator_}) selectFirstTwo_[edit] = false;
    for (const auto& [control, caption] : captions_) control->installEventFilter(this);
    for (const auto& [edit, firstTwo] : selectFirstTwo_) edit->installEventFilter(this);

    // Checking Cnv2437 also checks Dos_; unchecking it leaves Dos_ as it is.
    connect(cnv2437_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) dos_->setChecked(true);
    });
    // The device files may be deleted after a backup only when the backup comes with the Z report.
    for (QCheckBox* box : {backupCreateWZ_, backupCreateDel_})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (!backupCreateWZ_->isChecked()) backupCreateDel_->setChecked(false);
        });
    connect(cmdEScSeq_, &QPushButton::clicked, this, [this] { editor_.openSpecialCharacters(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(cmDexit_, &QPushButton::clicked, this, [this] { close(); });
}

QWidget* FrmParam::captionOf(QWidget* control) const {
    auto found = captions_.find(control);
    return found == captions_.end() ? nullptr : found->second;
}

bool FrmParam::eventFilter(QObject* watched, QEvent* event) {
    if (watched == comList_->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        probePort();
        // The double-click is consumed, so the line edit does not also select a word.
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        // A FocusOut turns the caption back to black, so only the control with the focus shows
        // red.
        if (QWidget* caption = captionOf(widget))
            caption->setStyleSheet(in ? QStringLiteral("color: red") : QStringLiteral("color: black"));
        auto select = selectFirstTwo_.find(widget);
        if (in && select != selectFirstTwo_.end()) {
            auto* edit = static_cast<QLineEdit*>(widget);
            const bool firstTwo = select->second;
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, edit, [edit, firstTwo] {
                if (firstTwo) edit->setSelection(0, 2);
                else
                    edit->selectAll();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmParam::setFileIn(const std::string& fileIn) {
    fileIn_ = fileIn;
    // ParamEditor decides from FileIn whether the FTP controls apply; the boxes keep their values
    // while disabled.
    const bool ftp = ParamEditor::ftpControlsEnabled(fileIn);
    ftpIntervalCaption_->setEnabled(ftp);
    ftpInterval_->setEnabled(ftp);
    ftpUse_->setEnabled(ftp);
}

void FrmParam::loadControls() {
    loaded_ = editor_.load();
    const DriverParams& p = loaded_.params;
    comList_->setEditText(shown(p.PortAsTyped));
    supErr_->setChecked(p.SupressError_);
    dos_->setChecked(p.Dos_);
    abortJobOnError_->setChecked(p.AbortJobOnError_);
    fileNameSuffix_->setText(shown(trim(p.FileNameSuffix_)));
    getLogo_->setChecked(p.GetLogo_);
    chkAuto_->setChecked(p.Autostart_);
    elot_->setChecked(p.Elot_);
    signSt_->setText(QString::number(p.SignStCh_));
    signEnd_->setText(QString::number(p.SignEndCh_));
    usePR_->setChecked(p.UsePr_);
    idTxt_->setText(shown(p.IdTxt_));
    txtSeperator_->setText(shown(p.TxtSeperator_));
    {
        // Loading is not a click: Dos_ keeps what the file says.
        const QSignalBlocker quiet(cnv2437_);
        cnv2437_->setChecked(p.Cnv2437_);
    }
    backupPath_->setText(shown(p.BackupPath_));
    backupCreateWZ_->setChecked(p.BackupCreateWZ_);
    backupCreateDel_->setChecked(p.BackupCreateDel_);
    txtSignFlag_->setText(shown(p.SignFlag_));
    // A mode outside 0 to 2 shows as the first option: 5 checks option1_[0].
    const int lines = p.SignLinesMode >= 0 && p.SignLinesMode <= 2 ? p.SignLinesMode : 0;
    option1_[lines]->setChecked(true);
    ftpUse_->setChecked(p.FtpUse_);
    ftpInterval_->setText(shown(p.FtpIntervalAsTyped));
    setFileIn(p.FileIn);
    setOutPrnNet(p.OutPrnNet_);
    if (!loaded_.paramsRead) return;  // loading stops where Param.ini could not be read
    grid_->fill(p.FileIn, p.OutPrnNet_);
    rootBox_->setText(QString::fromStdString(loaded_.rootBox));
}

ParamWindowValues FrmParam::fromControls() const {
    // The copy of loaded_ keeps every value no control shows, so saving writes it back unchanged.
    ParamWindowValues v = loaded_;
    DriverParams& p = v.params;
    p.PortAsTyped = stored(comList_->currentText());
    p.FileIn = fileIn_;
    p.SupressError_ = supErr_->isChecked();
    p.Dos_ = dos_->isChecked();
    p.AbortJobOnError_ = abortJobOnError_->isChecked();
    p.FileNameSuffix_ = stored(fileNameSuffix_->text());
    p.GetLogo_ = getLogo_->isChecked();
    p.Autostart_ = chkAuto_->isChecked();
    p.Elot_ = elot_->isChecked();
    // Blank text converts to 0; numbersReadable() has already ruled out anything but digits.
    p.SignStCh_ = signSt_->text().trimmed().toInt();
    p.SignEndCh_ = signEnd_->text().trimmed().toInt();
    p.OutPrnNet_ = outPrnNet_;
    p.UsePr_ = usePR_->isChecked();
    p.IdTxt_ = stored(idTxt_->text());
    p.TxtSeperator_ = stored(txtSeperator_->text());
    p.Cnv2437_ = cnv2437_->isChecked();
    p.BackupPath_ = stored(backupPath_->text());
    p.BackupCreateWZ_ = backupCreateWZ_->isChecked();
    p.BackupCreateDel_ = backupCreateDel_->isChecked();
    p.SignFlag_ = stored(txtSignFlag_->text());
    // The highest checked option wins, matching the button ids 0 to 2.
    p.SignLinesMode = option1_[2]->isChecked() ? 2 : option1_[1]->isChecked() ? 1 : 0;
    p.FtpUse_ = ftpUse_->isChecked();
    // The typed interval goes through setFtpInterval rather than a plain assignment.
    p.setFtpInterval(stored(ftpInterval_->text()));
    v.rootBox = rootBox_->text().toStdString();
    return v;
}

bool FrmParam::numbersReadable() const {
    struct Field {
        const QLineEdit* box;
        const char* caption;
    };
    // The first unreadable field stops the check with one message, so the user hears of one field
    // at a time.
    for (const Field& f : {Field{signSt_, param_text::kSignCharsCaption}, Field{signEnd_, param_text::kSignEndCaption},
                           Field{ftpInterval_, param_text::kFtpIntervalCaption}}) {
        if (readableNumber(f.box->text())) continue;
        editor_.tell(std::string(param_text::kNotANumber) + trim(f.caption));
        return false;
    }
    return true;
}

void FrmParam::save() {
    // With an unreadable number nothing is saved and the window stays open.
    if (!numbersReadable()) return;
    editor_.save(fromControls());
}

void FrmParam::probePort() {
    // The title changes only when the probe returns a caption; otherwise it stays as it was.
    if (auto caption = editor_.probe(stored(comList_->currentText()))) setWindowTitle(QString::fromStdString(*caption));
}

namespace {
void centreOnScreen(QWidget& window) {
    // adjustSize() first, so frameGeometry() has the final size before the window is centred.
    window.adjustSize();
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}
}  // namespace

void runParamWindow(ParamEditorDeps deps, IPrinterSystem& printers, QWidget* mainWindow) {
    // The window lives on the stack and exec() blocks until it closes; WA_DeleteOnClose is not set
    // here, so closing never deletes it.
    FrmParam window(std::move(deps), printers, mainWindow);
    centreOnScreen(window);
    window.exec();
}

FrmParam* openParamWindow(ParamEditorDeps deps, IPrinterSystem& printers, QWidget* mainWindow) {
    // On the heap with WA_DeleteOnClose: closing deletes it, which is why the save refresh copies
    // all it needs.
    auto* window = new FrmParam(std::move(deps), printers, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    centreOnScreen(*window);
    window->show();
    return window;
}

}  // namespace quon
