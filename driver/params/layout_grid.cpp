/*
 * Lays out the 30 CtrlInout boxes in a grid and passes their button callbacks to a LayoutEditor,
 * which holds all of the data. After each change the grid redraws from the editor's display and
 * expandedIndex. Confirming or clearing redraws only the box concerned, then passes the rebuilt
 * lists to listsChanged when it is set. ">" only writes a chosen printer's output text into a box.
 */
#include "driver/params/layout_grid.h"

#include <QGridLayout>
#include <algorithm>

#include "driver/params/layout_texts.h"

namespace quon {

namespace {

// 30 boxes in 3 columns give 10 rows.
constexpr int kRows = kLayoutBoxCount / kLayoutColumns;
// The width is in twips, at 1440 per inch, so at 96 dpi this is 1530 * 96 / 1440 = 102 pixels.
constexpr int kBoxWidthTwips = 1530;

}  // namespace

LayoutGrid::LayoutGrid(LayoutGridDeps deps, QWidget* parent)
    : QWidget(parent), d_(std::move(deps)), editor_(d_.prompter) {
    setObjectName(QStringLiteral("LayoutGrid"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    for (int k = 0; k < kLayoutBoxCount; ++k) {
        auto* box = new CtrlInout(k, this);
        // Each lambda captures its own k by value, so each box's buttons reach the handlers with
        // that box's index.
        box->Click = [this, k] { clicked(k); };
        box->okPressed = [this, k] { confirmed(k); };
        box->clearPressed = [this, k] { cleared(k); };
        box->choosePressed = [this, k] { chooseOutput(k); };
        // Box k goes to row k / 3 and column k % 3, so box 4 lands in row 1, column 1.
        grid->addWidget(box, k / kLayoutColumns, k % kLayoutColumns, Qt::AlignTop);
        boxes_[static_cast<std::size_t>(k)] = box;
    }
    // The rows keep to the top; the space below the last one stays empty.
    grid->setRowStretch(kRows, 1);

    // Room for nine title lines and one open box, so that opening a box never
    // makes the window grow; the columns at least as wide as the system drew them.
    CtrlInout* first = boxes_[0];
    // The first box is measured both collapsed and expanded, then collapsed again, and its sizes
    // stand for every box.
    const int collapsed = first->sizeHint().height();
    first->setExpanded(true);
    const int open = first->sizeHint().height();
    const int boxWidth = std::max(first->sizeHint().width(), kBoxWidthTwips * logicalDpiX() / 1440);
    first->setExpanded(false);
    for (int column = 0; column < kLayoutColumns; ++column) {
        grid->setColumnMinimumWidth(column, boxWidth);
        grid->setColumnStretch(column, 1);
    }
    const QMargins margins = grid->contentsMargins();
    // Nine collapsed rows, one open row, nine gaps and the margins; for example, with collapsed
    // 24, open 120, spacing 2 and margins 2 + 2, this is 216 + 120 + 18 + 4 = 358.
    setMinimumHeight((kRows - 1) * collapsed + open + (kRows - 1) * grid->verticalSpacing() + margins.top() +
                     margins.bottom());

    // Shows the empty editor, with every box unset and none expanded.
    showLists();
}

void LayoutGrid::fill(const std::string& fileIn, const std::string& outPrnNet) {
    editor_.fill(fileIn, outPrnNet);
    showLists();
}

CtrlInout* LayoutGrid::box(int index) const {
    if (index < 0 || index >= kLayoutBoxCount) return nullptr;
    return boxes_[static_cast<std::size_t>(index)];
}

void LayoutGrid::clicked(int k) {
    editor_.click(k);
    showExpansion();
}

void LayoutGrid::confirmed(int k) {
    CtrlInout* shown = box(k);
    // When confirm refuses, the box keeps what was typed and its display is left alone.
    if (!editor_.confirm(k, shown->texts())) return;
    shown->setDisplay(editor_.display(k));
    if (listsChanged) listsChanged(editor_.fileIn(), editor_.outPrnNet());
}

void LayoutGrid::cleared(int k) {
    if (!editor_.clear(k)) return;
    box(k)->setDisplay(editor_.display(k));
    if (listsChanged) listsChanged(editor_.fileIn(), editor_.outPrnNet());
}

void LayoutGrid::chooseOutput(int k) {
    std::optional<clsPRSelect> choice;
    // An injected selection is used when given; otherwise the printer selection window opens on
    // top of this widget's window.
    if (d_.selectPrinter) choice = d_.selectPrinter(layout_text::kSelectPrinterTitle);
    else
        choice = selectPrinter(layout_text::kSelectPrinterTitle,
                               PrinterSelectDeps{d_.prompter, d_.printers, d_.appFolder, d_.chooseFont}, window());
    if (!choice) return;
    // Only shown: the box takes it when the user presses "OK".
    box(k)->txtName(1)->setText(QString::fromStdString(outputForPrinter(*choice)));
}

void LayoutGrid::showLists() {
    for (int k = 0; k < kLayoutBoxCount; ++k) box(k)->setDisplay(editor_.display(k));
    showExpansion();
}

void LayoutGrid::showExpansion() {
    // Only the box at expandedIndex is expanded, and -1 collapses all of them.
    for (int k = 0; k < kLayoutBoxCount; ++k) box(k)->setExpanded(k == editor_.expandedIndex());
}

}  // namespace quon
