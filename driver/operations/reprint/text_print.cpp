/*
 * Prints the document's lines, and then the readable signature lines, one per text line. Each line
 * is converted from Windows-1253 to UTF-8. Lines go down the page by their measured height, and a
 * new page starts when the next line would pass the bottom.
 */
#include "driver/operations/reprint/text_print.h"

#include "common/codec.h"
#include "common/text_file.h"

namespace quon {

Status printSignatureFilesAsText(IGraphicPrinter& printers, const std::string& printer, const std::filesystem::path& a,
                                 const std::filesystem::path& b) {
    auto document = readLines(a);
    // An unreadable document fails before any printer document is started.
    if (!document) return Status::failure(document.error());
    std::vector<std::string> lines = std::move(document).value();
    if (!b.empty()) {
        if (auto signature = readLines(b)) lines.insert(lines.end(), signature->begin(), signature->end());
    }

    auto started = printers.startDocument(printer, PrinterFont{});
    if (!started) return Status::failure(started.error());
    IGraphicDocument& page = **started;
    double top = 0;
    for (const std::string& line : lines) {
        const std::string text = win1253ToUtf8(line);
        // An empty line is measured as a blank so that it still moves the next line down.
        const double height = page.textHeightTwips(text.empty() ? " " : text);
        // The `top > 0` test keeps a line taller than a page on the current page instead of
        // starting empty pages.
        if (top > 0 && top + height > page.pageHeightTwips()) {
            page.newPage();
            top = 0;
        }
        page.printLine(text, top);
        top += height;
    }
    return page.end();
}

}  // namespace quon
