#pragma once
// The texts of the pre-print texts window (FrmHeaderAdd), as the system has
// always shown them (UTF-8). Lines inside a message are separated by CR.

namespace quon::tool::pre_print_text {

// The window's name, at its head.
inline constexpr const char* kCaption = "Προγραμματισμός Λεκτικών Προτύπωσης Παραστατικών";
inline constexpr const char* kPositionStart = "Θέση : ";
inline constexpr const char* kMenu = "Διαχείριση Λεκτικών";
inline constexpr const char* kGeneralItem = "Λεκτικό Προτύπωσης Παραστατικού (Γενικό)";
inline constexpr const char* kSerialItem = "Λεκτικό Προτύπωσης Παραστατικού (Ειδικό)";
inline constexpr const char* kSaveTip = "Αποθήκευση Αλλαγών Λογοτύπου";
inline constexpr const char* kDeleteTip = "Διαγραφή";

inline constexpr const char* kNotProgrammed = "Δέν έχει προγραμματιστεί το λεκτικό !";
inline constexpr const char* kNotProgrammedFor = "Δέν έχει προγραμματιστεί το λεκτικό του ";
inline constexpr const char* kEnterNow = "Θέλετε να το εισάγετε τώρα ?";
inline constexpr const char* kNotProgrammedTitle = "Προγραμματισμός Λεκτικού";
inline constexpr const char* kSerialTitle = "Εισαγωγή Serial Number ΕΑΦΔΣΣ";
inline constexpr const char* kSerialPrompt1 = "Σε ποιό μηχανισμό αναφέρεται το λεκτικό προτύπωσης ?";
inline constexpr const char* kSerialPrompt2 = "(Cancel = Ανάγνωση / Eπιλογή Σειριακού αριθμού συνδεδεμένου μηχανισμού)";
inline constexpr const char* kNoTextChosen = "Δέν έχεται επιλέξει τύπο λογότυπου προτύπωσης !";
inline constexpr const char* kEmptyText = "Δέν μπορείτε να αποθηκεύσετε κενό λογότυπο προτύπωσης !";
inline constexpr const char* kCannotDelete = "Αδύνατη διαγραφή λογοτύπου προτύπωσης !";
inline constexpr const char* kDeleteQuestion = "Είστε βέβαιοι για την διαγραφή του λεκτικού προτύπωσης ?";
inline constexpr const char* kExitQuestion1 = "Έχεται κάνει αλλαγές στο λεκτικό προτύπωσης παραστατικού !";
inline constexpr const char* kExitQuestion2 = "Να αποθηκευθούν ?";

// When a text cannot be read or written, or a serial number cannot name a
// file in the component's folder; followed by the reason or the number.
inline constexpr const char* kNotRead = "Το λεκτικό προτύπωσης δεν διαβάστηκε: ";
inline constexpr const char* kNotSaved = "Το λεκτικό προτύπωσης δεν αποθηκεύτηκε: ";
inline constexpr const char* kBadSerial = "Μη αποδεκτός σειριακός αριθμός ΕΑΦΔΣΣ: ";

}  // namespace quon::tool::pre_print_text
