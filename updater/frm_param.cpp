/*
 * Builds the parameters dialog for Param3.ini: check boxes for the three switches, a latency line,
 * a multi-line device list, and save and exit tool buttons. The constructor fills the widgets
 * through load() and only then connects their edit signals, so loading does not count as a change.
 * Any edit sets changed_ and enables save. saveClick checks the latency, writes the temporary
 * file, makes the settings current with SetProp and installs the file, and done() asks before a
 * close discards unsaved edits.
 */
#include "updater/frm_param.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QStyle>
#include <charconv>
#include <optional>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/qt/typing_limit.h"
#include "updater/param3_file.h"
#include "updater/window_texts.h"

namespace quon::updater {

namespace {
QString qt(const char* utf8) { return QString::fromUtf8(utf8); }
// Twips to pixels by integer division: 5550 twips gives 370 and 4110 gives 274.
constexpr int px(int twips) { return twips / 15; }

// The device list: CR LF between lines in the settings, one line per row here.
QString listForEditing(const std::string& boxSN) {
    // After win1253ToUtf8, each CR LF becomes a single newline, so each device sits on its own
    // row.
    return QString::fromStdString(win1253ToUtf8(boxSN)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
std::string listAsTyped(const QString& text) {
    QString lines = text;
    // CR LF is first folded to LF so the second pass cannot double it: "A\r\nB\nC" becomes
    // "A\nB\nC" and then "A\r\nB\r\nC".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return utf8ToWin1253(lines.toStdString());
}

// The latency as a 16-bit integer; nothing when it is empty, not a number or too large.
std::optional<std::int16_t> latencyOf(const QString& text) {
    const std::string digits = trim(text.toStdString());
    std::int16_t value = 0;
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    // One leading '+' is skipped because from_chars does not accept it; from_chars handles a minus
    // sign itself.
    if (begin != end && *begin == '+') ++begin;
    auto [last, error] = std::from_chars(begin, end, value);
    // Rejects an empty string, a value outside the int16_t range and trailing characters: " +12 "
    // gives 12, while "12a" and "40000" give nothing.
    if (begin == end || error != std::errc{} || last != end) return std::nullopt;
    return value;
}
}  // namespace

FrmParam::FrmParam(IPrompter& prompter, std::filesystem::path appFolder, QWidget* parent)
    : QDialog(parent), prompter_(prompter), appFolder_(std::move(appFolder)) {
    setObjectName(QStringLiteral("frmParam"));
    setWindowTitle(qt(text::kParamTitle));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    auto* heading = new QLabel(qt(text::kParamHeading), this);
    heading->setObjectName(QStringLiteral("Label7"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    save_ = new QToolButton(this);
    save_->setObjectName(QStringLiteral("save"));
    save_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    save_->setToolTip(qt(text::kSaveTip));
    cmDexit_ = new QToolButton(this);
    cmDexit_->setObjectName(QStringLiteral("cmDexit"));
    cmDexit_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmDexit_->setToolTip(qt(text::kExitTip));

    bautoStart_ = new QCheckBox(qt(text::kAutoStart), this);
    bautoStart_->setObjectName(QStringLiteral("bautoStart"));
    bverbose_ = new QCheckBox(qt(text::kVerbose), this);
    bverbose_->setObjectName(QStringLiteral("bverbose"));
    bSupressError_ = new QCheckBox(qt(text::kSupressError), this);
    bSupressError_->setObjectName(QStringLiteral("bSupressError"));
    auto* lblLat = new QLabel(qt(text::kLatency), this);
    lblLat->setObjectName(QStringLiteral("lblLat"));
    txtlat_ = new QLineEdit(QStringLiteral("0"), this);
    txtlat_->setObjectName(QStringLiteral("txtlat"));
    limitTyping(*txtlat_, 3);
    auto* label1 = new QLabel(qt(text::kDeviceList), this);
    label1->setObjectName(QStringLiteral("Label1"));
    txtBoxes_ = new QPlainTextEdit(this);
    txtBoxes_->setObjectName(QStringLiteral("txtBoxes"));
    // Tab moves the focus instead of inserting a tab character into the device list.
    txtBoxes_->setTabChangesFocus(true);
    // The dialog watches the list's key presses so eventFilter can handle Ctrl+M.
    txtBoxes_->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(save_, 0, 2);
    grid->addWidget(cmDexit_, 0, 3);
    grid->addWidget(bautoStart_, 1, 0, 1, 4);
    grid->addWidget(bverbose_, 2, 0, 1, 4);
    grid->addWidget(bSupressError_, 3, 0, 1, 4);
    grid->addWidget(lblLat, 4, 0);
    grid->addWidget(txtlat_, 4, 1);
    grid->addWidget(label1, 5, 0, 1, 4);
    grid->addWidget(txtBoxes_, 6, 0, 1, 4);
    setMinimumSize(px(5550), px(4110));

    setTabOrder(bautoStart_, bverbose_);
    setTabOrder(bverbose_, bSupressError_);
    setTabOrder(bSupressError_, txtBoxes_);
    setTabOrder(txtBoxes_, txtlat_);
    setTabOrder(txtlat_, cmDexit_);
    setTabOrder(cmDexit_, save_);

    // Loads before the connects below, so filling the widgets fires no setChanged.
    load();
    for (QCheckBox* box : {bautoStart_, bverbose_, bSupressError_})
        connect(box, &QCheckBox::clicked, this, [this] { setChanged(true); });
    connect(txtBoxes_, &QPlainTextEdit::textChanged, this, [this] { setChanged(true); });
    connect(txtlat_, &QLineEdit::textChanged, this, [this] { setChanged(true); });
    connect(save_, &QToolButton::clicked, this, [this] { saveClick(); });
    connect(cmDexit_, &QToolButton::clicked, this, [this] { close(); });
    // Starts unchanged, which also keeps save disabled until the first edit.
    setChanged(false);
}

void FrmParam::load() {
    const clsProp settings = loadParam3(appFolder_);
    bautoStart_->setChecked(settings.autoStart);
    bverbose_->setChecked(settings.verbose);
    bSupressError_->setChecked(settings.supresserror);
    txtBoxes_->setPlainText(listForEditing(settings.boxSN));
    txtlat_->setText(QString::number(settings.svrLat));
}

void FrmParam::setChanged(bool changed) {
    changed_ = changed;
    save_->setEnabled(changed);
}

void FrmParam::saveClick() {
    const auto latency = latencyOf(txtlat_->text());
    // A bad latency stops the save before anything is written.
    if (!latency) {
        prompter_.message({text::kBadParameters, MsgIcon::Warning, text::kTitle});
        return;
    }
    clsProp settings;
    // Any state other than unchecked counts as on.
    settings.autoStart = bautoStart_->checkState() != Qt::Unchecked;
    settings.verbose = bverbose_->checkState() != Qt::Unchecked;
    settings.supresserror = bSupressError_->checkState() != Qt::Unchecked;
    settings.boxSN = listAsTyped(txtBoxes_->toPlainText());
    settings.svrLat = *latency;
    if (!saveParam3(appFolder_, settings)) {
        prompter_.message({text::kSaveFailed, MsgIcon::Warning, text::kTitle});
        return;
    }
    // The running cycle uses the new settings from its next tick.
    SetProp(settings);
    // If the rename fails, the warning is shown and changed_ stays set, so save remains enabled
    // for another try.
    if (!installParam3(appFolder_)) {
        prompter_.message({text::kBadParameters, MsgIcon::Warning, text::kTitle});
        return;
    }
    prompter_.message({text::kSaved, MsgIcon::Information, text::kTitle});
    // Only a save that completes every step clears the changed state and disables save.
    setChanged(false);
}

void FrmParam::done(int result) {
    if (changed_) {
        // Cancel is the default answer, and only Ok lets the dialog close.
        Question q{text::kChangesLost, MsgIcon::Question, text::kTitle, Answer::Cancel, std::nullopt};
        // Returning without calling QDialog::done keeps the dialog open; accept, reject and the
        // close button all reach this check through done.
        if (prompter_.question(q) != Answer::Ok) return;
    }
    QDialog::done(result);
}

bool FrmParam::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+M starts the next device's line.
    if (watched == txtBoxes_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl on its own counts: Ctrl+Shift+M and a plain M pass through.
        if (key->key() == Qt::Key_M && key->modifiers() == Qt::ControlModifier) {
            txtBoxes_->insertPlainText(QStringLiteral("\n"));
            // The inserted newline becomes CR LF in listAsTyped when the list is saved; returning
            // true swallows the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quon::updater
