#pragma once
// Serial lines and pseudo-terminals in raw mode: 8 data bits, no parity, one
// stop bit, no flow control, no echo, no line editing: every byte as sent.

#include <string>

#include "common/result.h"

namespace quon::link {

// Opens a serial device (or a pseudo-terminal's slave) non-blocking, raw, at
// `baud`, with anything already waiting in it discarded.
Result<int> openSerialPort(const std::string& path, int baud);

// True for the speeds openSerialPort accepts (9600 to 230400).
bool isSupportedBaud(int baud);

// A pseudo-terminal for serving a device: the master end (non-blocking), and
// the slave's path that a client opens as its serial port. The slave is held
// open here too, so the master keeps working while no client has it open.
struct PseudoTerminal {
    int master = -1;
    int slaveHold = -1;
    std::string slavePath;
};
Result<PseudoTerminal> openPseudoTerminal();
void closePseudoTerminal(PseudoTerminal& pty);

}  // namespace quon::link
