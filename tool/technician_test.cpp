/*
 * Does the test window's work: readTestParams fills TestParams from Param.ini, and each
 * TechnicianTest button gets a box from the injected factory, gives it Param2.ini's tax settings
 * when needed, calls one component operation with the selected port and suppress flag, and passes
 * the converted reply to show. show writes the result box first and then a message box only when
 * given something to tell. Strings go to the component as Windows-1253 and come back as UTF-8.
 */
#include "tool/technician_test.h"

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/settings/cls_prop.h"
#include "common/settings/param_file.h"
#include "common/settings/settings_lines.h"
#include "tool/tool_texts.h"

namespace fs = std::filesystem;

namespace quon::tool {

namespace {

// Error codes appear as plain decimal text, e.g. -3 as "-3".
std::string code(std::int16_t err) { return std::to_string(err); }

}  // namespace

Status readTestParams(const fs::path& paramFile, TestParams& params) {
    // The window's own reading: four keys, and only a "sup" or "dos" that is
    // no number spoils it. The driver's other keys are not this window's
    // business, however they are written.
    auto lines = readSettingsLines(paramFile);
    if (!lines) return Status::failure(lines.error());
    // Changes go into a copy, so a failure part-way leaves the caller's params untouched.
    TestParams read = params;
    std::size_t lineNumber = 0;
    // Lines are read in order, so when a key repeats, the last line wins.
    for (const std::string& raw : *lines) {
        ++lineNumber;
        // After trimming, the first three characters are the key and the rest, unseparated, the
        // value: "sup1" gives key "sup", value "1".
        const std::string line = trim(raw);
        const std::string key = line.substr(0, 3);
        const std::string value = line.size() > 3 ? line.substr(3) : std::string();
        if (key == "com") {
            // Only the last character of a "com" line is kept, so "com3" and "com = 3" both give
            // "3".
            read.Port = line.substr(line.size() - 1);
        } else if (key == "fin") {
            read.FileIn = value;
        } else if (key == "sup" || key == "dos") {
            const auto number = parseWholeNumber(value);
            if (!number) {
                // The failure names the file and line, is also logged, and stops the reading of
                // later lines.
                const std::string problem = unusableLine(paramFile, lineNumber, "\"" + key + "\" is no number");
                logUnusableLines(paramFile, {problem});
                return Status::failure(problem);
            }
            (key == "sup" ? read.SupressError_ : read.Dos_) = *number != 0;
        }
    }
    params = std::move(read);
    return success();
}

std::string defaultFileToSign(const fs::path& drive) { return (drive / "ecr" / "te.1").string(); }

std::string boxFilesShown(const fs::path& drive) { return (drive / "BBox" / "").string(); }

TechnicianTest::TechnicianTest(TechnicianTestDeps deps) : deps_(std::move(deps)) {}

void TechnicianTest::load() {
    if (!readTestParams(deps_.currentFolder / kParamFileName, params_))
        deps_.prompter.message({text::tst::kParamReadError, MsgIcon::Error, text::kTitle});
}

void TechnicianTest::activate() { (void)readTestParams(deps_.currentFolder / kParamFileName, params_); }

IBox* TechnicianTest::usableBox() {
    IBox* box = deps_.box ? deps_.box() : nullptr;
    if (!box) deps_.prompter.message({text::tst::kComponentUnusable, MsgIcon::Error, text::kTitle});
    return box;
}

IBox* TechnicianTest::boxWithTaxSettings() {
    IBox* box = usableBox();
    if (box) SetBoxProperties(*box, loadParam2(deps_.appFolder));
    return box;
}

void TechnicianTest::tell(const std::string& text) {
    deps_.prompter.message({text, MsgIcon::Information, text::kTitle});
}

std::string TechnicianTest::show(const std::string& text, const std::optional<std::string>& told) {
    // The result box is optional; without one, only the returned text and any message box carry
    // the result.
    if (deps_.resultBox) deps_.resultBox(text);
    if (told) tell(*told);
    return text;
}

std::string TechnicianTest::answered(const TestCall& call, std::int16_t err, const std::string& reply) {
    const std::string shown = win1253ToUtf8(reply);
    // With suppress checked the message shows the code on its own line above the reply, e.g.
    // "0\r\n" then the reply; unchecked, only the result box gets it.
    return show(shown, call.check ? std::optional(code(err) + "\r\n" + shown) : std::nullopt);
}

std::optional<std::string> TechnicianTest::zReport(const TestCall& call, const std::string& password) {
    IBox* box = boxWithTaxSettings();
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string reply;
    // The password is converted to Windows-1253 before it reaches the component.
    box->MakeZReport(call.port, err, reply, call.check, utf8ToWin1253(password));
    return answered(call, err, reply);
}

std::optional<std::string> TechnicianTest::signFile(const TestCall& call, const std::string& file,
                                                    const std::string& password, bool dos) {
    IBox* box = boxWithTaxSettings();
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string signature;
    // The password box's text has always been passed in this place; the
    // component writes the QR data over this copy of it.
    std::string qrData = utf8ToWin1253(password);
    // The QR data written into qrData is not used further; only the code and signature are shown.
    box->Sign_(call.port, file, err, signature, call.check, qrData, dos);
    const std::string shown = text::tst::kResultIs + code(err) + "\r\n" + text::tst::kSignatureIs +
                              win1253ToUtf8(signature);
    // The message, when checked, is the very text of the result box, since that already carries
    // the code.
    return show(shown, call.check ? std::optional(shown) : std::nullopt);
}

std::optional<std::string> TechnicianTest::getVersion(const TestCall& call, const std::string& password) {
    IBox* box = usableBox();
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string reply;
    box->GetVersionInfo(call.port, err, reply, call.check, utf8ToWin1253(password));
    return answered(call, err, reply);
}

std::optional<std::string> TechnicianTest::reSign(const TestCall& call) {
    IBox* box = usableBox();
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string reply;
    box->ReSendSignFiles(call.port, err, reply, call.check, "");
    return answered(call, err, reply);
}

std::optional<std::string> TechnicianTest::sendCommand(const TestCall& call) {
    const auto command = deps_.prompter.input({text::tst::kCommandPrompt, text::kTitle, ""});
    // Returning nothing here leaves the result box's earlier text in place.
    if (!command || command->empty()) return std::nullopt;
    IBox* box = usableBox();
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string reply;
    box->SendCommand_(call.port, utf8ToWin1253(*command), err, reply, call.check, "");
    // Unlike the other buttons, the reply is never repeated in a message box, even with suppress
    // checked.
    return show(text::tst::kResultIs + code(err) + "\r\n" + win1253ToUtf8(reply), std::nullopt);
}

std::optional<std::string> TechnicianTest::checkDevice(const TestCall& call) {
    IBox* box = usableBox();
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string reply;
    box->CheckBoxSystem(call.port, err, reply, call.check, "");
    return answered(call, err, reply);
}

std::optional<std::string> TechnicianTest::verifySign(const std::string& file) {
    if (file.empty()) return std::nullopt;
    IBox* box = usableBox();
    if (!box) return std::nullopt;
    bool ok = false;
    // VerifySign takes no port or suppress flag; its only output is the ok flag, shown as "True"
    // or "False".
    box->VerifySign(file, ok);
    return show(text::tst::kVerdictIs + std::string(ok ? "True" : "False"), std::nullopt);
}

}  // namespace quon::tool
