/*
 * Holds the fixed table of menu entries, each giving an item, its caption, a second item and a
 * flag, and answers lookups into it. The second item is always an entry listed earlier in the
 * table or the entry itself. It names itself only for Functions, Programming, Information and the
 * tray entries other than TrayZPort, so the table reads as a tree in which a parent always comes
 * before its children. The flag is true only for the five Tray entries and false for every other
 * one. Callers either walk the whole table through menuEntries or fetch one entry through
 * menuEntry. Neither function copies or changes the table.
 */
#include "driver/config/menu_items.h"

#include <iterator>

namespace quon {

namespace {
// The order matters to anything that walks the table. Each entry comes after the entry it names as
// its second item, so building menus in this order always finds a parent already made.
constexpr MenuEntry kEntries[] = {
    {MenuItem::Functions, "Λειτουργίες", MenuItem::Functions, false},
    {MenuItem::SigningDocs, "Σήμανση Δελτίων", MenuItem::Functions, false},
    {MenuItem::Signing, "Σήμανση", MenuItem::SigningDocs, false},
    {MenuItem::StartSign, "Έναρξη Σήμανσης Δελτίων", MenuItem::Signing, false},
    {MenuItem::EndSign, "Tέλος Σήμανσης    Δελτίων", MenuItem::Signing, false},
    {MenuItem::LeaveOpenDocument, "Έξοδος απο Ανοικτό Δελτίο", MenuItem::Signing, false},
    {MenuItem::SignOutOfOrder, "Σήμανση με Βλάβη ΕΑΦΔΣΣ", MenuItem::Signing, false},
    {MenuItem::Reissue, "Eπανέκδοση Παραστατικών", MenuItem::SigningDocs, false},
    {MenuItem::ReprintMisprint, "Επανεκτύπωση Κακέκτυπου Παραστατικού", MenuItem::Reissue, false},
    {MenuItem::ChooseDocument, "Eπιλογή Παραστατικού", MenuItem::Reissue, false},
    {MenuItem::DeleteHistory, "Διαγραφή Ιστορικού Παραστατικών", MenuItem::SigningDocs, false},
    {MenuItem::TestMode, "Δοκιμαστική Λειτουργία", MenuItem::SigningDocs, false},
    {MenuItem::WebUpdate, "Ενημέρωση web Server", MenuItem::Functions, false},
    {MenuItem::Balances, "Iσοζύγια", MenuItem::Functions, false},
    {MenuItem::Records, "Εγγραφές", MenuItem::Balances, false},
    {MenuItem::DocumentRecords, "Εγγραφές Παραστατικών", MenuItem::Records, false},
    {MenuItem::ZRecords, "Εγγραφές 'Z'", MenuItem::Records, false},
    {MenuItem::XReportAll, "Iσοζύγιο 'Χ' (Όλες οι Υπογραφές Ημέρας)", MenuItem::Balances, false},
    {MenuItem::XReportChoose, "Iσοζύγιο 'Χ' (Επιλογή Υπογραφών Ημέρας)", MenuItem::Balances, false},
    {MenuItem::ZReport, "Iσοζύγιο 'Z'", MenuItem::Balances, false},
    {MenuItem::FiscalMemoryRead, "Ανάγνωση Φορολογικής Μνήμης", MenuItem::Balances, false},
    {MenuItem::ResendSignatures, "Επαναφόρτωση Υπογραφών", MenuItem::Functions, false},
    {MenuItem::Checks, "Έλεγχοι", MenuItem::Functions, false},
    {MenuItem::CheckDevice, "Έλεγχος ΕΑΦΔΣΣ", MenuItem::Checks, false},
    {MenuItem::CheckDeviceRange, "Έλεγχος ΕΑΦΔΣΣ (Ζ, από-έως)", MenuItem::Checks, false},
    {MenuItem::CheckSignature, "Έλεγχος ΠΑΗΨΣ", MenuItem::Checks, false},
    {MenuItem::DocTypeRecords, "Εγγραφές Λεκτικών Παραστατικών", MenuItem::Checks, false},
    {MenuItem::Backup, "Δημιουργία Αντιγράφων Ασφαλείας", MenuItem::Functions, false},
    {MenuItem::Exit, "Έξοδος", MenuItem::Functions, false},
    {MenuItem::Programming, "Προγραμματισμός", MenuItem::Programming, false},
    {MenuItem::Parameters, "Παράμετροι", MenuItem::Programming, false},
    {MenuItem::ParametersComm, "Παράμετροι Επικοινωνίας και Aρχείων", MenuItem::Parameters, false},
    {MenuItem::Parameters2, "Παράμετροι ΙΙ && επικοινωνία ΓΓΠΣ", MenuItem::Parameters, false},
    {MenuItem::ParametersSpecial, "Παράμετροι Ειδικές", MenuItem::Parameters, false},
    {MenuItem::DocTypesManage, "Διαχείρηση κ' Παράμετροι Παραστατικών", MenuItem::Programming, false},
    {MenuItem::DeviceManage, "Διαχείρηση ΕΑΦΔΣΣ", MenuItem::Programming, false},
    {MenuItem::HeaderLines, "Λεκτικό ΕΑΦΔΣΣ", MenuItem::DeviceManage, false},
    {MenuItem::DeviceClock, "Ρολόι     ΕΑΦΔΣΣ", MenuItem::DeviceManage, false},
    {MenuItem::PrePrintTexts, "Προγραμματισμός Λογοτύπων Προτύπωσης", MenuItem::DeviceManage, false},
    {MenuItem::Ethernet, "Προγραμματισμός Ethernet", MenuItem::DeviceManage, false},
    {MenuItem::Information, "Πληροφορίες", MenuItem::Information, false},
    {MenuItem::DriverVersion, "Έκδοση Λογισμικού", MenuItem::Information, false},
    {MenuItem::DeviceVersion, "Έκδοση Λογισμικού EAΦΔΣΣ", MenuItem::Information, false},
    {MenuItem::RunInfo, "Πληροφορίες Περιβάλλοντος", MenuItem::Information, false},
    {MenuItem::TechnicianTest, "Τέστ Τεχνικών", MenuItem::Information, false},
    {MenuItem::TrayRestore, "Επαναφορά", MenuItem::TrayRestore, true},
    {MenuItem::TrayZ, "Ημερήσια Αναφορά Ζ", MenuItem::TrayZ, true},
    {MenuItem::TrayZPort, "", MenuItem::TrayZ, true},
    {MenuItem::TrayControlCentre, "Κέντρο Ελέγχου", MenuItem::TrayControlCentre, true},
    {MenuItem::TrayExit, "Έξοδος", MenuItem::TrayExit, true},
};
}  // namespace

// Hands out the table itself, not a copy. The size goes back through count, so a caller loops from
// 0 to count - 1 over the returned pointer.
const MenuEntry* menuEntries(std::size_t& count) {
    count = std::size(kEntries);
    return kEntries;
}

// A linear scan that returns the first entry whose item matches. Items are not repeated in the
// table, so that entry is the only match.
const MenuEntry& menuEntry(MenuItem item) {
    for (const auto& e : kEntries)
        if (e.item == item) return e;
    // An item that is not in the table gets the first entry, the Functions entry, rather than an
    // error. A caller cannot tell this fallback apart from a real lookup of Functions.
    return kEntries[0];
}

}  // namespace quon
