#pragma once
// The texts of the header lines window (FrmHeader), as the system has always
// shown them (UTF-8). Message boxes without a title of their own carry the
// program's title (tool_texts.h).

namespace quon::tool::header_text {

// The window's name, at its head.
inline constexpr const char* kCaption = "Προγραμματισμός Λεκτικού";
inline constexpr const char* kChangesCaption = "Υπόλοιπο Αλλαγών Λεκτικού          >>>>>>";
inline constexpr const char* kChangesUnknown = "---";
inline constexpr const char* kReadCaption = "Ανάγνωση απο  ΕΑΦΔΣΣ";
inline constexpr const char* kReadTip = "Ανάγνωση Λογοτύπου απο ΕΑΦΔΣΣ";
inline constexpr const char* kSaveTip = "Αποθήκευση Αλλαγών Λογοτύπου";
inline constexpr const char* kSendTip = "Αποθήκευση Αλλαγών στην ΕΑΦΔΣΣ";

// The legend of the size codes; the device's code 4 is both doubled.
inline constexpr const char* kSizeNormal = "Κανονικό Μέγεθος";
inline constexpr const char* kSizeDoubleHeight = "Διπλό Ύψος";
inline constexpr const char* kSizeDoubleWidth = "Διπλό Πλάτος";
inline constexpr const char* kSizeDoubleBoth = "Διπλό Ύψος και Πλάτος";

inline constexpr const char* kSaveQuestion = "Να αποθηκεύσω τις μεταβολές του Λογοτύπου ?";
inline constexpr const char* kSaveTitle = "Αποθηκευση ?";
inline constexpr const char* kSaveFirst = "Αποθηκεύστε τις αλλαγές του λεκτικού πρώτα !";
inline constexpr const char* kSendQuestion = "Να αποθηκεύσω τις μεταβολές τών Λογοτύπων στο QuonBox ?";
inline constexpr const char* kSendTitle = "Αποθήκευση ?";
inline constexpr const char* kSureQuestion = "Είστε Βέβαιοι για την Αλλαγή Λεκτικού στο QuonBox ?";
inline constexpr const char* kAlreadyProgrammed = "Τα στοιχεία είναι ήδη προγραμματισμένα στην ΕΑΦΔΣΣ !";
inline constexpr const char* kProgrammed = "Τα στοιχεία Προγραμματίστηκαν Επιτυχώς !";
inline constexpr const char* kCloseQuestion1 = "Έχεται κάνει αλλαγές στο Λογότυπο τής ΕΑΦΔΣΣ !";
inline constexpr const char* kCloseQuestion2 = "Θέλετε να αποθηκευτούν ?";

// When the tool cannot reach the device at all, or Header.Box cannot be
// written, or the device answers "h/" without its header lines.
inline constexpr const char* kComponentUnusable = "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll";
inline constexpr const char* kHeaderBoxNotSaved = "Το λεκτικό δεν αποθηκεύτηκε στο Header.Box: ";
inline constexpr const char* kNoHeaderInReply = "Η απάντηση της ΕΑΦΔΣΣ δεν περιέχει τις γραμμές του λεκτικού !";

}  // namespace quon::tool::header_text
