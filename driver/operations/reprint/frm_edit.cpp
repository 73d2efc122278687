/*
 * Builds the modal reader dialog over a SignatureFileSet. Four read-only fixed-width boxes show
 * the document text and its three companion files, decoded from Windows-1253. "<" and ">" replace
 * the set with its neighbour from neighbourDocument and reload every box. The menu actions hand
 * the current set to reissueCopy, ReprintInvC_ or printSignatureFilesAsText. Each action reads
 * files_ when it fires, so it works on the document on screen. choosePrinter is a replaceable
 * function; the constructor sets it to the system print dialog.
 */
#include "driver/operations/reprint/frm_edit.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include "common/codec.h"
#include "common/text_file.h"
#include "driver/config/startup_texts.h"
#include "driver/operations/reprint/text_print.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

// The byte count is passed explicitly, so the string_view needs no terminating zero.
QString q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

constexpr const char* kCaption = " Αναγνώστης Αρχείων ΕΑΦΔΣΣ";
constexpr const char* kHeading = "Πατήστε F9 για Επανέκδοση Παραστατικού";
constexpr const char* kReprintShownFailed = "Πρόβλημα στην Επανεκτύπωση κακέκτυπου παραστατικού !";
// The counter is 8 characters from offset 46 of the signature file's first line, so that line must
// be at least 54 characters long.
constexpr std::size_t kSignatureCounterAt = 46;  // positions 47-54
constexpr std::size_t kCounterLength = 8;

// Every box is read-only and unwrapped and uses the system's fixed-width font, so the columns of
// the signature files stay lined up.
QPlainTextEdit* textBox(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

void load(QPlainTextEdit* box, const fs::path& file) {
    box->clear();
    // An empty path leaves the box cleared. So does a file that readFile cannot read, because
    // nothing is set then.
    if (file.empty()) return;
    if (auto bytes = readFile(file)) box->setPlainText(q(win1253ToUtf8(*bytes)));
}

std::optional<std::string> printerDialog(QWidget* parent) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    // A cancelled dialog gives nullopt, which printAsText takes as "print nothing".
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return printer.printerName().toStdString();
}

}  // namespace

FrmEdit::FrmEdit(FrmEditDeps deps, SignatureFileSet files, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      d_(deps),
      files_(std::move(files)) {
    setObjectName(QStringLiteral("FrmEdit"));
    setWindowTitle(q(kCaption));
    setModal(true);

    auto* menus = new QMenuBar(this);
    QMenu* issue = menus->addMenu(q("Επανέκδοση"));
    reissue_ = issue->addAction(q("Έκδοση Αντίγραφου Παραστατικού "));
    reissue_->setShortcut(QKeySequence(Qt::Key_F9));
    reprintLast_ = issue->addAction(q("Επανεκτύπωση Κακέκτυπου Παραστατικού "));
    reprintLast_->setShortcut(QKeySequence(Qt::Key_F8));
    reprintShown_ = issue->addAction(q("Επανεκτύπωση  Παραστατικού "));
    reprintShown_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    QMenu* print = menus->addMenu(q("Εκτύπωση"));
    printWith_ = print->addAction(q("Παραστατικού με Υπογραφή      (ΕΛΟΤ)"));
    printWithout_ = print->addAction(q("Παραστατικού Χωρίς Υπογραφή(ΕΛΟΤ)"));

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(menus);
    auto* heading = new QLabel(q(kHeading), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading, 0, 0, 1, 3);
    // Box A keeps its natural height; B, C and E are fixed at 54 pixels each in the loop below.
    boxA_ = textBox(this, "RichTextBox1");
    layout->addWidget(boxA_, 1, 0, 1, 3);
    boxB_ = textBox(this, "RichTextBox2");
    boxC_ = textBox(this, "RichTextBox3");
    boxE_ = textBox(this, "RichTextBox4");
    int row = 2;
    // Each label takes one row and its box the next. Starting at row 2, the three pairs fill rows
    // 2 to 7, so the buttons land on row 8.
    for (auto [label, box] : {std::pair{"ΠΑΗΨΣ Παραστατικού", boxB_}, std::pair{"ΠΑΗΨΣ 'Ζ' (Ημερήσια)", boxC_},
                              std::pair{"e.txt (Οικονομικά στοιχεία)", boxE_}}) {
        layout->addWidget(new QLabel(q(label), this), row++, 0, 1, 3);
        box->setFixedHeight(54);
        layout->addWidget(box, row++, 0, 1, 3);
    }
    previous_ = new QPushButton(QStringLiteral("<"), this);
    next_ = new QPushButton(QStringLiteral(">"), this);
    layout->addWidget(previous_, row, 0);
    layout->addWidget(next_, row, 2);

    connect(previous_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { move(+1); });
    // The lambdas read files_ when triggered, so after "<" or ">" they act on the newly shown set.
    connect(reissue_, &QAction::triggered, this, [this] { reissueCopy(d_.reissue, files_.a, files_.b); });
    connect(reprintLast_, &QAction::triggered, this, [this] {
        // A local string is needed because ReprintInvC_ takes a non-const reference and may
        // rewrite it.
        std::string reference = "last";
        ReprintInvC_(d_.reprint, reference);
    });
    connect(reprintShown_, &QAction::triggered, this, [this] { reprintShown(); });
    connect(printWith_, &QAction::triggered, this, [this] { printAsText(true); });
    connect(printWithout_, &QAction::triggered, this, [this] { printAsText(false); });
    // This is only the default; choosePrinter is public and can be replaced after construction.
    choosePrinter = [this] { return printerDialog(this); };

    // The boxes are filled from the given set before the dialog is fixed at 640 by 620 and centred
    // on the primary screen, when there is one.
    reload();
    setFixedSize(640, 620);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QDialog::move(screen->geometry().center() - rect().center());
}

void FrmEdit::reload() {
    load(boxA_, files_.a);
    load(boxB_, files_.b);
    load(boxC_, files_.c);
    load(boxE_, files_.e);
}

void FrmEdit::move(int step) {
    auto moved = neighbourDocument(files_, step);
    // When neighbourDocument gives nothing, the set and both buttons stay as they were.
    if (!moved) return;
    files_ = *moved;
    std::error_code ec;
    // Whether the new "_a" file exists decides whether the button just used stays enabled, and an
    // error from exists counts as missing. After a forward step onto a set with no "_a" file, ">"
    // is disabled. The opposite button is always enabled again.
    const bool exists = fs::exists(files_.a, ec);
    (step < 0 ? previous_ : next_)->setEnabled(exists);
    (step < 0 ? next_ : previous_)->setEnabled(true);
    reload();
}

void FrmEdit::reprintShown() {
    auto lines = readLines(files_.b);
    // A missing or empty file, or a first line shorter than 54 characters, ends with a message
    // box, so substr never starts past the end of the line.
    if (!lines || lines->empty() || (*lines)[0].size() < kSignatureCounterAt + kCounterLength) {
        d_.prompter.message({std::string("Προσοχή !\r") + kReprintShownFailed, MsgIcon::Error, texts::kDriverTitle});
        return;
    }
    // For a 60-character first line, characters 47 to 54 (counting from 1) become the reference
    // that ReprintInvC_ looks up as a counter.
    std::string reference = (*lines)[0].substr(kSignatureCounterAt, kCounterLength);
    ReprintInvC_(d_.reprint, reference);
}

void FrmEdit::printAsText(bool withSignature) {
    // With no chooser, or a cancelled choice, nothing is printed. The signature file is passed
    // only for the "with signature" menu, and the print's result is discarded.
    const auto printer = choosePrinter ? choosePrinter() : std::nullopt;
    if (!printer) return;
    (void)printSignatureFilesAsText(d_.printers, *printer, files_.a, withSignature ? files_.b : fs::path());
}

void openSignatureFileReader(const fs::path& chosen, FrmEditDeps deps, QWidget* parent) {
    // signatureFilesFor decides whether the chosen name is a signature file; when it is not, no
    // dialog opens.
    auto files = signatureFilesFor(chosen);
    if (!files) return;
    FrmEdit reader(deps, *files, parent);
    // exec blocks until the dialog closes; the reader lives on the stack and ends with this call.
    reader.exec();
}

}  // namespace quon
