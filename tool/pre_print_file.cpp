/*
 * Converts between the pre-print text files and the editor's text: CR LF or CR becomes "\n" and
 * Windows-1253 becomes UTF-8 on reading, and the reverse on writing; serial numbers are checked
 * before they become file names.
 */
#include "tool/pre_print_file.h"

#include "common/codec.h"

namespace quon::tool {

bool namesAFileInFolder(std::string_view serial) {
    // The three-character view puts the NUL among the searched characters, which a plain C string
    // literal would end before.
    return !serial.empty() && serial.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path deviceTextPath(const std::filesystem::path& componentFolder, const std::string& serial) {
    if (!namesAFileInFolder(serial)) return {};
    return componentFolder / (serial + kTextExtension);
}

std::string editorTextOf(std::string_view fileBytes) {
    std::string lines;
    lines.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size(); ++i) {
        const char c = fileBytes[i];
        if (c == '\r') {
            // A CR directly followed by LF is consumed as one line end, so "a\r\nb" and "a\rb"
            // both give "a\nb".
            if (i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') ++i;
            lines += '\n';
        } else {
            lines += c;
        }
    }
    return win1253ToUtf8(lines);
}

std::string fileBytesOf(std::string_view editorText) {
    const std::string bytes = utf8ToWin1253(editorText);
    std::string file;
    file.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n') file += '\r';
        file += c;
    }
    return file;
}

std::string withFinalLineEnd(std::string editorText) {
    if (editorText.empty() || editorText.back() != '\n') editorText += '\n';
    return editorText;
}

}  // namespace quon::tool
