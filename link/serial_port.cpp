/*
 * Opens serial devices and pseudo-terminals raw and non-blocking, and turns open failures into
 * messages. speedFor maps the accepted baud rates to termios constants, B0 standing for every
 * other rate, and makeRaw applies raw 8N1 without flow control at that speed. A permission failure
 * is explained with the device's group and whether this process belongs to it.
 */
#include "link/serial_port.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "link/fd_io.h"

namespace quon::link {
namespace {

speed_t speedFor(int baud) {
    switch (baud) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        default: return B0;
    }
}

// cfmakeraw clears echo, line editing and character translation and sets 8 data bits; CLOCAL
// ignores modem lines, CREAD enables the receiver, and the cleared flags give one stop bit, no
// parity and no hardware flow control.
bool makeRaw(int fd, speed_t speed) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // With VMIN and VTIME both 0 a read returns at once with whatever is buffered, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

std::string describe(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// The group that may open the device (as udev set it), or "" when unknown.
std::string deviceGroup(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    group entry{}, *found = nullptr;
    char buffer[4096];
    // A lookup error, a buffer too small for the entry or an unknown gid all give "".
    if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || !found) return {};
    return found->gr_name;
}

bool inGroup(const std::string& name) {
    group storage{}, *entry = nullptr;
    char buffer[4096];
    if (::getgrnam_r(name.c_str(), &storage, buffer, sizeof buffer, &entry) != 0 || !entry) return false;
    // Membership is checked against the effective gid and then the supplementary groups; if
    // getgroups fails, count is -1, the loop is skipped and the result is false.
    if (::getegid() == entry->gr_gid) return true;
    gid_t groups[256];
    int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] == entry->gr_gid) return true;
    return false;
}

// What the person at the till must fix: the device path and the group to
// join (UTF-8; the link turns it into the reply's code page).
std::string permissionDenied(const std::string& path, int err) {
    std::string text = "Δεν επιτρέπεται η πρόσβαση στη συσκευή " + path;
    std::string group = deviceGroup(path);
    // The group hint is added only when the group is known, is not root, and the process is not
    // already in it, since a member was refused for another reason.
    if (!group.empty() && group != "root" && !inGroup(group)) text += ": ο χρήστης δεν ανήκει στην ομάδα " + group;
    return text + " [" + std::strerror(err) + "]";
}

}  // namespace

bool isSupportedBaud(int baud) { return speedFor(baud) != B0; }

Result<int> openSerialPort(const std::string& path, int baud) {
    if (!isSupportedBaud(baud)) return Result<int>::failure("unsupported speed " + std::to_string(baud));
    // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the
    // open from waiting on modem lines.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == EACCES || err == EPERM) return Result<int>::failure(permissionDenied(path, err));
        return Result<int>::failure(describe(path, err));
    }
    // tcgetattr fails on a file that is not a terminal, which is reported as not a serial port.
    if (!makeRaw(fd, speedFor(baud))) {
        int err = errno;
        ::close(fd);
        return Result<int>::failure(describe(path + " is not a serial port", err));
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

Result<PseudoTerminal> openPseudoTerminal() {
    PseudoTerminal pty;
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0) return Result<PseudoTerminal>::failure(describe("posix_openpt", errno));
    char name[256];
    // grantpt and unlockpt must succeed before the slave can be opened; ptsname_r gives its path.
    if (::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0 || ::ptsname_r(pty.master, name, sizeof name) != 0) {
        int err = errno;
        closeFd(pty.master);
        return Result<PseudoTerminal>::failure(describe("pseudo-terminal", err));
    }
    pty.slavePath = name;
    // The slave is held open and put into raw mode here, at 115200.
    pty.slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.slaveHold < 0 || !makeRaw(pty.slaveHold, B115200)) {
        int err = errno;
        closePseudoTerminal(pty);
        return Result<PseudoTerminal>::failure(describe(name, err));
    }
    // The master is made non-blocking only once the slave is ready.
    setNonBlocking(pty.master);
    return pty;
}

void closePseudoTerminal(PseudoTerminal& pty) {
    closeFd(pty.slaveHold);
    closeFd(pty.master);
}

}  // namespace quon::link
