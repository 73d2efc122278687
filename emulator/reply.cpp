/*
 * Builds the device's text replies: a success reply carries code 0, the text OK and the data
 * fields, and an error reply carries a code and a text, each part ended by "/". Error texts are
 * UTF-8 strings chosen by code and converted to Windows-1253 before they are sent.
 */
#include "emulator/reply.h"

#include "common/codec.h"
#include "common/device/result_codes.h"

namespace quon::emulator {

// E.g. okReply('S', {"12", "AB"}) gives "S/0/OK/12/AB/"; with no data it gives "S/0/OK/".
std::string okReply(char letter, const std::vector<std::string>& data) {
    std::string reply{letter};
    reply += "/0/OK/";
    for (const auto& field : data) reply += field + "/";
    return reply;
}

std::string errorReply(char letter, std::int16_t code, std::string_view utf8Text) {
    std::string text = utf8ToWin1253(utf8Text);
    // Slashes are replaced after the conversion, since one left inside the text would split it
    // into an extra field.
    for (char& c : text)
        if (c == '/') c = '-';
    return std::string{letter} + "/" + std::to_string(code) + "/" + text + "/";
}

std::string_view errorText(std::int16_t code) {
    switch (code) {
        case kBusy: return "Η ΕΑΦΔΣΣ είναι απασχολημένη";
        case kUnknownCommand: return "Άγνωστη εντολή";
        case kBadFields: return "Λάθος πεδία εντολής";
        case kBadDate: return "Λάθος ημερομηνία";
        case kBadTime: return "Λάθος ώρα";
        case kClockBeforeRecords: return "Η ώρα είναι πριν από την τελευταία εγγραφή";
        case kHeaderTooLong: return "Γραμμή λεκτικού πάνω από 32 χαρακτήρες";
        case kBadHeaderSize: return "Λάθος μέγεθος γραμμής λεκτικού";
        case kNoHeaderChanges: return "Δεν υπάρχουν άλλες αλλαγές λεκτικού";
        case kBadAddress: return "Λάθος διεύθυνση δικτύου";
        case kBadRange: return "Λάθος εύρος";
        case kZRequired: return "Απαιτείται έκδοση 'Ζ'";
        case kMemoryFull: return "Η φορολογική μνήμη είναι γεμάτη";
        case kMemoryDamaged: return "Η φορολογική μνήμη είναι κατεστραμμένη";
        case kMemoryWriteFailed: return "Σφάλμα εγγραφής φορολογικής μνήμης";
        case kDocumentRefused: return "Το παραστατικό απορρίφθηκε από την ΕΑΦΔΣΣ";
        case kEmptyDocument: return "Κενό παραστατικό";
        case kInvalidSignature: return "Λανθασμένη ΠΑΗΨΣ";
        // Unknown codes get a general device error text.
        default: return "Σφάλμα ΕΑΦΔΣΣ";
    }
}

std::string errorReply(char letter, std::int16_t code) { return errorReply(letter, code, errorText(code)); }

}  // namespace quon::emulator
