#pragma once
// The texts of the fiscal memory report window (FrmFMR), UTF-8, as the system
// has always shown them; some mix look-alike Latin letters and stay so.

namespace quon::tool::text {

// The window's name, above its boxes.
inline constexpr const char* kFmrHeading = "Επιλογή Περιόδου Ανάγνωσης Φορολογικής Μνήμης 'Ζ'";
inline constexpr const char* kByDates = "Βάση Ημερομηνίας";
inline constexpr const char* kByZ = "Bάση 'Ζ'";
inline constexpr const char* kRunTip = "Eκτέλεση στην ΕΑΦΔΣΣ";
inline constexpr const char* kFromDate = "Απο Ημερομηνία";
inline constexpr const char* kToDate = "Έως Ημερομηνία";
inline constexpr const char* kFromZ = "Απο Aριθμό 'Z'";
inline constexpr const char* kToZ = "Έως Aριθμό 'Z'";
// The Z numbers the window opens Z mode with.
inline constexpr const char* kFirstZ = "0001";
inline constexpr const char* kLastZ = "2160";
// The device component could not be made: nothing was sent.
inline constexpr const char* kFmrNoComponent = "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll";

}  // namespace quon::tool::text
