/*
 * Holds the UTF-8 texts of the operation boxes as plain C-string constants. Each is joined with
 * numbers, codes or other texts only after one side has become a std::string. The groups follow
 * the menu areas: Z and X reports, checks, record views and versions, run environment, backup, and
 * history deletion.
 */
#pragma once
// The texts of the reports, checks, backup and history boxes, exactly as
// users and their manuals know them (UTF-8; some mix Latin letters that look
// Greek, on purpose).

#include "driver/config/startup_texts.h"  // kDriverTitle, kNotOnLine, kErrorWord, kComponentUnusable

namespace quon::texts {

// The Z report and the X reports.
inline constexpr const char* kZTitle = "Προσοχή !!! ";
inline constexpr const char* kZQuestion = "Θέλετε σίγουρα να εκτελέσετε 'Ζ' Ημέρας ?";
inline constexpr const char* kZIssued = "Έχουν Εκδοθεί : ";
inline constexpr const char* kZSignatures = " ΠΑΗΨΣ !";
inline constexpr const char* kXWillPrint = "Η Επιλογή αυτή θα εκτυπώσει : ";
inline constexpr const char* kXSignatures = " υπογραφές !";
inline constexpr const char* kXSure = "Είστε σίγουροι ?";
inline constexpr const char* kXFromTitle = "Aπό αρ. ΠΑΗΨΣ";
inline constexpr const char* kXFromPrompt = "Δώστε τον Αριθμό ΠΑΗΨΣ Έναρξης ...";
inline constexpr const char* kXToTitle = "Έως αρ. ΠΑΗΨΣ";
inline constexpr const char* kXToPrompt = "Δώστε τον Αριθμό ΠΑΗΨΣ Τέλους ...";
inline constexpr const char* kInputErrorTitle = "Προσοχή!!!";
inline constexpr const char* kInputError = " Λάθος Εισαγωγή στοιχείων!";

// The checks.
inline constexpr const char* kRangePrompt1 = "Εισάγε τις παραμέτρους ελέγχου";
// Checks::CheckDeviceRange joins these with the first text, putting a blank line after
// kRangePrompt1 and two carriage returns before kRangePrompt3.
inline constexpr const char* kRangePrompt2 = "Αριθμός 'Ζ' (πχ: 680)";
inline constexpr const char* kRangePrompt3 = "Ζ από-εώς (πχ 610-620)";
// Shown by CheckSignature when the selected name lacks "_a.txt", including when nothing is
// selected.
inline constexpr const char* kNoAFileChosen = "Δέν Έχεται Επιλέξει Αρχείο _a";
inline constexpr const char* kSignatureGood = "Η Υπογραφή είναι σωστή!";
// Shown, followed by a carriage return, above kSignatureBad in the failed-signature warning.
inline constexpr const char* kAttention = "ΠΡΟΣΟΧΗ !!!";
inline constexpr const char* kSignatureBad = "Η Υπογραφή δεν είναι σωστή!";

// The record views, the web update and the versions.
inline constexpr const char* kDocumentRecordsTitle = "Εγγραφές Παραστατικών ";
// DocumentRecords converts kDocumentRecordsTitle to Windows-1253 before handing it to the
// component's view. This text is shown only for the two upload results WebUpdate accepts.
inline constexpr const char* kWebUpdateDone = "Επιτυχής αποστολή αρχείων στην Γ.Γ.Π.Σ";
// The version numbers follow kDriverVersion directly, so its trailing space separates them from
// the "=".
inline constexpr const char* kDriverVersion = "QuonDriver Version = ";
inline constexpr const char* kDriverRevision = "Application Revision = ";
inline constexpr const char* kDeviceReadProblem = "Πρόβλημα στην ανάγνωση απο την ΕΑΦΔΣΣ !";
// These four labels prefix the first four lines of the device's version reply, in this order; the
// spaces inside them are part of the text.
inline constexpr const char* kDeviceLine = "EΑΦΔΣΣ          : ";
inline constexpr const char* kDeviceVersionLine = "ΕΑΔΣΣ Version : ";
inline constexpr const char* kComponentVersionLine = "DLL Version      : ";
inline constexpr const char* kAuthorLine = "ΣΥΓΓΡΑΦΕΑΣ : ";

// The run-environment text.
inline constexpr const char* kRunCalledOn = "Quondriver last Called on ";
inline constexpr const char* kRunAt = " at ";
inline constexpr const char* kRunArguments = "Arguments were : ";
inline constexpr const char* kRunPath = "Quondriver Path : ";
inline constexpr const char* kRunCurrentPath = "Current Path    : ";
inline constexpr const char* kRunTotalPhysical = "Total Physical     : (KB)";
inline constexpr const char* kRunTotalVirtual = "Total Virtual      : (KB)";
inline constexpr const char* kRunAvailablePhysical = "Available Physical : (KB)";
inline constexpr const char* kRunAvailableVirtual = "Available Virtual  : (KB)";
inline constexpr const char* kRunSpaceOn = "Available Space on ";
inline constexpr const char* kRunSpaceBytes = " Drive : (Bytes) ";
inline constexpr const char* kRunLastResult = "Τελευταίo Αποτέλεσμα : ";

// The backup.
inline constexpr const char* kBackupStarts = "Έναρξη Δημιουργίας Αντιγράφων.";
inline constexpr const char* kBackupEnds = "Tέλος Δημιουργίας Αντιγράφων.";
// Backup shows this warning when no serial number is known.
inline constexpr const char* kNoDeviceConnected = "Δέν Βρέθηκε συνδεδεμένος ΕΑΦΔΣΣ !!!";
inline constexpr const char* kBackupFolderTitle = "Αρχεία ΕΑΦΔΣΣ";
inline constexpr const char* kBackupFolderPrompt = "Εισάγετε την διαδρομή δημιουργίας Αντιγράφων Ασφαλείας ...";
inline constexpr const char* kNoFolderGiven = "Δέν Ορίσατε διαδρομή !";
inline constexpr const char* kNoSuchBackupFolder = "Ο φάκελος αντιγράφων δεν υπάρχει: ";
inline constexpr const char* kCancelled = "Η λειτουργία Ακυρώθηκε ....";
inline constexpr const char* kDeviceIs = "ΕΑΦΔΣΣ =";
inline constexpr const char* kFilesSaved = "Επιτυχής Αποθήκευση Αρχείων !!!";
inline constexpr const char* kFilesNotSaved = "Λάθος στην Αποθήκευση Αρχείων !!!";
inline constexpr const char* kHistorySaved = "Επιτυχής Αποθήκευση Αρχείων Ιστορικού !!!";
// After the saved box of a move that left tax files not yet sent.
inline constexpr const char* kUnsentTaxFilesKept =
    "Τα αρχεία φόρου (_c, _e) που δεν έχουν σταλεί κρατήθηκαν μέχρι να σταλούν.";
inline constexpr const char* kHistoryNotSaved = "Λάθος στην Αποθήκευση Αρχείων Ιστορικού !!!";

// Deleting the history.
inline constexpr const char* kMechanismNotOnLine = "Ο Μηχανισμός δεν είναι On-Line !";
// The question of DeleteHistory; only an Ok answer goes on to the deletion.
inline constexpr const char* kDeleteSure = "Είστε Βέβαιοι για την Διαγραφή των αρχείων ? ";
// This and the next two are DeleteHistory's outcome boxes: success, zero documents found, and any
// failed file.
inline constexpr const char* kHistoryDeleted = "Tα Αρχεία Διαγράφηκαν επιτυχώς ...";
inline constexpr const char* kNoHistoryFound = "Δέν Βρέθηκν Αρχεία Ιστορικού ...";
inline constexpr const char* kHistoryDeleteProblem = "Πρόβλημα στην Διαγραφή Αρχείων Ιστορικού !";

}  // namespace quon::texts
