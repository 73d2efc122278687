/*
 * Builds the technicians' test window: a port list, a password, two check boxes, the file to sign,
 * the box files shown, and a result box under a grid of seven command buttons. Each button's
 * handler reads the controls at the moment of the click and hands them to the TechnicianTest held
 * in test_, most of them as a TestCall made from the selected port and the first check box.
 * Results come back through the resultBox callback installed as test_ is built, which writes them
 * into Text4.
 */
#include "tool/frm_tst.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/paths.h"
#include "tool/task_windows.h"
#include "tool/tool_texts.h"

namespace quon::tool {

namespace {

// The length is passed explicitly, so the whole string converts, embedded NUL bytes included.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The results keep the CR LF line ends the system writes; the box shows lines.
QString asLines(const std::string& utf8) {
    // A lone CR still breaks a line after the first replacement.
    QString text = fromUtf8(utf8);
    // CR LF must be replaced first: replacing lone CRs first would turn each CR LF into two line
    // breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// With its buddy set, the label's mnemonic moves the focus to the control it names.
QLabel* caption(const char* utf8, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(utf8));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// test_ is built by a lambda that runs at once, putting the result callback into deps before they
// move into TechnicianTest. The callback writes text4_, which is created only in the body below,
// so it works only from then on; every call the constructor makes into test_ comes later.
FrmTst::FrmTst(TechnicianTestDeps deps, const std::filesystem::path& drive, QWidget* parent)
    : ToolWindow(parent), test_([&] {
          deps.resultBox = [this](const std::string& result) { text4_->setPlainText(asLines(result)); };
          return std::move(deps);
      }()) {
    setObjectName(QStringLiteral("FrmTst"));
    setWindowTitle(QString::fromUtf8(text::tst::kCaption));

    list1_ = new QListWidget;
    list1_->setObjectName(QStringLiteral("List1"));
    for (const char* port : kTestPorts) list1_->addItem(QString::fromUtf8(port));
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is made exactly tall enough for every port. For example, with 17-pixel rows, four
    // ports and a 1-pixel frame, the height is 68 + 2 + 2 = 72.
    list1_->setFixedHeight(list1_->sizeHintForRow(0) * static_cast<int>(kTestPorts.size()) + 2 * list1_->frameWidth() +
                           2);

    text2_ = new QLineEdit(QString::fromUtf8(text::tst::kPassword));
    text2_->setObjectName(QStringLiteral("Text2"));
    // The user cannot edit the password, but the click handlers still read its text for their
    // calls.
    text2_->setEnabled(false);

    check1_ = new QCheckBox(QString::fromUtf8(text::tst::kSuppressCaption));
    check1_->setObjectName(QStringLiteral("Check1"));

    text1_ = new QLineEdit(fromUtf8(defaultFileToSign(drive)));
    text1_->setObjectName(QStringLiteral("Text1"));

    check2_ = new QCheckBox(QString::fromUtf8(text::tst::kFileTypeCaption));
    check2_->setObjectName(QStringLiteral("Check2"));

    text3_ = new QLineEdit(fromUtf8(boxFilesShown(drive)));
    text3_->setObjectName(QStringLiteral("Text3"));
    text3_->setReadOnly(true);  // shown only

    text4_ = new QPlainTextEdit;
    text4_->setObjectName(QStringLiteral("Text4"));
    text4_->setMinimumSize(520, 180);

    // The loop below indexes this array by commands_.size(), so both must keep the same count of
    // seven, in button order.
    const char* captions[] = {text::tst::kZReport,   text::tst::kSignFile,    text::tst::kGetVersion,
                              text::tst::kReSign,    text::tst::kSendCommand, text::tst::kCheckDevice,
                              text::tst::kVerifySign};
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        commands_[i] = new QPushButton(QString::fromUtf8(captions[i]));
        // Command1 to Command7 (i + 1) match the numbering Command(number) takes.
        commands_[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        // In a dialog, a push button that takes the focus would otherwise become the default
        // button, and Enter in a text box could fire a command.
        commands_[i]->setAutoDefault(false);
    }

    auto* portSide = new QVBoxLayout;
    portSide->addWidget(caption(text::tst::kPortCaption, list1_));
    portSide->addWidget(list1_);
    portSide->addWidget(caption(text::tst::kPasswordCaption, text2_));
    portSide->addWidget(text2_);
    portSide->addWidget(check1_);
    portSide->addStretch();

    auto* fileSide = new QVBoxLayout;
    fileSide->addWidget(caption(text::tst::kFileCaption, text1_));
    fileSide->addWidget(text1_);
    fileSide->addWidget(check2_);
    fileSide->addWidget(caption(text::tst::kBoxFilesCaption, text3_));
    fileSide->addWidget(text3_);
    fileSide->addStretch();

    auto* values = new QHBoxLayout;
    values->addLayout(portSide);
    // The file side takes the spare width.
    values->addLayout(fileSide, 1);

    auto* buttons = new QGridLayout;
    // Four buttons to a row. For example, i = 5 lands at row 1, column 1; buttons 1-4 fill row 0
    // and buttons 5-7 fill row 1.
    for (std::size_t i = 0; i < commands_.size(); ++i)
        buttons->addWidget(commands_[i], static_cast<int>(i / 4), static_cast<int>(i % 4));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addLayout(buttons);
    layout->addWidget(text4_, 1);

    connect(commands_[0], &QPushButton::clicked, this, [this] { (void)test_.zReport(call(), toUtf8(text2_->text())); });
    connect(commands_[1], &QPushButton::clicked, this, [this] {
        (void)test_.signFile(call(), toUtf8(text1_->text()), toUtf8(text2_->text()), check2_->isChecked());
    });
    connect(commands_[2], &QPushButton::clicked, this,
            [this] { (void)test_.getVersion(call(), toUtf8(text2_->text())); });
    connect(commands_[3], &QPushButton::clicked, this, [this] { (void)test_.reSign(call()); });
    connect(commands_[4], &QPushButton::clicked, this, [this] { (void)test_.sendCommand(call()); });
    connect(commands_[5], &QPushButton::clicked, this, [this] { (void)test_.checkDevice(call()); });
    // VerifySign uses only the file path: no port, password or TestCall.
    connect(commands_[6], &QPushButton::clicked, this, [this] { (void)test_.verifySign(toUtf8(text1_->text())); });

    test_.load();
    // In single-selection mode this also selects the first port, so call() has a port from the
    // start.
    list1_->setCurrentRow(0);
    // The window opens with the file type read; its first activation reads it again.
    check2_->setChecked(test_.params().Dos_);
}

TestCall FrmTst::call() const {
    const auto selected = list1_->selectedItems();
    // With nothing selected, the port is an empty string.
    return TestCall{selected.isEmpty() ? std::string() : toUtf8(selected.front()->text()), check1_->isChecked()};
}

void FrmTst::activated() {
    // Once: every message box and every switch to another program activates
    // the window again, and the technician's choice of file type must stay.
    if (activated_) return;
    activated_ = true;
    // Runs only on the first activation, after the load in the constructor.
    test_.activate();
    check2_->setChecked(test_.params().Dos_);
}

bool FrmTst::event(QEvent* event) {
    // The activation work runs before the base class handles the event.
    if (event->type() == QEvent::WindowActivate) activated();
    return ToolWindow::event(event);
}

void FrmTst::keyPressEvent(QKeyEvent* event) {
    // No exit button here, so Esc closes nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ToolWindow::keyPressEvent(event);
}

void runFrmTst(ToolContext& context) {
    // The window lives on the stack: exec() blocks until it closes, and it is destroyed when this
    // function returns.
    FrmTst window(TechnicianTestDeps{context.prompter, context.box, context.currentFolder, context.appFolder},
                  driveRoot());
    window.exec();
}

}  // namespace quon::tool
