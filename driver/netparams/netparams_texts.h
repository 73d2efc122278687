#pragma once
// The texts of the network settings window (frmNetparams), as the system has
// always shown them (UTF-8). The heading's "Netwrok" is as users know it.

namespace quon::netparams_text {

inline constexpr const char* kHeading = "Quonbox Netwrok properties";
inline constexpr const char* kIpCaption = "IP";
inline constexpr const char* kNetCaption = "NetMask";
inline constexpr const char* kGateCaption = "GateWay";
inline constexpr const char* kDnsCaption = "DNS";
inline constexpr const char* kSetCaption = "Set";
inline constexpr const char* kProgrammed = "Επιτυχής προγραμματισμός της Θύρας Ethernet του ΕΑΦΔΣΣ !";

// The device command that programs the Ethernet port: these fixed fields,
// then the IP address, mask, gateway and DNS server, each ended by "/".
inline constexpr const char* kCommandStart = "S/0/0/0/5/1/1/9104/0/1/";

}  // namespace quon::netparams_text
