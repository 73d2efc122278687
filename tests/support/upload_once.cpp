// quon-upload-once: the driver's manual tax upload ("Ενημέρωση web Server")
// once, as a program of its own, so the upload soak can start it every few
// seconds and kill it at any moment.
//   quon-upload-once SERIAL [FOLDER]
// FOLDER is the program folder (the component beside its settings); without
// it, the folder of this program. The component gets Param2.ini's tax
// settings from that folder, as the driver hands them over, then
// updateServer(SERIAL). Prints the code updateServer returned; the exit
// status is 0 for a success (sent, or nothing pending), 1 for a failed
// upload, 2 when the component cannot be loaded or the arguments are wrong.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/device/box_settings.h"
#include "common/device/get_box.h"
#include "common/device/result_codes.h"
#include "common/paths.h"
#include "common/prompter.h"
#include "common/settings/cls_prop.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || std::string(argv[1]).empty()) {
        std::fprintf(stderr, "usage: quon-upload-once SERIAL [FOLDER]\n");
        return 2;
    }
    const std::string serial = argv[1];
    // Nobody answers a question here: the component's messages go to stderr.
    quon::NonInteractivePrompter unattended;
    quon::SetBoxHost(unattended);

    std::unique_ptr<quon::BoxLoader> own;
    std::filesystem::path folder = quon::appFolder();
    quon::IBox* box = nullptr;
    if (argc == 3) {
        folder = std::filesystem::absolute(argv[2]);
        own = std::make_unique<quon::BoxLoader>(folder / quon::kBoxLibraryName, unattended);
        box = own->get();
        if (!box) std::fprintf(stderr, "quon-upload-once: %s\n", own->lastError().c_str());
    } else {
        box = quon::GetBox();
        if (!box) std::fprintf(stderr, "quon-upload-once: %s\n", quon::ProgramBoxLoader().lastError().c_str());
    }
    if (!box) return 2;

    quon::SetBoxProperties(*box, quon::loadParam2(folder));
    const std::int16_t code = box->updateServer(serial, false);
    std::printf("%d\n", code);
    std::fflush(stdout);
    return code == quon::kUploadSent || code == quon::kUploadNothingPending ? 0 : 1;
}
