/*
 * Serves the parameters window. load reads Param.ini and the signature-folder line from the
 * component's ini. probe sends "a/" to a port. openSpecialCharacters opens escseq.txt once the
 * technician code matches. save writes both files, then refreshes the connection. The component
 * folder is asked from the box at each use, and is empty when there is no box.
 */
#include "driver/params/param_editor.h"

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "common/number_text.h"
#include "common/settings/quondll_ini.h"
#include "common/settings/service_codes.h"
#include "common/wipe.h"
#include "driver/config/startup_texts.h"
#include "driver/params/param_texts.h"

namespace quon {
namespace fs = std::filesystem;

fs::path ParamEditor::componentFolder() const {
    IBox* box = d_.box ? d_.box() : nullptr;
    if (!box) return {};
    std::string folder, files;
    // Only the folder part that GetDllPath fills is used.
    box->GetDllPath(folder, files);
    return fs::path(folder);
}

ParamWindowValues ParamEditor::load() const {
    ParamWindowValues values;
    // When Param.ini cannot be read, the defaults come back with paramsRead false and the
    // signature line is not read.
    if (!ReadParamFile(d_.appFolder / kParamFileName, values.params).ok()) return values;
    values.paramsRead = true;
    // Without an FTP source in the input list, FTP use is off and the interval is "05", whatever
    // the file held.
    if (!hasFtpSource(values.params.FileIn)) {
        values.params.FtpUse_ = false;
        values.params.setFtpInterval("05");
    }
    const fs::path folder = componentFolder();
    if (folder.empty()) return values;
    if (auto line = readSignatureFolderLine(folder / kQuondllIniName)) values.rootBox = *line;
    return values;
}

std::optional<std::string> ParamEditor::probe(const std::string& portText) {
    IBox* box = d_.box ? d_.box() : nullptr;
    if (!box) return std::nullopt;
    std::int16_t err = 0;
    std::string reply;
    // A nonzero err returns nothing, without a message; on success, field 3 of the reply goes into
    // the title as UTF-8.
    box->SendCommand_(portText, "a/", err, reply, false, "");
    if (err != 0) return std::nullopt;
    d_.prompter.message(
        {param_text::kDeviceFoundOnPort + upperAscii(portText), MsgIcon::Information, texts::kDriverTitle});
    return param_text::kTitleWithSerial + win1253ToUtf8(replyField(reply, 3)) + "]";
}

void ParamEditor::openSpecialCharacters() {
    InputRequest request{param_text::kTechnicianPrompt, texts::kDriverTitle, "", true};
    std::optional<std::string> typed = d_.prompter.input(request);
    if (!typed) return;
    // The typed text and the lowered code are each passed to wipe as soon as they are no longer
    // needed.
    std::string code = lowerAscii(trim(*typed));
    wipe(*typed);
    // Read at each use, so that a code set meanwhile counts at once.
    // What is typed counts in small letters, so the code set in the file does too.
    const bool right = codeMatches(code, lowerAscii(loadServiceCodes(d_.appFolder).technician));
    wipe(code);
    if (!right) return;
    // With no box the folder is empty, so the path is the relative "escseq.txt".
    const fs::path file = componentFolder() / "escseq.txt";
    if (!d_.runner.startDetached("xdg-open", {file.string()}))
        d_.prompter.message({param_text::kEditorNotStarted + file.string(), MsgIcon::Warning, texts::kDriverTitle});
}

void ParamEditor::tell(const std::string& text) const {
    d_.prompter.message({text, MsgIcon::Warning, texts::kDriverTitle});
}

bool ParamEditor::save(const ParamWindowValues& values) {
    // An empty output list is refused before anything is written.
    if (values.params.OutPrnNet_.empty()) {
        d_.prompter.message({param_text::kNoOutputs, MsgIcon::Warning, texts::kDriverTitle});
        return false;
    }
    if (Status written = WriteParamFile(d_.appFolder / kParamFileName, values.params); !written) {
        d_.prompter.message({param_text::kNotSaved + written.error(), MsgIcon::Error, texts::kDriverTitle});
        return false;
    }
    // Param.ini has already been written, so a failure here leaves it saved while the ini line is
    // not.
    const fs::path folder = componentFolder();
    if (Status written = writeSignatureFolderLine(folder / kQuondllIniName, values.rootBox); !written) {
        d_.prompter.message({param_text::kNotSaved + written.error(), MsgIcon::Error, texts::kDriverTitle});
        return false;
    }
    // The connection is refreshed with the port as typed, and only after both writes succeed.
    if (d_.refreshConnection) d_.refreshConnection(values.params.PortAsTyped);
    return true;
}

}  // namespace quon
