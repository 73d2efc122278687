#pragma once
// The pre-print texts: free text that belongs on the documents a device
// issues, kept in the device component's folder as "general.hea" (every
// device) and serial number + ".hea" (one device). Plain Windows-1253 text,
// lines ended by CR LF, always ending with a line end. The editor holds the
// same text as UTF-8 with "\n" between lines.

#include <filesystem>
#include <string>
#include <string_view>

namespace quon::tool {

inline constexpr const char* kGeneralTextName = "general.hea";
inline constexpr const char* kTextExtension = ".hea";

// The file of one device's text, or nothing when the serial number cannot
// name a file in the folder (empty, or holding a folder separator or NUL:
// the name must not lead out of the component's folder).
std::filesystem::path deviceTextPath(const std::filesystem::path& componentFolder, const std::string& serial);
bool namesAFileInFolder(std::string_view serial);

// The file's bytes as the editor shows them: every CR LF, CR or LF one "\n".
std::string editorTextOf(std::string_view fileBytes);
// The editor's text as the file holds it: "\n" becomes CR LF.
std::string fileBytesOf(std::string_view editorText);
// The text with a line end at its end: one is appended when it lacks it.
std::string withFinalLineEnd(std::string editorText);

}  // namespace quon::tool
