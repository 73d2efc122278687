#pragma once
// The work of the network settings window (frmNetparams) without its
// controls: which boxes hold valid addresses, their colours, when "Set" is
// enabled, what entering a box does, and the "Set" itself. The window
// (frm_netparams.h) hands it every change of a box's text and shows its state.
//
// Texts are UTF-8, as the boxes hold them.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/device/ibox.h"
#include "common/prompter.h"

namespace quon {

// The four boxes, numbered as their entries in fieldValid.
enum class NetBox { txtDNS = 0, txtGATE = 1, txtIP = 2, txtNET = 3 };
inline constexpr int kNetBoxCount = 4;

// What every box holds when the window opens, and how much it takes.
inline constexpr const char* kNetDesignText = "0.0.0.0";
inline constexpr int kNetTextLimit = 15;

enum class TextColour { Black, Red };

// What entering a box does: maybe a new text, then the selection (a length
// of 0 puts the caret at `start`).
struct BoxEntry {
    bool replaced = false;
    std::string text;  // the box's text after the entry
    int start = 0;
    int length = 0;

    bool operator==(const BoxEntry&) const = default;
};

struct NetparamsDeps {
    IPrompter& prompter;
    std::function<IBox*()> box;
    std::function<std::string()> port;  // the main window's port, at the time of the click
};

class NetparamsEditor {
public:
    explicit NetparamsEditor(NetparamsDeps deps);

    // What a typed character becomes: a comma or a space is a ".".
    static char typed(char c);
    // A typed text, character by character.
    static std::string typed(std::string_view text);

    // A box's text changed (typed, pasted or filled on entry): its entry
    // becomes whether the text is an address, and its colour follows. The
    // texts the window opens with are no change.
    void textChanged(NetBox box, const std::string& text);

    const std::string& text(NetBox box) const { return texts_[index(box)]; }
    bool fieldValid(NetBox box) const { return fieldValid_[index(box)]; }
    // Black until the box's text changes, then black when valid, red when not.
    TextColour colour(NetBox box) const { return colours_[index(box)]; }
    // Only once each of the four boxes was edited into a valid address.
    bool setEnabled() const;

    // Entering a box. The IP box selects its text. The other three, while the
    // IP box holds a valid address and they still hold the design text, are
    // filled with the start of an address (the mask "255.255.255.", the
    // gateway and DNS the IP address's first three parts), the caret at the
    // end; otherwise their text is selected. The window applies the new text
    // as a change of the box.
    BoxEntry enter(NetBox box) const;

    // The device command of the four texts, as typed.
    std::string command() const;

    // "Set": sends the command on the port with the component's own error
    // messages on. True when the device took it: the success is told and the
    // window is to close. A device error leaves everything as it is (the
    // component has told it); so does a "Set" while it is not enabled.
    bool set();

private:
    static std::size_t index(NetBox box) { return static_cast<std::size_t>(box); }

    NetparamsDeps d_;
    std::array<std::string, kNetBoxCount> texts_;
    std::array<bool, kNetBoxCount> fieldValid_{};
    std::array<TextColour, kNetBoxCount> colours_{};
};

}  // namespace quon
