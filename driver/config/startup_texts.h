#pragma once
// The main window's own texts and those the driver's parts share, exactly as
// users and their manuals know them (UTF-8; some mix Latin letters that look
// Greek, on purpose).

namespace quon::texts {

// The program's name: the title of its boxes, the name of its log lines and
// of its instance lock, and what other programs find the resident driver by.
inline constexpr const char* kDriverTitle = "QuonDriver";
// The title of the device's messages: a refused signing, the pending question.
inline constexpr const char* kDeviceMessageTitle = "Μύνημα ΕΑΦΔΣΣ";
// The caption of the status window of a signing (spool or command line).
inline constexpr const char* kStatusCaption = "Kατάσταση Οδηγού ΕΑΦΔΣΣ ";

inline constexpr const char* kTaxKeepOffLine1 =
    "Πρέπει να ορίσετε [Παράμετροι ΙΙ && επικοινωνία ΓΓΠΣ]>[Ενεργή τήρηση αρχείων]> Ενεργή";
inline constexpr const char* kTaxSendingOff = "Η αποστολή αρχείων απενεργοποιήθηκε!";
inline constexpr const char* kTaxServerMissing1 =
    "Πρέπει να ορίσετε [Παράμετροι ΙΙ && επικοινωνία ΓΓΠΣ]>[Διεύθυνση webServer]> Διεύθυνση Server Γ.Γ.Π.Σ";
inline constexpr const char* kParamReadError = "Λάθος στην ανάγνωση αρχείου Παραμέτρων";
inline constexpr const char* kEarlierInstance1 =
    "O QuonDriver εκτελείται ήδη και πιθανόν να ελέγχει το σύστημα ΕΑΦΔΣΣ ! ";
inline constexpr const char* kEarlierInstance2 = "Παρακαλώ περιμένετε μέχρις ότου εμφανισθεί στην οθόνη σας....";
inline constexpr const char* kEarlierInstance3 =
    "Αν θέλετε να τον εκτελέσεται ξανά επιλέξτε ΟΚ .... (μπορεί να πάρετε μήνυμα λάθους)";
inline constexpr const char* kSearchingDevice = "Εύρεση QuonBox .......";
inline constexpr const char* kPrintingPaused = "Παύση Εκτυπώσεων ";
inline constexpr const char* kCheckFailed = "Ο Έλεγχος Απέτυχε !!!";
inline constexpr const char* kErrorWord = "Λάθος ";
inline constexpr const char* kGreeting1 = "7/1/   On- Line   /";
inline constexpr const char* kGreeting2 = "7/2/** ΕΛΕΓΧΟΣ ΟΚ **/";
inline constexpr const char* kSearchGreeting = "7/1/** PC On-Line **/";
inline constexpr const char* kOffLine = "Off-Line";
inline constexpr const char* kBusy = "Απασχολημένο ..";
inline constexpr const char* kOnLine = "On-Line";
inline constexpr const char* kCaptionWithId = "Oδηγός ΕΑΦΔΣΣ: ";
inline constexpr const char* kCaption = "Oδηγός ΕΑΦΔΣΣ ";
inline constexpr const char* kNotOnLine = "H ΕΑΦΔΣΣ δεν είναι On-Line ...";
inline constexpr const char* kComponentUnusable = "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll";
// A user outside the group of the data folder: followed by the folder, the
// reason and the group to join.
inline constexpr const char* kDataFolderUnusable =
    "Ο φάκελος των ρυθμίσεων και των φορολογικών δεδομένων δεν είναι προσβάσιμος. Ζητήστε από τον διαχειριστή "
    "να σας προσθέσει στην ομάδα του (sudo usermod -aG ΟΜΑΔΑ ΧΡΗΣΤΗΣ) και συνδεθείτε ξανά.\r";
inline constexpr const char* kUpdaterCaption = "quonUpdater";

}  // namespace quon::texts
