#pragma once
// The FTP exchange's texts, as the status label and the messages show them
// (UTF-8). Some mix Latin letters with Greek ones; they stay as they are.

namespace quon::ftp_text {

inline constexpr const char* kOpening = "Άνοιγμα Internet/Intranet";  // the "Internet handle" is being opened
inline constexpr const char* kOpenFailed = " Aποτυχία !!!";           // appended after a failed opening
inline constexpr const char* kOpenOk = " ΟΚ !!!";                     // appended after the opening
inline constexpr const char* kAccess = "Πρόσβαση: ";                  // followed by the server name
inline constexpr const char* kConnectFailed = "Ftp Αποτυχία Σύνδεσης";
inline constexpr const char* kConnected = "Ftp Σύνδεση ΟΚ ..";
inline constexpr const char* kReading = "Ftp Ανάγνωση Αρχείων";
inline constexpr const char* kNotFound = "Ftp Δεν Βρέθηκε Αρχείο";
inline constexpr const char* kCopying = "Ftp Αντιγραφή Αρχείου ";
inline constexpr const char* kDeleting = "Ftp Διαγραφή Αρχείου ";
inline constexpr const char* kWriting = "Ftp Eγγραφή Αρχείου ..";  // answers being sent back
inline constexpr const char* kSent = "Ftp  Επιτυχία !!!";

// An answer that could not be sent back (unless errors are suppressed).
inline constexpr const char* kSendFailed = "Η Σύνδεση με τον Server Απέτυχε !";
// The second line of the answer to a document issued while the device is out of order.
inline constexpr const char* kOutOfOrderAnswer = "Χωρίς σήμανση λόγω Βλάβης ΕΑΦΔΣΣ ";
inline constexpr long kOutOfOrderCode = 99;

}  // namespace quon::ftp_text
