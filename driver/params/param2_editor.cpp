/*
 * Carries out frmParam2's saving, closing question and key entry through injected dependencies and
 * reports each outcome through the prompter. Saving writes the file, installs the settings into
 * the running driver, then installs the file.
 */
#include "driver/params/param2_editor.h"

#include <exception>

#include "common/device/box_settings.h"
#include "driver/config/startup_texts.h"
#include "driver/params/param2_texts.h"

namespace quon {

clsProp Param2Editor::load() const { return loadParam2(d_.appFolder); }

// Keeping can be switched off only while the running driver's createTaxFiles is off.
bool Param2Editor::keepingEditable() const { return !d_.shared().createTaxFiles; }

bool Param2Editor::save(const clsProp& fromControls) {
    if (!saveParam2(d_.appFolder, fromControls)) {
        // Neither the file nor the running driver's settings change.
        d_.prompter.message({param2_text::kSaveFailed, MsgIcon::Warning, texts::kDriverTitle});
        return false;
    }
    bool installed = false;
    try {
        // The running driver takes the new settings before the file is installed, so a failed file
        // install still leaves them in effect. An exception from either step counts as the same
        // failure.
        d_.install(fromControls);
        // The old file stays whole until the new one has replaced it.
        installed = installParam2(d_.appFolder);
    } catch (const std::exception&) {
        installed = false;
    }
    if (!installed) {
        d_.prompter.message({param2_text::kBadParameters, MsgIcon::Warning, texts::kDriverTitle});
        return false;
    }
    d_.prompter.message({param2_text::kSaved, MsgIcon::Information, texts::kDriverTitle});
    return true;
}

bool Param2Editor::mayClose(bool changed) {
    if (!changed) return true;
    const Question question{param2_text::kUnsavedChanges, MsgIcon::Question, texts::kDriverTitle, Answer::Cancel};
    // Only Ok lets the window close.
    return d_.prompter.question(question) == Answer::Ok;
}

void Param2Editor::enterMinistryKey() {
    IBox* box = d_.box ? d_.box() : nullptr;
    if (!box) return;
    box->inputMinistryKey(BoxSerial(*box, d_.port()));
}

}  // namespace quon
