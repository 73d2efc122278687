/*
 * Moves the main and status windows' options between quonOptions.ini, the table and the security
 * window's controls. clsProperties gives each clsOptions field an index, a name and a text form,
 * and truthAt and positionAt map each index to its field. Loading matches each line against every
 * window digit and name, and saving writes every index of both windows in order. Values from the
 * controls go into a copy, which the table takes only after the save succeeds.
 */
#include "common/settings/window_options.h"

#include <limits>

#include "common/codec.h"
#include "common/number_text.h"
#include "common/settings/settings_lines.h"
#include "common/text_file.h"

namespace quon {
namespace {

// Indexes 4 and 5 are the positions and the rest are truth values; this order is also the file's
// line order.
constexpr const char* kNames[] = {"formCancel", "formShowOnTop", "formPositionLast", "formPositionXY",
                                  "formPosX",   "formPosY",      "formLoadGui",      "formMin"};

bool* truthAt(clsOptions& o, int i) {
    switch (i) {
        case 0: return &o.formCancel;
        case 1: return &o.formShowOnTop;
        case 2: return &o.formPositionLast;
        case 3: return &o.formPositionXY;
        case 6: return &o.formLoadGui;
        case 7: return &o.formMin;
        default: return nullptr;
    }
}

std::int32_t* positionAt(clsOptions& o, int i) {
    if (i == 4) return &o.formPosX;
    if (i == 5) return &o.formPosY;
    return nullptr;
}

// A position must be a whole number that fits a signed 32-bit value, so 2147483648 is refused.
std::optional<std::int32_t> position(const std::string& text) {
    auto number = parseWholeNumber(text);
    if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
        *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

}  // namespace

WindowOptionsTable& WindowOptions() {
    static WindowOptionsTable table{};
    return table;
}

// propCount() is the last index, so i may equal it.
std::string clsProperties::propName(int i) { return i >= 0 && i <= propCount() ? kNames[i] : ""; }

std::string clsProperties::propValue(int i) const {
    if (bool* truth = truthAt(pObj_, i)) return truthWord(*truth);
    if (std::int32_t* pos = positionAt(pObj_, i)) return std::to_string(*pos);
    return {};
}

bool clsProperties::SetpropValue(int i, const std::string& value) {
    if (bool* truth = truthAt(pObj_, i)) {
        auto parsed = parseTruth(trimView(value));
        if (!parsed) return false;
        *truth = *parsed;
        return true;
    }
    if (std::int32_t* pos = positionAt(pObj_, i)) {
        auto parsed = position(value);
        if (!parsed) return false;
        *pos = *parsed;
        return true;
    }
    return false;
}

int loadOptions(const std::filesystem::path& appFolder, WindowOptionsTable& table) {
    const std::filesystem::path file = appFolder / kWindowOptionsFileName;
    auto lines = readSettingsLines(file);
    if (!lines.ok()) return -1;
    std::vector<std::string> problems;
    std::size_t lineNumber = 0;
    for (const std::string& line : *lines) {
        ++lineNumber;
        bool used = false;
        for (int j = 0; j < 2; ++j) {
            clsProperties props(table[static_cast<std::size_t>(j)]);
            for (int i = 0; i <= clsProperties::propCount(); ++i) {
                const std::string key = std::to_string(j) + clsProperties::propName(i);
                // A line is used when it begins with a window digit and property name. For
                // "1formPosX = 1200" the key "1formPosX" has 9 characters and the value starts at
                // 12, giving "1200"; a line no longer than the key plus 3 gives an empty value.
                if (line.compare(0, key.size(), key) != 0) continue;
                used = true;
                // The three characters after the key are " = ", whatever they hold.
                const std::string value = line.size() > key.size() + 3 ? line.substr(key.size() + 3) : std::string();
                // A value that does not convert ends the whole reading with -1. The problems so
                // far and this one are logged, and options set by earlier lines stay in the table.
                if (!props.SetpropValue(i, value)) {
                    problems.push_back(unusableLine(file, lineNumber,
                                                    key + " \"" + win1253ToUtf8(value) +
                                                        "\" is not a value of the option; no options are used"));
                    logUnusableLines(file, problems);
                    return -1;
                }
            }
        }
        // Blank lines pass quietly; other unmatched lines are logged but do not stop the reading.
        if (!used && !trim(line).empty())
            problems.push_back(unusableLine(file, lineNumber, "no option of the windows; the line is ignored"));
    }
    // This is logged even when the list is empty, so a file whose problems are gone is remembered
    // as clean.
    logUnusableLines(file, problems);
    return 0;
}

int saveOptions(const std::filesystem::path& appFolder, const WindowOptionsTable& table) {
    std::string text;
    for (int j = 0; j < 2; ++j) {
        // clsProperties needs a non-const object, so each window's options are copied for reading.
        clsOptions copy = table[static_cast<std::size_t>(j)];
        const clsProperties props(copy);
        for (int i = 0; i <= clsProperties::propCount(); ++i)
            text += std::to_string(j) + clsProperties::propName(i) + " = " + props.propValue(i) + "\r\n";
    }
    return replaceFile(appFolder / kWindowOptionsFileName, text).ok() ? 0 : -1;
}

int optionsToWindow(const std::filesystem::path& appFolder, WindowOptionsTable& table, bool& optionsLoaded,
                    SecurityOptionControls& c) {
    // On a failed load the controls keep what they showed, though the table may hold values set
    // before the failing line.
    if (loadOptions(appFolder, table) != 0) {
        optionsLoaded = false;
        return -1;
    }
    optionsLoaded = true;
    const clsOptions& main = table[0];
    const clsOptions& status = table[1];
    c.chkTerminate[0] = main.formCancel;
    c.chkTerminate[1] = status.formCancel;
    c.chkMin[0] = main.formMin;
    c.chkMin[1] = status.formMin;
    c.chkOnTop[0] = main.formShowOnTop;
    c.chkOnTop[1] = status.formShowOnTop;
    // Only the status window's position options have controls: chkshowPos holds formPositionLast
    // and formPositionXY, and the text boxes hold its coordinates.
    c.chkshowPos[0] = status.formPositionLast;
    c.chkshowPos[1] = status.formPositionXY;
    c.txtShowPos[0] = std::to_string(status.formPosX);
    c.txtShowPos[1] = std::to_string(status.formPosY);
    c.chkUseFMP = status.formLoadGui;
    return 0;
}

int optionsFromWindow(const std::filesystem::path& appFolder, WindowOptionsTable& table,
                      const SecurityOptionControls& c) {
    // Both positions are checked before anything changes, so a bad text returns -1 with the table
    // and the file as they were.
    const auto x = position(c.txtShowPos[0]);
    const auto y = position(c.txtShowPos[1]);
    if (!x || !y) return -1;
    WindowOptionsTable changed = table;
    clsOptions& main = changed[0];
    clsOptions& status = changed[1];
    main.formCancel = c.chkTerminate[0];
    status.formCancel = c.chkTerminate[1];
    main.formMin = c.chkMin[0];
    status.formMin = c.chkMin[1];
    main.formShowOnTop = c.chkOnTop[0];
    status.formShowOnTop = c.chkOnTop[1];
    status.formPositionLast = c.chkshowPos[0];
    status.formPositionXY = c.chkshowPos[1];
    status.formPosX = *x;
    status.formPosY = *y;
    status.formLoadGui = c.chkUseFMP;
    // The table takes the changes only after the save succeeds, so a failed write leaves it
    // unchanged.
    if (saveOptions(appFolder, changed) != 0) return -1;
    table = changed;
    return 0;
}

}  // namespace quon
