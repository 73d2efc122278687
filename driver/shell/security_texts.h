#pragma once
// The texts of the login and security windows, exactly as users know them
// (UTF-8; the "O" that opens some of them is the Latin letter, on purpose).

namespace quon::security_text {

// The login window.
inline constexpr const char* kLoginTitle = "Login";
inline constexpr const char* kLevel = "Επίπεδο";
inline constexpr const char* kAdministrator = "Υπεύθυνος";
inline constexpr const char* kOperator = "Χειριστής";
inline constexpr const char* kPassword = "Κωδικός";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kCancel = "Άκυρο";
inline constexpr const char* kWrongPassword = "Λάθος Κωδικός, Παρακαλώ εισάγετε τον σωστό κωδικό ....";
// The passwords' file cannot be read (another user's file, no rights): only
// the master code opens, and the user is told why, followed by the file and
// the reason.
inline constexpr const char* kPasswordsUnreadable =
    "Οι κωδικοί πρόσβασης δεν διαβάζονται, μόνο ο κύριος κωδικός γίνεται δεκτός. Ο διαχειριστής ας δώσει "
    "στην ομάδα του αρχείου δικαίωμα ανάγνωσης και εγγραφής (chmod 660) ή ας σας προσθέσει σε αυτή:\r";

// The security window.
inline constexpr const char* kSecurityTitle = "Ρυθμίσεις Ασφάλειας";
inline constexpr const char* kPasswordsGroup = "Κωδικοί Πρόσβασης";
inline constexpr const char* kPasswordLabels[2] = {"Κωδικός Διαχειριστή", "Κωδικός Χρήστη"};
inline constexpr const char* kVerify = "Επαλήθευση";
inline constexpr const char* kChange = "Αλλαγή";
inline constexpr const char* kUntyped = "[]";
inline constexpr const char* kSaved1 = "O ";
inline constexpr const char* kSaved2 = " αποθηκεύτηκε επιτυχώς ...";
inline constexpr const char* kNotSaved1 = "Λάθος κατά την αποθήκευση του ";
inline constexpr const char* kNotSaved2 = "...";
inline constexpr const char* kOptionsSaved = "Oι ρυθμίσεις αποθηκεύτηκαν επιτυχώς ";
inline constexpr const char* kOptionsNotSaved = "Λάθος κατά την αποθήκευση τών ρυθμίσεων ";
inline constexpr const char* kSaveTip = "Αποθήκευση Αλλαγών";
inline constexpr const char* kExitTip = "Έξοδος ";

inline constexpr const char* kCloseBoxGroup = "Εικονίδια Τερματισμού";
inline constexpr const char* kOnTopGroup = "Σε πρώτο πλάνο";
inline constexpr const char* kPositionGroup = "Θέση Εμφάνισης 'κατάστασης οδηγού'";
inline constexpr const char* kDrawingGroup = "Ειδική σχεδίαση 'κατάστασης οδηγού'";
inline constexpr const char* kNoCloseBox[2] = {"Χωρίς Τερματισμό στό Παραθύρου Οδηγού",
                                               "Χωρίς Τερματισμό στό Παραθύρου Κατάστασης"};
inline constexpr const char* kNoMinimise[2] = {"Χωρίς Ελαχιστοποίηση στό Παραθύρου Οδηγού",
                                               "Χωρίς Ελαχιστοποίηση στό Παραθύρου Κατάστασης"};
inline constexpr const char* kOnTop[2] = {"Παραθύρου Οδηγού ", "Παραθύρου Κατάστασης Οδηγού "};
inline constexpr const char* kPositionLast = "Τελευταία Θέση";
inline constexpr const char* kPositionXY = "Θέση x,y";
inline constexpr const char* kUseDrawing = "Ναί ";

// The status window's service-code prompt.
inline constexpr const char* kServiceCodePrompt = "Εισαγωγή Service Code";

}  // namespace quon::security_text
