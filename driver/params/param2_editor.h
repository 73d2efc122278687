#pragma once
// The work of the window "Παράμετροι ΙΙ" (frmParam2) without its controls:
// what it shows when it opens, saving through Param2.iniTMP, the question on
// closing with unsaved changes, and the tax-authority key button. The window
// (frm_param2.h) holds the controls and asks this.

#include <filesystem>
#include <functional>
#include <string>

#include "common/device/ibox.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"

namespace quon {

struct Param2EditorDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;
    std::function<std::string()> port;  // the configured device port, at the time of the click
    std::filesystem::path appFolder;    // where Param2.ini lies
    // The running driver's settings object and its replacement (GetProp and
    // SetProp; tests give their own).
    std::function<const clsProp&()> shared;
    std::function<void(clsProp)> install;
};

class Param2Editor {
public:
    explicit Param2Editor(Param2EditorDeps deps) : d_(std::move(deps)) {}

    // Param2.ini as it is on disk: every opening reads it afresh, so what
    // start-up changed in the running driver's object is not shown.
    clsProp load() const;
    // Keeping, once active in the running driver, cannot be switched off here.
    bool keepingEditable() const;
    // Saves what the controls hold; true when it was saved (the window then
    // has no unsaved changes). Every failure is told.
    bool save(const clsProp& fromControls);
    // Closing: true when the window may close. With unsaved changes the user
    // is asked first; Cancel, the default, keeps it open.
    bool mayClose(bool changed);
    // The key button: the device's serial number, then the component takes
    // and keeps the tax authority's key for it.
    void enterMinistryKey();

private:
    Param2EditorDeps d_;
};

}  // namespace quon
