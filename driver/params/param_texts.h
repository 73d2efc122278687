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

// The captions of the controls, by the control they name.
inline constexpr const char* kPortCaption = "Πόρτα Επικοινωνίας";
inline constexpr const char* kSupErrCaption = "Απόκρυψη  Λαθών";
inline constexpr const char* kDosCaption = "Aρχείο Μορφής DOS";
inline constexpr const char* kAbortJobOnErrorCaption = "Έξοδος όταν παρουσιαστεί Σφάλμα κατά την Υπογραφή";
inline constexpr const char* kGetLogoCaption = "Έλεγχος ημερησίων παραστατικών για επανεκτύπωση";
inline constexpr const char* kChkAutoCaption = "Αυτόματη Έναρξη Σήμανσης Δελτίων ";
inline constexpr const char* kElotCaption = "Aρχείο Μορφής ΕΛΟΤ 928";
inline constexpr const char* kSignEndCaption = "Tέλους";
inline constexpr const char* kUsePRCaption = "Χρήση Αναγνώρισης Παραστατικού";
inline constexpr const char* kIdTxtCaption = "Ταυτότητα Μηχανισμού";
inline constexpr const char* kTxtSeperatorCaption = "Αλφαριθμητικό Διαχωρισμού Παραστατικών";
inline constexpr const char* kCnv2437Caption = "Μετατροπή Win > 437 (Dos) στο Αρχείο Εισαγωγής";
inline constexpr const char* kBackupPathCaption = "Διαδρομή Αντιγράφων Ασφαλείας :";
inline constexpr const char* kBackupCreateWZCaption = "Αυτόματη Δημιουργία με την Εκτέλεση  'Ζ'";
inline constexpr const char* kBackupCreateDelCaption = "Διαγραφή των αρχείων ΕΑΦΔΣΣ μετά την δημιουργία Αντιγράφων Ασφαλείας";
inline constexpr const char* kTxtSignFlagCaption = "Αλφαριθμητικό Επιλ.Σήμανσης";
inline constexpr const char* kFtpUseCaption = "Αποστολή FTP απάντησης στον Server";
inline constexpr const char* kFileNameSuffixCaption = "Κατάληξη Αρχείου Αποτελέσματος";
inline constexpr const char* kSignCharsCaption = "Χαρακτήρες Ελέγχου ΠΑΗΨΣ";
inline constexpr const char* kSignStCaption = "Αρχής:                -------";
inline constexpr const char* kSignLinesCaption = "Γραμμές Υπογραφής";
inline constexpr const char* kOneLine = "Μία Γραμμή";
inline constexpr const char* kTwoLines = "Δύο Γραμμές";
inline constexpr const char* kFourLines = "Τέσσερις Γραμμές";
inline constexpr const char* kFtpIntervalCaption = "Έλεγχος    FTP κάθε (sec)  :";
inline constexpr const char* kRootBoxCaption = "Διαδρομή Αρχείων Υπογραφών ΕΑΦΔΣΣ";
inline constexpr const char* kEscSeqCaption = "Ειδικοί Χαρακτήρες Παραστατικού";
inline constexpr const char* kSaveTip = "Αποθήκευση Αλλαγών";
inline constexpr const char* kExitTip = "Έξοδος ";
inline constexpr const char* kIdentityMark = "KRW";

// A character code or interval that is not a whole number would make the
// driver unable to read Param.ini at its next start; followed by the caption.
inline constexpr const char* kNotANumber = "Δεκτοί μόνο ακέραιοι αριθμοί στο πεδίο: ";
// A save that could not write a file; followed by the reason.
inline constexpr const char* kNotSaved = "Οι παράμετροι δεν αποθηκεύτηκαν: ";
// The desktop's text editor could not be started; followed by the file.
inline constexpr const char* kEditorNotStarted = "Δεν ξεκίνησε ο επεξεργαστής κειμένου για το ";

}  // namespace quon::param_text
