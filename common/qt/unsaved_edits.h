#pragma once
// Windows that ask before they throw unsaved edits away ("Έχουν γίνει αλλαγές
// στις παραμέτρους! Συνέχεια?"), and the end of a program asked for from
// outside (SIGTERM as a service stops, the close message of another
// program). Nobody answers the question then, and its unattended answer,
// Cancel, kept the window open: the program never ended. The edits are
// dropped instead, and the log names the window whose edits were lost.

#include <string>

namespace quon {

class HoldsUnsavedEdits {
public:
    virtual bool hasUnsavedEdits() const = 0;
    // Forgets the edits: the window then closes without asking.
    virtual void dropUnsavedEdits() = 0;

protected:
    ~HoldsUnsavedEdits() = default;
};

// Drops the unsaved edits of every window of the program that holds some,
// each told in the log with `why`; how many windows held some.
int dropUnsavedEdits(const std::string& why);

}  // namespace quon
