/*
 * Holds the fixed captions and messages of the service and parameters windows as UTF-8 literals;
 * nothing here computes, so each edit changes exactly what a window displays.
 */
#pragma once
// What the service window and the parameters window say, byte for byte
// (UTF-8 here; some texts mix in Latin letters that look Greek, keep them).

namespace quon::updater::text {

inline constexpr const char* kTitle = "quonUpdater";

// frmservice
inline constexpr const char* kStart = "Εκκίνηση";
inline constexpr const char* kStop = "Διακοπή";
inline constexpr const char* kProgramStartedAt = "Η εφαρμογή εκκινήθηκε στις ";
// Same bytes as kStartedText in upload_cycle.h; changing only one makes the window's and the
// cycle's status lines differ.
inline constexpr const char* kServiceStartedAt = "Το service εκκινήθηκε στις ";
// Likewise matches kStoppedText.
inline constexpr const char* kServiceStoppedAt = "Το service διακόπηκε στις ";
inline constexpr const char* kOptions = "Επιλογές";
inline constexpr const char* kShow = "Εμφάνιση";
inline constexpr const char* kHide = "Απόκρυψη";

// frmParam
inline constexpr const char* kParamTitle = "Επιλογές";
inline constexpr const char* kParamHeading = "Ηλεκτρονική Αποστολή δεδομένων ΓΓΠΣ";
inline constexpr const char* kSaveTip = "Αποθήκευση Αλλαγών";
inline constexpr const char* kExitTip = "Έξοδος ";
inline constexpr const char* kAutoStart = "Αυτόματη εκκίνηση";
inline constexpr const char* kVerbose = "Εμφάνιση επικοινωνίας";
inline constexpr const char* kSupressError = "Απόκρυψη παραθύρων λαθών";
inline constexpr const char* kLatency = "Server Latency (secs)";
// The run of spaces is part of the text; trimming it changes the label.
inline constexpr const char* kDeviceList = "Λίστα Φορολογικών μηχανισμών                         (επόμενος ctrl+M)";
inline constexpr const char* kSaved = "Οι νέες παράμετροι αποθηκεύτηκαν επιτυχώς!";
inline constexpr const char* kSaveFailed = "Λάθος κατά την αποθήκευση των παραμέτρων ΙΙI !";
inline constexpr const char* kBadParameters = "Λάθος παράμετρoi!";
// A lone carriage return, not CR LF, separates the two sentences.
inline constexpr const char* kChangesLost =
    "Έχουν γίνει αλλαγές στις παραμέτρους!"
    "\r"
    "Συνέχεια?";

}  // namespace quon::updater::text
