/*
 * Holds the UTF-8 texts of the docdesk window as constants: its captions, button labels, the names
 * shown beside the field boxes, and the messages that refuse a value or report reading, saving and
 * closing. The %1 and %2 in a string are filled in by the code that shows it.
 */
#pragma once
// The texts docdesk shows (UTF-8).

#include <array>

#include "common/settings/document_type_record.h"

namespace quon::docdesk::text {

// The window's title and the title of its message boxes: the menu item that starts it.
inline constexpr const char* kTitle = "Διαχείρηση κ' Παράμετροι Παραστατικών";
inline constexpr const char* kListCaption = "Τύποι Παραστατικών";
inline constexpr const char* kEditorCaption = "Παράμετροι Παραστατικού";

// The fields of a type, indexed by DocTypeField.
inline constexpr std::array<const char*, kDocTypeFieldCount> kFieldNames{{
    "Κείμενο αναγνώρισης",
    "Αριθμός αντιγράφων",
    "Αντίγραφα με επανεκτύπωση (0 = όχι)",
    "Τρίτη ένδειξη (0 = όχι)",
    "Κείμενο αντιγράφου 1",
    "Κείμενο αντιγράφου 2",
    "Κείμενο αντιγράφου 3",
    "Κείμενο αντιγράφου 4",
    "Κείμενο αντιγράφου 5",
    "Δεύτερο κείμενο αναγνώρισης",
    "Τρίτο κείμενο αναγνώρισης",
    "Κείμενο αντικατάστασης",
    "Σημάδι αντιγράφου",
}};
// Indexes by the field's enum value, so kFieldNames has to list its names in DocTypeField order,
// one per field.
inline const char* fieldName(DocTypeField field) { return kFieldNames[static_cast<std::size_t>(field)]; }

inline constexpr const char* kAdd = "Προσθήκη";
inline constexpr const char* kDelete = "Διαγραφή";
inline constexpr const char* kSave = "Αποθήκευση";
inline constexpr const char* kExit = "Έξοδος";
inline constexpr const char* kNoKeyText = "(χωρίς κείμενο αναγνώρισης)";

// What refuses a value (the field's name goes before it).
inline constexpr const char* kTooLong = "χωράει έως %1 χαρακτήρες· δόθηκαν %2.";
inline constexpr const char* kLacking = "ο χαρακτήρας «%1» δεν υπάρχει στην ελληνική κωδικοσελίδα (Windows-1253).";
inline constexpr const char* kZeroByte = "δεν μπορεί να περιέχει τον χαρακτήρα 0.";
inline constexpr const char* kOneDigit = "ένα ψηφίο από 0 έως 9.";
// Its message says the driver stops reading types at the first one without a key text, which
// matches the list ending at the first empty record.
inline constexpr const char* kKeyEmpty =
    "δεν μπορεί να είναι κενό: ο οδηγός σταματά την ανάγνωση των τύπων στον πρώτο τύπο χωρίς αυτό.";
// Goes before a field's message when a whole list is checked, naming the type by its number.
inline constexpr const char* kTypeNumber = "Τύπος %1: ";
inline constexpr const char* kTooMany = "Το αρχείο χωράει έως %1 τύπους παραστατικών· υπάρχουν %2.";

inline constexpr const char* kReadFailed = "Το αρχείο των τύπων παραστατικών δεν διαβάστηκε:";
// %1 is the count of filled records after the first empty one (unreadRecords); in kNoEnd it is the
// count of types left with no end record, and %2 is the most the file can hold.
inline constexpr const char* kUnreadRecords =
    "Μετά την πρώτη κενή εγγραφή το αρχείο έχει %1 εγγραφές που ο οδηγός δεν διαβάζει· η αποθήκευση δεν τις κρατά.";
inline constexpr const char* kNoEnd =
    "Το αρχείο έχει %1 τύπους χωρίς κενή εγγραφή στο τέλος τους· ο οδηγός δεν διαβάζει κανέναν. Διαγράψτε ώστε να "
    "μείνουν έως %2.";
inline constexpr const char* kSaveFailed = "Οι τύποι παραστατικών δεν αποθηκεύτηκαν:";
inline constexpr const char* kSaved = "Οι τύποι παραστατικών αποθηκεύτηκαν.";
inline constexpr const char* kCloseQuestion1 = "Έχετε κάνει αλλαγές στους τύπους παραστατικών !";
inline constexpr const char* kCloseQuestion2 = "Θέλετε να αποθηκευτούν ?";

}  // namespace quon::docdesk::text
