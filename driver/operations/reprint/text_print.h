#pragma once
// Printing a document's signature files as plain text on a printer (the
// reader's two "(ΕΛΟΤ)" menus): every line of the "_a" document and, with
// its signature, every line of the "_b" file, in "Courier New Greek" 10.

#include <filesystem>
#include <string>

#include "common/result.h"
#include "driver/output/graphic_printer.h"

namespace quon {

// `b` empty: the document alone. A "_b" file that cannot be read is left out.
Status printSignatureFilesAsText(IGraphicPrinter& printers, const std::string& printer, const std::filesystem::path& a,
                                 const std::filesystem::path& b);

}  // namespace quon
