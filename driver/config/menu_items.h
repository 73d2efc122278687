#pragma once
// The main window's menus and the tray menu: every item with its caption,
// in the order shown. The windows build their menus from this table.

#include <string_view>

namespace quon {

enum class MenuItem {
    Functions,
    SigningDocs,
    Signing,
    StartSign,
    EndSign,
    LeaveOpenDocument,
    SignOutOfOrder,
    Reissue,
    ReprintMisprint,
    ChooseDocument,
    DeleteHistory,
    TestMode,
    WebUpdate,
    Balances,
    Records,
    DocumentRecords,
    ZRecords,
    XReportAll,
    XReportChoose,
    ZReport,
    FiscalMemoryRead,
    ResendSignatures,
    Checks,
    CheckDevice,
    CheckDeviceRange,
    CheckSignature,
    DocTypeRecords,
    Backup,
    Exit,
    Programming,
    Parameters,
    ParametersComm,
    Parameters2,
    ParametersSpecial,
    DocTypesManage,
    DeviceManage,
    HeaderLines,
    DeviceClock,
    PrePrintTexts,
    Ethernet,
    Information,
    DriverVersion,
    DeviceVersion,
    RunInfo,
    TechnicianTest,
    TrayRestore,
    TrayZ,
    TrayZPort,
    TrayControlCentre,
    TrayExit,
};

struct MenuEntry {
    MenuItem item;
    std::string_view caption;  // UTF-8; "&&" shows as "&"
    MenuItem parent;           // the item itself for a top-level menu
    bool trayMenu;
};

// Every entry, parents before their children.
const MenuEntry* menuEntries(std::size_t& count);
const MenuEntry& menuEntry(MenuItem item);

}  // namespace quon
