/*
 * Prints graphic documents through Qt. startDocument checks the queue, makes sure a
 * QGuiApplication exists, turns the stored PrinterFont into a QFont and opens a QtGraphicDocument
 * on the printer. The document works in twips (1440 an inch) counted from the printable area,
 * converting them to printer pixels by the printer's resolution. It draws the background, text
 * lines and pictures with one QPainter; end() finishes the job, and destroying a document that is
 * still painting aborts it.
 */
#include "driver/output/qt_graphic_printer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "common/codec.h"
#include "common/number_text.h"

namespace quon {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kDefaultPointSize = 10;

// Control bytes of raw printers have no glyph; a tab moves to the next
// multiple of eight columns, as on a character printer.
QString printableLine(const std::string& utf8) {
    // Characters below space, and DEL, are dropped; every other character passes unchanged.
    QString in = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString out;
    out.reserve(in.size());
    for (QChar c : in) {
        if (c == u'\t') {
            // At least one space is added, up to the next multiple of eight. A tab after 3
            // characters adds 5 spaces, and one after 8 characters adds 8.
            do out += u' ';
            while (out.size() % 8 != 0);
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            out += c;
        }
    }
    return out;
}

class QtGraphicDocument final : public IGraphicDocument {
public:
    // HighResolution makes the printer's own resolution the painting unit, and the twips
    // conversions below use that resolution.
    QtGraphicDocument(const std::string& printer, const QFont& font) : printer_(QPrinter::HighResolution) {
        QString name = QString::fromUtf8(printer.c_str());
        printer_.setPrinterName(name);
        printer_.setFullPage(false);  // twips count from the printable area, as on Windows
        // Qt falls back to a PDF file when the queue is unknown: not ours to keep.
        if (printer_.outputFormat() != QPrinter::NativeFormat || printer_.printerName() != name) return;
        if (!painter_.begin(&printer_)) return;
        painter_.setFont(font);
        started_ = true;
    }

    ~QtGraphicDocument() override {
        if (painter_.isActive()) {
            // A job that was never ended is aborted rather than sent.
            printer_.abort();
            painter_.end();
        }
    }

    bool started() const { return started_; }

    double pageHeightTwips() const override { return toTwips(pageRect().height()); }

    double textHeightTwips(const std::string&) const override {
        // Every line gets the same height, the font's line height on this printer, whatever the
        // text is.
        return toTwips(QFontMetricsF(painter_.font(), &printer_).height());
    }

    bool loadBackground(const std::string& path) override {
        return background_.load(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
    }

    void drawBackground() override {
        painter_.save();
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The background is stretched to fill the whole printable area, whatever its own
        // proportions.
        painter_.drawImage(QRectF(QPointF(0, 0), pageRect().size()), background_);
        painter_.restore();
    }

    void newPage() override { printer_.newPage(); }

    void printLine(const std::string& utf8, double topTwips) override {
        // drawText places text by its baseline, so the font's ascent is added to the line's top.
        double baseline = toPixels(topTwips) + QFontMetricsF(painter_.font(), &printer_).ascent();
        painter_.drawText(QPointF(0, baseline), printableLine(utf8));
    }

    bool drawPicture(const Picture& picture, const TwipsRect& rect) override {
        QImage image;
        QByteArray bytes = QByteArray::fromRawData(picture.bytes.data(), static_cast<qsizetype>(picture.bytes.size()));
        // Bytes that Qt cannot read as an image give false, and nothing is drawn.
        if (!image.loadFromData(bytes)) return false;
        painter_.save();
        // Scaled without smoothing, a QR code keeps sharp modules.
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_.drawImage(QRectF(toPixels(rect.x), toPixels(rect.y), toPixels(rect.width), toPixels(rect.height)),
                           image);
        painter_.restore();
        return true;
    }

    Status end() override {
        bool ended = painter_.end();
        // The job also counts as failed when the printer is left in the Error or Aborted state,
        // even if ending succeeded.
        if (!ended || printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted)
            return Status::failure("the graphic job for " + printer_.printerName().toStdString() + " failed");
        return success();
    }

private:
    QRectF pageRect() const { return printer_.pageLayout().paintRectPixels(printer_.resolution()); }
    // Example: at 600 dpi, 1440 twips is 600 pixels and 720 twips is 300.
    double toTwips(double pixels) const { return pixels * kTwipsPerInch / printer_.resolution(); }
    double toPixels(double twips) const { return twips * printer_.resolution() / kTwipsPerInch; }

    QPrinter printer_;
    QPainter painter_;
    QImage background_;
    bool started_ = false;
};

bool hasFamily(const QString& family) {
    for (const QString& known : QFontDatabase::families())
        if (known.compare(family, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

QFont printerQFont(const PrinterFont& stored) {
    // Stored names are Windows-1253 and space-padded, so they are trimmed and converted before the
    // lookup.
    QString family = QString::fromStdString(win1253ToUtf8(trim(stored.name)));
    // A family the system lacks, compared without regard to case, is replaced by the system's
    // fixed-pitch font.
    QFont font = hasFamily(family) ? QFont(family) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A size of 0 or less gives 10 points.
    font.setPointSize(stored.size >= 1 ? stored.size : kDefaultPointSize);
    font.setBold(stored.bold);
    font.setItalic(stored.italic);
    font.setStrikeOut(stored.strikethrough);
    font.setUnderline(stored.underline);
    return font;
}

Result<std::unique_ptr<IGraphicDocument>> QtGraphicPrinter::startDocument(const std::string& printer,
                                                                          const PrinterFont& font) {
    using R = Result<std::unique_ptr<IGraphicDocument>>;
    // queueListed_ is optional. When it is set, a printer it rejects fails before any Qt work is
    // done.
    if (queueListed_ && !queueListed_(printer))
        return R::failure("cannot print on " + printer + ": the print server does not list it or does not answer");
    // startGui_ may create the application when none exists yet. The next check still fails when
    // there is no application or it is not a QGuiApplication.
    if (!QCoreApplication::instance() && startGui_) startGui_();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return R::failure("graphic printing needs the program's windowing (QGuiApplication)");
    auto document = std::make_unique<QtGraphicDocument>(printer, printerQFont(font));
    if (!document->started()) return R::failure("cannot print on " + printer);
    return R(std::unique_ptr<IGraphicDocument>(std::move(document)));
}

}  // namespace quon
