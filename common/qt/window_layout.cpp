/*
 * Saves a window's look and the places of the controls it lists as special drawing records, and
 * applies them back. saveLayout writes a window record, then one record per listed control in list
 * order, with pixels as twips and colours packed as integers. loadLayout applies the first record
 * to the window, drops its layout, and hands each further record to the control at the same list
 * position. Frames shaped as lines are stored as end points.
 */
#include "common/qt/window_layout.h"

#include <QFrame>
#include <QLayout>
#include <QScreen>
#include <cmath>
#include <system_error>

#include "common/codec.h"
#include "common/qt/window_functions.h"
#include "common/settings/special_drawing.h"

namespace quon {
namespace {

// Set on a control that a drawing took out of sight.
constexpr const char* kDrawnOut = "quonDrawnOut";
// Twips beyond a control's own size that an invisible control is moved out.
constexpr int kOutOfSight = 255;

// Red goes in the low byte, then green, then blue: red 0x12, green 0x34 and blue 0x56 give
// 0x563412, with the high byte zero.
std::uint32_t windowsRgb(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

// A value with its high byte set names a system colour, not a colour.
bool isPlainRgb(std::uint32_t value) { return (value & 0xFF000000u) == 0; }
QColor fromWindowsRgb(std::uint32_t value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString fromAnsi(const std::string& bytes) { return QString::fromStdString(win1253ToUtf8(bytes)); }
std::string toAnsi(const QString& text) { return utf8ToWin1253(text.toStdString()); }

// Only frames shaped as a horizontal or vertical line count as lines.
const QFrame* asLine(const QWidget* control) {
    const auto* frame = qobject_cast<const QFrame*>(control);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) ? frame : nullptr;
}

// A pixel-sized font is converted at the screen's vertical resolution, or 96 dpi without a screen:
// 16 pixels at 96 dpi give 16 * 72 / 96 = 12 points.
int wholePoints(const QWidget& control, const QFont& font) {
    if (font.pointSizeF() > 0) return static_cast<int>(std::lround(font.pointSizeF()));
    const QScreen* screen = control.screen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return static_cast<int>(std::lround(font.pixelSize() * 72.0 / dpi));
}

void takeLook(const QWidget& w, SpecialDrawingRecord& r) {
    r.foreColor = windowsRgb(w.palette().color(w.foregroundRole()));
    r.backColor = windowsRgb(w.palette().color(w.backgroundRole()));
    r.fontName = toAnsi(w.font().family());
    r.fontSize = wholePoints(w, w.font());
    r.name = toAnsi(w.objectName());
}

SpecialDrawingRecord windowRecord(const QWidget& window) {
    SpecialDrawingRecord r;
    // The outer frame is saved, and applyWindow subtracts the borders again; at 96 dpi, x = 100
    // pixels is 100 * 1440 / 96 = 1500 twips.
    const QRect frame = window.frameGeometry();
    r.top = pixelsToTwipsY(window, frame.y());
    r.left = pixelsToTwipsX(window, frame.x());
    r.width = pixelsToTwipsX(window, frame.width());
    r.height = pixelsToTwipsY(window, frame.height());
    takeLook(window, r);
    r.visible = true;
    return r;
}

SpecialDrawingRecord controlRecord(const QWidget& window, const QWidget& control) {
    SpecialDrawingRecord r;
    const QRect g = control.geometry();
    if (const QFrame* line = asLine(&control)) {
        if (line->frameShape() == QFrame::HLine) {
            r.x1 = pixelsToTwipsX(window, g.left());
            r.x2 = pixelsToTwipsX(window, g.left() + g.width());
            // A horizontal line is kept as the row through its middle: top 40 and height 3 give y
            // = 41, which applyLine undoes.
            r.y1 = r.y2 = pixelsToTwipsY(window, g.top() + g.height() / 2);
        } else {
            r.x1 = r.x2 = pixelsToTwipsX(window, g.left() + g.width() / 2);
            r.y1 = pixelsToTwipsY(window, g.top());
            r.y2 = pixelsToTwipsY(window, g.top() + g.height());
        }
    } else {
        r.top = pixelsToTwipsY(window, g.top());
        r.left = pixelsToTwipsX(window, g.left());
        r.width = pixelsToTwipsX(window, g.width());
        r.height = pixelsToTwipsY(window, g.height());
    }
    takeLook(control, r);
    // Visibility comes from the property applyControl sets, not from isVisible, so a control the
    // program hides for a moment is saved as visible.
    r.visible = !control.property(kDrawnOut).toBool();
    return r;
}

void applyLook(QWidget& w, const SpecialDrawingRecord& r) {
    QPalette palette = w.palette();
    if (isPlainRgb(r.foreColor)) palette.setColor(w.foregroundRole(), fromWindowsRgb(r.foreColor));
    if (isPlainRgb(r.backColor)) {
        const QColor back = fromWindowsRgb(r.backColor);
        // A control shows a background of its own only when it differs from
        // what it had; otherwise it stays see-through as designed.
        if (back != palette.color(w.backgroundRole())) w.setAutoFillBackground(true);
        palette.setColor(w.backgroundRole(), back);
    }
    w.setPalette(palette);
    QFont font = w.font();
    if (!r.fontName.empty()) font.setFamily(fromAnsi(r.fontName));
    if (r.fontSize > 0) font.setPointSize(r.fontSize);
    w.setFont(font);
}

void applyWindow(QWidget& window, const SpecialDrawingRecord& r) {
    // Minimised, maximised and full-screen states are cleared so that the move and resize act on
    // the normal geometry.
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    window.move(twipsToPixelsX(window, r.left), twipsToPixelsY(window, r.top));
    if (r.width > 0 && r.height > 0) {
        // The record holds the outer size, borders and caption included.
        const QSize borders = window.frameGeometry().size() - window.size();
        const QSize size(twipsToPixelsX(window, r.width) - borders.width(),
                         twipsToPixelsY(window, r.height) - borders.height());
        if (size.isValid()) {
            // On a fixed-size window, resize would be held to the old size, so both bounds are
            // reset.
            if (window.minimumSize() == window.maximumSize()) window.setFixedSize(size);
            else
                window.resize(size);
        }
    }
    applyLook(window, r);
}

void applyLine(const QWidget& window, QFrame& line, const SpecialDrawingRecord& r) {
    const int x1 = twipsToPixelsX(window, r.x1), x2 = twipsToPixelsX(window, r.x2);
    const int y1 = twipsToPixelsY(window, r.y1), y2 = twipsToPixelsY(window, r.y2);
    QRect g = line.geometry();
    // Thickness stays as it was; end points in either order give the same rectangle.
    if (line.frameShape() == QFrame::HLine)
        g = QRect(std::min(x1, x2), y1 - g.height() / 2, std::abs(x2 - x1), g.height());
    else
        g = QRect(x1 - g.width() / 2, std::min(y1, y2), g.width(), std::abs(y2 - y1));
    line.setGeometry(g);
}

void applyControl(const QWidget& window, QWidget& control, const SpecialDrawingRecord& r) {
    auto* line = const_cast<QFrame*>(asLine(&control));
    if (!line) {
        control.move(twipsToPixelsX(window, r.left), twipsToPixelsY(window, r.top));
        if (r.width >= 0 && r.height >= 0)
            control.resize(twipsToPixelsX(window, r.width), twipsToPixelsY(window, r.height));
    }
    applyLook(control, r);
    control.setVisible(r.visible);
    control.setProperty(kDrawnOut, !r.visible);
    if (!r.visible) {
        // At 96 dpi a control 75 pixels wide is 1125 twips, so it moves to x = -(255 + 1125) =
        // -1380 twips, which is -92 pixels.
        const int heightTwips = pixelsToTwipsY(window, control.height());
        const int widthTwips = pixelsToTwipsX(window, control.width());
        control.move(twipsToPixelsX(window, -kOutOfSight - widthTwips),
                     twipsToPixelsY(window, -kOutOfSight - heightTwips));
        // Only the tab bit is cleared; focus by click stays wherever the control had it.
        control.setFocusPolicy(static_cast<Qt::FocusPolicy>(control.focusPolicy() & ~Qt::TabFocus));
    }
    if (line) applyLine(window, *line, r);
}

// The controls stay where the layout last put them, and from now on where
// the drawing puts them.
void dropLayout(QWidget& window) {
    QLayout* layout = window.layout();
    if (!layout) return;
    // Activating first brings every geometry up to date; deleting the layout leaves the widgets
    // where it put them.
    layout->activate();
    delete layout;
}

}  // namespace

std::filesystem::path layoutFile(const QWidget& window, const std::filesystem::path& appFolder) {
    return specialDrawingPath(appFolder, window.objectName().toStdString());
}

Status saveLayout(const QWidget& window, const std::vector<QWidget*>& controls,
                  const std::filesystem::path& appFolder) {
    if (QLayout* layout = window.layout()) layout->activate();
    std::vector<SpecialDrawingRecord> records{windowRecord(window)};
    for (const QWidget* control : controls)
        records.push_back(control ? controlRecord(window, *control) : SpecialDrawingRecord{});
    return writeSpecialDrawing(layoutFile(window, appFolder), records);
}

void loadLayout(QWidget& window, const std::vector<QWidget*>& controls, const std::filesystem::path& appFolder) {
    auto records = readSpecialDrawing(layoutFile(window, appFolder));
    // No drawing, or an empty one, leaves the window as designed.
    if (!records || records->empty()) return;
    applyWindow(window, records->front());
    // A drawing with only the window record keeps the layout.
    if (records->size() > 1) dropLayout(window);
    // The shorter list decides: five controls and three records give records 1 and 2 to controls 0
    // and 1.
    for (std::size_t k = 0; k < controls.size() && k + 1 < records->size(); ++k)
        if (controls[k]) applyControl(window, *controls[k], (*records)[k + 1]);
}

void deleteLayout(const QWidget& window, const std::filesystem::path& appFolder) {
    // The error_code form throws nothing; a file that is missing or cannot be removed is passed
    // over.
    std::error_code ec;
    std::filesystem::remove(layoutFile(window, appFolder), ec);
}

}  // namespace quon
