#pragma once
// The texts of the clock window (FrmRTC), UTF-8, as the system has always
// shown them; some mix look-alike Latin letters and stay so.

namespace quon::tool::text {

// The window's name, above its columns.
inline constexpr const char* kRtcHeading = "Προγραμματισμός Ρολόι Πραγμ. Χρόνου";
// The column headings: the PC, the device, the tax server.
inline constexpr const char* kPcColumn = "Η / Υ";
inline constexpr const char* kDeviceColumn = "EΑΦΔΣΣ";
inline constexpr const char* kServerColumn = "ΓΓΠΣ server";
inline constexpr const char* kDateCaption = "Ημερομηνία:";
inline constexpr const char* kTimeCaption = "Ώρα            :";
inline constexpr const char* kContinuousRefresh = "Συνεχής Ενημέρωση";
inline constexpr const char* kProgramDeviceTip = "Προγραμματισμός ΕΑΦΔΣΣ";
inline constexpr const char* kSavePcTip = "Αποθήκευση στον Η/Υ";
// What the device and server labels show before any answer.
inline constexpr const char* kNoDate = "00-00-0000";
inline constexpr const char* kNoTime = "00-00-00";

inline constexpr const char* kWrongDate = "Λάθος Ημερομηνία !";
inline constexpr const char* kWrongTime = "Λάθος Ώρα !";
inline constexpr const char* kSaveDeviceQuestion = "Να αποθηκεύσω τις Αλλαγές στο Ρολόι του QuonBox ?";
inline constexpr const char* kSavePcQuestion = "Να αποθηκεύσω τις Αλλαγές στο Ρολόι του Συστήματος ?";
inline constexpr const char* kSaveTitle = "Αποθήκευση ?";

// The PC clock could not be set: this line, then the reason.
inline constexpr const char* kPcClockNotSet = "Το ρολόι του Η/Υ δεν άλλαξε.";
// The reason when the program lacks the right to set the clock.
inline constexpr const char* kPcClockNoRight =
    "Το πρόγραμμα δεν έχει το δικαίωμα να ρυθμίσει το ρολόι του συστήματος (CAP_SYS_TIME). "
    "Ρυθμίστε την ώρα του Η/Υ ως διαχειριστής.";
// The device component could not be made (no device work is possible).
inline constexpr const char* kRtcNoComponent = "Λάθος / ασύμβατη έκδοση Quondll_webUpdate.dll";

}  // namespace quon::tool::text
