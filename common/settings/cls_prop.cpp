#include "common/settings/cls_prop.h"

#include "common/codec.h"
#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

enum class Kind { Truth, Text, MultiLine };

struct Field {
    const char* key;
    Kind kind;
    bool clsProp::*truth;
    std::string clsProp::*text;
};

// In the order the file is written and searched.
const Field kFields[] = {
    {"[eMailSend]", Kind::Truth, &clsProp::eMailSend, nullptr},
    {"[taxConnect]", Kind::Truth, &clsProp::sendTaxFiles, nullptr},
    {"[eMailSelString]", Kind::Text, nullptr, &clsProp::eMailSelString},
    {"[eMailTitle]", Kind::Text, nullptr, &clsProp::eMailTitle},
    {"[eMailMessage]", Kind::MultiLine, nullptr, &clsProp::eMailMessage},
    {"[taxEKeep]", Kind::Truth, &clsProp::createTaxFiles, nullptr},
    {"[webServer]", Kind::MultiLine, nullptr, &clsProp::webServer},
    {"[delimiter]", Kind::Text, nullptr, &clsProp::sDelimiter},
    {"[QR Server]", Kind::MultiLine, nullptr, &clsProp::QRServer},
};

clsProp& sharedProp() {
    static clsProp prop;
    return prop;
}

}  // namespace

clsProp loadParam2(const fs::path& folder) {
    clsProp prop;
    const fs::path file = folder / kParam2FileName;
    auto lines = readSettingsLines(file);
    if (!lines) return prop;
    std::vector<std::string> problems;
    std::size_t lineNumber = 0;
    for (const std::string& line : *lines) {
        ++lineNumber;
        bool used = false;
        for (const Field& f : kFields) {
            std::size_t at = line.find(f.key);
            if (at == std::string::npos) continue;
            used = true;
            // The one character after the key, normally "=", is skipped whatever it is.
            std::size_t valueStart = at + std::char_traits<char>::length(f.key) + 1;
            std::string value = valueStart < line.size() ? line.substr(valueStart) : std::string();
            switch (f.kind) {
                case Kind::Truth:
                    if (auto truth = parseTruth(value)) prop.*f.truth = *truth;
                    else
                        problems.push_back(unusableLine(file, lineNumber,
                                                        std::string(f.key) + " \"" + win1253ToUtf8(value) +
                                                            "\" is no truth value; the line is ignored"));
                    break;
                case Kind::Text: prop.*f.text = value; break;
                case Kind::MultiLine: prop.*f.text = replaceAll(value, "~", "\r\n"); break;
            }
        }
        // Only the start of the line: a value may be a mail text or an address.
        if (!used && !trim(line).empty())
            problems.push_back(unusableLine(file, lineNumber,
                                            "\"" + win1253ToUtf8(trim(line).substr(0, 16)) +
                                                "\"... holds none of the file's keys; the line is ignored"));
    }
    logUnusableLines(file, problems);
    return prop;
}

bool saveParam2(const fs::path& folder, const clsProp& prop) {
    std::vector<std::string> lines;
    for (const Field& f : kFields) {
        std::string value;
        switch (f.kind) {
            case Kind::Truth: value = truthWord(prop.*f.truth); break;
            case Kind::Text: value = prop.*f.text; break;
            // A line break can only be stored as "~": written raw it would cut the
            // line. A lone CR or LF is one too (and reads back as CR LF).
            case Kind::MultiLine:
                value = replaceAll(replaceAll(replaceAll(prop.*f.text, "\r\n", "~"), "\r", "~"), "\n", "~");
                break;
        }
        lines.push_back(f.key + std::string("=") + value);
    }
    return replaceFile(folder / kParam2TempName, joinCrLf(lines)).ok();
}

bool installParam2(const fs::path& folder) {
    // A rename replaces the old file in one step, so no moment exists in which
    // Param2.ini is missing or half copied.
    return renameOver(folder / kParam2TempName, folder / kParam2FileName).ok();
}

const clsProp& GetProp() { return sharedProp(); }

void SetProp(clsProp prop) { sharedProp() = std::move(prop); }

}  // namespace quon
