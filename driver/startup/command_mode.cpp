#include "driver/startup/command_mode.h"

#include "common/codec.h"
#include "common/number_text.h"
#include "common/text_file.h"

namespace quon {

int runCommandMode(const std::string& /*commandLine*/, const std::filesystem::path& currentFolder) {
    // No operation can be run from the command line in this version: the caller
    // gets a failure it can read, never a silent success.
    constexpr int kNotAvailable = 1;
    const std::string text = utf8ToWin1253("Η λειτουργία γραμμής εντολών δεν είναι διαθέσιμη");
    (void)writeFile(currentFolder / "Result", printNumber(kNotAvailable) + "\r\n" + text + "\r\n\r\n");
    return kNotAvailable;
}

}  // namespace quon
