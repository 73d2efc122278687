#pragma once
// The texts of the window "Παράμετροι ΙΙ" (frmParam2), as the system has
// always shown them (UTF-8). "Λάθος παράμετρoi!" ends in the Latin letters o
// and i.

namespace quon::param2_text {

inline constexpr const char* kTitle = "Παράμετροι ΙΙ";
inline constexpr const char* kSaveFailed = "Λάθος κατά την αποθήκευση των παραμέτρων ΙΙ !";
inline constexpr const char* kSaved = "Οι νέες παράμετροι αποθηκεύτηκαν επιτυχώς!";
inline constexpr const char* kBadParameters = "Λάθος παράμετρoi!";
// The two lines of the question on closing with unsaved changes, joined by a CR.
inline constexpr const char* kUnsavedChanges = "Έχουν γίνει αλλαγές στις παραμέτρους!\rΣυνέχεια?";

// Captions of the controls.
inline constexpr const char* kEMailSend = "Αποστολή eMail";
inline constexpr const char* kEMailSelString = "Αν υπάρχει το λεκτικό:";
inline constexpr const char* kEMailTitle = "Θέμα Μηνύματος";
inline constexpr const char* kEMailMessage = "Μήνυμα";
inline constexpr const char* kTaxConnect = "Αποστολή Δεδομένων";
inline constexpr const char* kTaxKeep = "Ενεργή τήρηση αρχείων";
inline constexpr const char* kWebServer = "Διεύθυνση webServer";
inline constexpr const char* kDelimiter = "Διαχωριστικό Πεδίων γραμμής δεδομένων παραστατικού";
inline constexpr const char* kQrServer = "Διεύθυνση QR";
inline constexpr const char* kMinistryKey = "Εισαγωγή κλειδιού Γ.Γ.Π.Σ";

}  // namespace quon::param2_text
