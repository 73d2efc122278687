#pragma once
// The texts of the parameters window FrmParam (UTF-8), as the system has
// always shown them, and the ones this driver adds for what can fail here.

namespace quon::param_text {

inline constexpr const char* kTitle = "Παράμετροι Οδηγού ΕΑΦΔΣΣ";
// Followed by the device's serial number and "]".
inline constexpr const char* kTitleWithSerial = "Παράμετροι Οδηγού ΕΑΦΔΣΣ [";
// Followed by the port as typed, in upper case.
inline constexpr const char* kDeviceFoundOnPort = "Ο Μηχανισμός ΕΑΦΔΣΣ βρέθηκε στην Θύρα : ";
inline constexpr const char* kNoOutputs = "Δέν έχεται ορίσει Εκτυπωτή (ες) !";
inline constexpr const char* kTechnicianPrompt =
    "Προσοχή !!!\r\n\r\nΗ Ενέργεια αυτή να εκτελείτε μόνο απο Τεχνικούς !\r\n\r\n"
    "Για συνέχεια Εισάγεται τον Κωδικό Ασφαλείας...";

// A save that could not write a file; followed by the reason.
inline constexpr const char* kNotSaved = "Οι παράμετροι δεν αποθηκεύτηκαν: ";
// The desktop's text editor could not be started; followed by the file.
inline constexpr const char* kEditorNotStarted = "Δεν ξεκίνησε ο επεξεργαστής κειμένου για το ";

}  // namespace quon::param_text
