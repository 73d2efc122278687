// The settings files a user or an installer edits by hand: Param.ini,
// Param2.ini, Param3.ini, quondll.ini, quonports.ini and quonOptions.ini. The
// first byte picks the file, the rest is its content. Each is read; where the
// programs write the file too, what was read is written, read again and must
// come back the same.

#include <string>
#include <vector>

#include "common/settings/cls_prop.h"
#include "common/settings/param_file.h"
#include "common/settings/quondll_ini.h"
#include "common/settings/window_options.h"
#include "component/port_map.h"
#include "fuzz/fuzz_support.h"
#include "updater/param3_file.h"

namespace {

using namespace quon;
using fuzz::shown;

void paramIni(std::string_view content) {
    const auto folder = fuzz::freshFolder("param");
    fuzz::putFile(folder / kParamFileName, content);
    DriverParams first;
    if (!ReadParamFile(folder / kParamFileName, first)) return;
    FUZZ_CHECK(WriteParamFile(folder / "again.ini", first).ok(), "Param.ini not written");
    DriverParams second;
    const Status reread = ReadParamFile(folder / "again.ini", second);
    FUZZ_CHECK(reread.ok(), "Param.ini written from " + shown(content) + " does not read: " + reread.error());
    // The FTP keys count only with an FTP source, and a blank interval is
    // written as the window shows it, "00".
    if (!hasFtpSource(first.FileIn)) {
        second.FtpUse_ = first.FtpUse_;
        second.FtpInterval_ = first.FtpInterval_;
        second.FtpIntervalAsTyped = first.FtpIntervalAsTyped;
    } else if (first.FtpIntervalAsTyped.empty()) {
        second.FtpIntervalAsTyped.clear();
    }
    FUZZ_CHECK(second == first, "Param.ini changes when written back: " + shown(content) + " -> " +
                                    shown(fuzz::fileBytes(folder / "again.ini")));
}

// A value holding another key's text cannot be kept in these files: the
// reader finds the key wherever it stands in a line.
bool holdsKey(const std::string& value, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (value.find(key) != std::string::npos) return true;
    return false;
}

void param2Ini(std::string_view content) {
    const auto folder = fuzz::freshFolder("param2");
    fuzz::putFile(folder / kParam2FileName, content);
    const clsProp first = loadParam2(folder);
    FUZZ_CHECK(saveParam2(folder, first) && installParam2(folder), "Param2.ini not written");
    const clsProp second = loadParam2(folder);
    const std::initializer_list<std::string_view> keys = {"[eMailSend]", "[taxConnect]", "[eMailSelString]", "[eMailTitle]", "[eMailMessage]",
                       "[taxEKeep]",  "[webServer]",  "[delimiter]",      "[QR Server]"};
    for (const std::string* value : {&first.eMailSelString, &first.eMailTitle, &first.eMailMessage, &first.webServer,
                                     &first.sDelimiter, &first.QRServer})
        if (holdsKey(*value, keys)) return;
    FUZZ_CHECK(second == first, "Param2.ini changes when written back: " + shown(content) + " -> " +
                                    shown(fuzz::fileBytes(folder / kParam2FileName)));
}

void param3Ini(std::string_view content) {
    const auto folder = fuzz::freshFolder("param3");
    fuzz::putFile(folder / updater::kParam3FileName, content);
    const updater::clsProp first = updater::loadParam3(folder);
    FUZZ_CHECK(updater::saveParam3(folder, first) && updater::installParam3(folder), "Param3.ini not written");
    const updater::clsProp second = updater::loadParam3(folder);
    if (holdsKey(first.boxSN, {"[autoStart]", "[verbose]", "[supresserror]", "[svrlt]"})) return;
    FUZZ_CHECK(second == first, "Param3.ini changes when written back: " + shown(content) + " -> " +
                                    shown(fuzz::fileBytes(folder / updater::kParam3FileName)));
}

void quondllIni(std::string_view content) {
    const auto folder = fuzz::freshFolder("quondll");
    fuzz::putFile(folder / kQuondllIniName, content);
    const auto first = readSignatureFolderLine(folder / kQuondllIniName);
    FUZZ_CHECK(first.ok(), "quondll.ini does not read: " + first.error());
    FUZZ_CHECK(writeSignatureFolderLine(folder / kQuondllIniName, *first).ok(), "quondll.ini not written");
    const auto second = readSignatureFolderLine(folder / kQuondllIniName);
    FUZZ_CHECK(second.ok() && *second == *first,
               "quondll.ini changes when written back: " + shown(*first) + " -> " + shown(second.ok() ? *second : ""));
}

// A mapping as a line of the file, in the forms the file's comment shows.
std::string mappingLine(const component::PortMapping& m) {
    using component::LinkKind;
    std::string target;
    switch (m.target.kind) {
        case LinkKind::Emulated: target = m.target.address.empty() ? "emulated" : "emulated:" + m.target.address; break;
        case LinkKind::Tcp: target = "tcp:" + m.target.address; break;
        case LinkKind::Serial:
            target = "serial:" + m.target.address + (m.target.baud ? ":" + std::to_string(*m.target.baud) : "");
            break;
    }
    std::string line = m.port + " = " + target;
    if (m.target.timeoutMs) line += " timeout=" + std::to_string(*m.target.timeoutMs);
    if (m.target.retries) line += " retries=" + std::to_string(*m.target.retries);
    return line;
}

bool sameTarget(const component::PortTarget& a, const component::PortTarget& b) {
    return a.kind == b.kind && a.address == b.address && a.baud == b.baud && a.timeoutMs == b.timeoutMs &&
           a.retries == b.retries;
}

void quonportsIni(std::string_view content) {
    std::vector<std::string> problems;
    const auto map = component::PortMap::parse(std::string(content), &problems);
    // A first line of its own: a port name that begins with a byte-order mark
    // would lose it at the start of the file.
    std::string written = "# read back\r\n";
    for (const auto& m : map.mappings()) {
        FUZZ_CHECK(!m.port.empty(), "a mapping without a port from " + shown(content));
        const auto found = map.lookup(m.port);
        FUZZ_CHECK(found && sameTarget(*found, m.target), "port " + shown(m.port) + " does not find its own line");
        written += mappingLine(m) + "\r\n";
    }
    std::vector<std::string> again;
    const auto reread = component::PortMap::parse(written, &again);
    FUZZ_CHECK(again.empty() && reread.mappings().size() == map.mappings().size(),
               "the mappings of " + shown(content) + " do not read back from " + shown(written));
    for (std::size_t i = 0; i < map.mappings().size(); ++i)
        FUZZ_CHECK(reread.mappings()[i].port == map.mappings()[i].port &&
                       sameTarget(reread.mappings()[i].target, map.mappings()[i].target),
                   "mapping " + std::to_string(i) + " of " + shown(content) + " changes in " + shown(written));
}

void quonOptionsIni(std::string_view content) {
    const auto folder = fuzz::freshFolder("options");
    fuzz::putFile(folder / kWindowOptionsFileName, content);
    WindowOptionsTable first{};
    (void)loadOptions(folder, first);  // a bad value ends the read; what came before it counts
    FUZZ_CHECK(saveOptions(folder, first) == 0, "quonOptions.ini not written");
    WindowOptionsTable second{};
    FUZZ_CHECK(loadOptions(folder, second) == 0 && second == first,
               "quonOptions.ini changes when written back: " + shown(content) + " -> " +
                   shown(fuzz::fileBytes(folder / kWindowOptionsFileName)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quon::fuzz::FuzzBytes in(data, size);
    const std::uint8_t which = in.byte();
    const std::string_view content = in.rest();
    switch (which % 6) {
        case 0: paramIni(content); break;
        case 1: param2Ini(content); break;
        case 2: param3Ini(content); break;
        case 3: quondllIni(content); break;
        case 4: quonportsIni(content); break;
        case 5: quonOptionsIni(content); break;
    }
    return 0;
}
