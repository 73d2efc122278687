#pragma once
// The work of the technicians' test window (FrmTst) without its controls: the
// four Param.ini values it takes, and what each of its buttons asks of the
// device component and shows. Every button calls one operation with the
// window's values (the selected port and "Supress Error Mode" first of all)
// and gives back the text of the result box. With "Supress Error Mode"
// checked the component shows nothing of its own, so the window tells the
// result in a message box instead.
//
// Texts are UTF-8, as the controls hold them; the component takes its
// commands and gives its replies as Windows-1253 bytes. File names are passed
// as typed, as data.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/device/ibox.h"
#include "common/prompter.h"
#include "common/result.h"

namespace quon::tool {

// The values of Param.ini the window takes; only Dos_ changes what it shows.
struct TestParams {
    std::string Port;            // "com": the last character of the line, a port number
    std::string FileIn;          // "fin": the spool sources
    bool SupressError_ = false;  // "sup"
    bool Dos_ = false;           // "dos": documents are in DOS Greek (the file-type box)

    bool operator==(const TestParams&) const = default;
};

// Reads them from `paramFile` by the file's one reading rule. A file that
// cannot be read, or a flag that is not a number, is a failure and leaves
// `params` as it was.
Status readTestParams(const std::filesystem::path& paramFile, TestParams& params);

// The ports offered, the first selected when the window opens.
inline constexpr std::array<const char*, 4> kTestPorts{"com1", "com2", "com3", "com4"};

// The file to sign or verify that the window offers, and the folder of the
// device's files it shows: "\ecr\te.1" and "\BBox\" from the drive root.
std::string defaultFileToSign(const std::filesystem::path& drive);
std::string boxFilesShown(const std::filesystem::path& drive);

// What every button passes first: the selected port, and "Supress Error
// Mode" as the suppress argument.
struct TestCall {
    std::string port;
    bool check = false;
};

struct TechnicianTestDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;           // nothing when the component cannot be made
    std::filesystem::path currentFolder;  // where Param.ini is read
    // The program folder, where the driver keeps Param2.ini: the tax settings
    // the component is given before a Z report or a signing.
    std::filesystem::path appFolder;
    // The result box: shows a button's result before a message box tells it.
    std::function<void(const std::string&)> resultBox = {};
};

class TechnicianTest {
public:
    explicit TechnicianTest(TechnicianTestDeps deps);

    // The window loads: Param.ini is read; a failure is told, and the window
    // keeps its defaults.
    void load();
    // The window is activated: Param.ini is read again, without a word (a
    // message box here would activate the window again when it closes); a
    // failed read keeps the values read before.
    void activate();
    const TestParams& params() const { return params_; }

    // The buttons. Each puts its result into the result box (before any
    // message box tells it) and gives it back; nothing when the box keeps its
    // text (nothing was asked of the device).

    // "' Z ' Report" and "Sign File " first give the component the tax
    // settings of Param2.ini, as the driver does: without them the Z keeps no
    // "_c" file and a signed document no "_a/_b/_e" files. Param2.ini is read
    // at each click, so a save in the driver's window counts at the next one.

    // "' Z ' Report": MakeZReport with the password box's text.
    std::optional<std::string> zReport(const TestCall& call, const std::string& password);
    // "Sign File ": Sign_ of `file`; the password box's text goes where the
    // component gives back the QR data (not shown), `dos` is the file-type box.
    std::optional<std::string> signFile(const TestCall& call, const std::string& file, const std::string& password,
                                        bool dos);
    // "Get Version": GetVersionInfo with the password box's text.
    std::optional<std::string> getVersion(const TestCall& call, const std::string& password);
    // "ReSign": ReSendSignFiles.
    std::optional<std::string> reSign(const TestCall& call);
    // "SendCommand": asks for the command; a cancelled or empty answer sends nothing.
    std::optional<std::string> sendCommand(const TestCall& call);
    // "Check Device": CheckBoxSystem, the standard check (an empty range).
    // The password box's "KRW" in the range's place was refused by the
    // component, so the button never checked anything.
    std::optional<std::string> checkDevice(const TestCall& call);
    // "VerifySign": VerifySign of `file`; an empty name does nothing.
    std::optional<std::string> verifySign(const std::string& file);

private:
    IBox* usableBox();
    // usableBox, given the tax settings of Param2.ini as they are now.
    IBox* boxWithTaxSettings();
    // The reply as the result box shows it, told with its code when checked.
    std::string answered(const TestCall& call, std::int16_t err, const std::string& reply);
    // Into the result box, then into a message box when there is something to tell.
    std::string show(const std::string& text, const std::optional<std::string>& told);
    void tell(const std::string& text);

    TechnicianTestDeps deps_;
    TestParams params_;
};

}  // namespace quon::tool
