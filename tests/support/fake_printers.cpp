/*
 * RecordingGraphicPrinter::startDocument makes a shared DrawnDocument, keeps it in documents and
 * hands back a RecordingDocument that appends a text step to it for each drawing call. Because the
 * record is shared, a test can read it after the driver has dropped the document. Page height,
 * text height and the background-load answer are read from the printer on every call, so a test
 * can change them partway through a document.
 */
#include "support/fake_printers.h"

namespace quon::testing {

namespace {

// Truncates toward zero, so 1440.7 gives "1440".
std::string number(double v) { return std::to_string(static_cast<long long>(v)); }

class RecordingDocument final : public IGraphicDocument {
public:
    RecordingDocument(RecordingGraphicPrinter& owner, std::shared_ptr<DrawnDocument> drawn)
        : owner_(owner), drawn_(std::move(drawn)) {}

    double pageHeightTwips() const override { return owner_.pageHeight; }
    // Every text has the same height, whatever its content.
    double textHeightTwips(const std::string&) const override { return owner_.lineHeight; }
    bool loadBackground(const std::string&) override { return owner_.backgroundLoads; }
    // The background is recorded even when loadBackground answered false.
    void drawBackground() override { drawn_->steps.push_back("background"); }
    void newPage() override { drawn_->steps.push_back("page"); }
    void printLine(const std::string& utf8, double top) override {
        drawn_->steps.push_back("line " + number(top) + ": " + utf8);
    }
    bool drawPicture(const Picture& picture, const TwipsRect& r) override {
        drawn_->steps.push_back("picture " + number(r.x) + "," + number(r.y) + "," + number(r.width) + "," +
                                number(r.height) + " " + picture.bytes);
        return true;
    }
    Status end() override {
        drawn_->ended = true;
        return success();
    }

private:
    // A reference, so the printer must outlive every document it started.
    RecordingGraphicPrinter& owner_;
    std::shared_ptr<DrawnDocument> drawn_;
};

}  // namespace

Result<std::unique_ptr<IGraphicDocument>> RecordingGraphicPrinter::startDocument(const std::string& printer,
                                                                                 const PrinterFont& font) {
    // A refused document is not added to documents.
    if (refuse) return Result<std::unique_ptr<IGraphicDocument>>::failure("cannot print on " + printer);
    auto drawn = std::make_shared<DrawnDocument>();
    drawn->printer = printer;
    drawn->font = font;
    documents.push_back(drawn);
    return Result<std::unique_ptr<IGraphicDocument>>(std::make_unique<RecordingDocument>(*this, drawn));
}

}  // namespace quon::testing
