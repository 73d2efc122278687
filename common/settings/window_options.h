#pragma once
// The window options of the main window (index 0) and the status window
// (index 1), kept in quonOptions.ini in the program folder: 16 lines of
// window digit, property name, " = " and value, all of window 0 first, each
// window's properties in index order. Truth values are "True"/"False",
// positions decimal twips; ANSI text, CR LF.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quon {

inline constexpr const char* kWindowOptionsFileName = "quonOptions.ini";

// How one window presents itself. Every option starts off.
struct clsOptions {
    bool formCancel = false;        // 0: no working close box
    bool formShowOnTop = false;     // 1: stays above other windows
    bool formPositionLast = false;  // 2: opens where it was last closed (status window)
    bool formPositionXY = false;    // 3: opens at formPosX, formPosY (status window)
    std::int32_t formPosX = 0;      // 4: twips
    std::int32_t formPosY = 0;      // 5: twips
    bool formLoadGui = false;       // 6: the special drawing is applied (status window)
    bool formMin = false;           // 7: no minimise box

    bool operator==(const clsOptions&) const = default;
};

// The eight properties of a clsOptions by index, as the options file names them.
class clsProperties {
public:
    explicit clsProperties(clsOptions& pObj) : pObj_(pObj) {}
    // The last index: a loop runs from 0 to propCount() inclusive.
    static int propCount() { return 7; }
    // The name of index i; empty for any other index.
    static std::string propName(int i);
    // The value of index i as the file writes it.
    std::string propValue(int i) const;
    // Sets index i from its text; false when the text does not convert to
    // the property's type (the property is then unchanged).
    bool SetpropValue(int i, const std::string& value);

private:
    clsOptions& pObj_;
};

// Index 0: the main window FrmDrv; index 1: the status window FrmPrint.
using WindowOptionsTable = std::array<clsOptions, 2>;

// The program's one table, filled at start-up and by the security window.
WindowOptionsTable& WindowOptions();

// Reads quonOptions.ini into the table: 0, or -1 for a missing file or a
// value that does not convert — reading ends there, the values set before
// it stay.
int loadOptions(const std::filesystem::path& appFolder, WindowOptionsTable& table);
// Writes the 16 lines anew (the old file is replaced only once the new one
// is whole): 0, or -1.
int saveOptions(const std::filesystem::path& appFolder, const WindowOptionsTable& table);

// The option controls of the security window, as values.
struct SecurityOptionControls {
    bool chkTerminate[2] = {};    // formCancel of window 0, 1
    bool chkMin[2] = {};          // formMin of window 0, 1
    bool chkOnTop[2] = {};        // formShowOnTop of window 0, 1
    bool chkshowPos[2] = {};      // window 1: formPositionLast, formPositionXY
    std::string txtShowPos[2] = {"0", "0"};  // window 1: formPosX, formPosY
    bool chkUseFMP = false;       // window 1: formLoadGui
};

// Loads the file into the table and fills the controls from it: 0 and
// `optionsLoaded` set; -1 and `optionsLoaded` cleared, the controls untouched.
int optionsToWindow(const std::filesystem::path& appFolder, WindowOptionsTable& table, bool& optionsLoaded,
                    SecurityOptionControls& controls);
// Sets the table from the controls and saves it: 0, or -1 when a position is
// not a number or the file cannot be written (the table is then unchanged).
// Window 0's options without a control keep their values.
int optionsFromWindow(const std::filesystem::path& appFolder, WindowOptionsTable& table,
                      const SecurityOptionControls& controls);

}  // namespace quon
