#pragma once
// The texts of the document layout editor and of the printer selection
// window (UTF-8), as the system has always shown them, and the ones this
// driver adds for what can go wrong here.

namespace quon::layout_text {

// A box's title; "%1" is the box number.
inline constexpr const char* kBoxTitle = "Είσοδος %1";
// The title of a box that never held an input.
inline constexpr const char* kUnsetTitle = "[..]";
inline constexpr const char* kClear = "x";
inline constexpr const char* kChooseOutput = ">";
inline constexpr const char* kConfirm = "OK";
inline constexpr const char* kQrX = "Θέση X";
inline constexpr const char* kQrY = "Θέση Y";
inline constexpr const char* kQrWidth = "Πλάτος";
inline constexpr const char* kQrHeight = "Ύψος";

// The printer selection window.
inline constexpr const char* kSelectPrinterTitle = "Επιλογή Εκτυπωτή..";
inline constexpr const char* kSelectPrinterCaption = "Επιλογή εξόδου εκτπύπωσης";
inline constexpr const char* kRawPrint = "Μή γραφική εκτύπωση";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kFont = "Font";

// A QR box that holds no 16-bit whole number; "%1" is the field's caption,
// "%2" what it holds.
inline constexpr const char* kQrNotANumber =
    "Το πεδίο «%1» πρέπει να έχει ακέραιο αριθμό από -32768 έως 32767 (έχει «%2»).\r\n"
    "Η Είσοδος δεν άλλαξε.";
// A box's text holding a character that separates the items of Param.ini's
// lists; "%1" names the box, "%2" the character.
inline constexpr const char* kSeparatorInField =
    "Το πεδίο «%1» δεν μπορεί να περιέχει «%2»: χωρίζει τις Εισόδους στο Param.ini.\r\n"
    "Η Είσοδος δεν άλλαξε.";
inline constexpr const char* kSourceField = "Πηγή";
inline constexpr const char* kOutputField = "Έξοδος";
inline constexpr const char* kImageField = "Εικόνα";

// The printer's font could not be stored; followed by the reason.
inline constexpr const char* kFontNotSaved = "Η γραμματοσειρά του εκτυπωτή δεν αποθηκεύτηκε: ";

}  // namespace quon::layout_text
