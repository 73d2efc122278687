// The least a program must do to answer a point-of-sale program's command line
// the way QuonDriver does: start Qt Widgets on the same platform, load the
// device component through the same loader, make the same device exchange and
// write the same answer file in the current folder. bench/command_latency times
// QuonDriver next to it; NOTES.md says what it leaves out and why.
//
//   quon_command_floor sign PORT DOCUMENT   Sign_, then DOCUMENT's name up to its first "." + ".Out"
//   quon_command_floor dllpath              GetDllPath, then "GetDll.Out"
//
// It lies in the program folder beside the component, as QuonDriver does.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/device/box_settings.h"
#include "common/device/get_box.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"
#include "common/text_file.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: quon_command_floor sign PORT DOCUMENT | dllpath\n");
    return 2;
}

std::string answerName(const std::string& document) {
    const std::string name = std::filesystem::path(document).filename().string();
    return name.substr(0, name.find('.')) + ".Out";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (!(mode == "dllpath" || (mode == "sign" && argc == 4))) return usage();
    // The platform QuonDriver chooses: offscreen where there is no display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    quon::NonInteractivePrompter unattended;
    quon::SetBoxHost(unattended);
    quon::IBox* box = quon::GetBox();
    if (!box) {
        std::fprintf(stderr, "%s\n", quon::ProgramBoxLoader().lastError().c_str());
        return 1;
    }

    std::string answer, file;
    if (mode == "dllpath") {
        std::string dllDir, boxFiles;
        box->GetDllPath(dllDir, boxFiles);
        answer = quon::printNumber(0) + "\r\n" + dllDir + "\r\n" + boxFiles + "\r\n";
        file = "GetDll.Out";
    } else {
        // The component keeps the legal signature files as Param2.ini says,
        // as it does for the driver.
        quon::SetBoxProperties(*box, quon::loadParam2(quon::dataFolder()));
        std::int16_t err = 0;
        std::string reply, qrData;
        box->Sign_(argv[2], argv[3], err, reply, true, qrData, false);
        answer = quon::printNumber(err) + "\r\n" + reply + "\r\n" + qrData + "\r\n";
        file = answerName(argv[3]);
    }
    if (!quon::writeFile(file, answer)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
