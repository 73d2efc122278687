#pragma once
// What the component keeps in its own folder (the data folder of the programs
// beside the library, paths.h):
//   quondll.ini           first line: the signature-files folder
//   quonports.ini         which link each port name reaches (port_map.h)
//   EmulatedDevice/       fiscal memory of the device hosted in-process
//   Journal/              signings in progress, one file per port
//   Keys/                 tax-authority keys, the shop's group only
//   Uploads/              names of the tax files already sent, per device
//   <serial>svr.dat       per-device upload record read by quonUpdater

#include <filesystem>
#include <string>

namespace quon::component {

class ComponentFolder {
public:
    explicit ComponentFolder(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }

    // The folder line of quondll.ini, absolute and ending in "/". A missing or
    // empty file gives <dir>/SignFiles/ and a missing file is written with it,
    // so the parameters window shows where the files go.
    std::filesystem::path signatureFolder() const;
    // GetDllPath's second result: the signature-files folder with "$" for a
    // sub-folder name ("<folder>/$/").
    std::string boxFilesList() const;

    std::filesystem::path quondllIni() const { return dir_ / "quondll.ini"; }
    std::filesystem::path portMapFile() const { return dir_ / "quonports.ini"; }
    std::filesystem::path emulatedDeviceFolder(const std::string& name) const;
    std::filesystem::path journalFolder() const { return dir_ / "Journal"; }
    std::filesystem::path keyFolder() const { return dir_ / "Keys"; }
    std::filesystem::path uploadFolder() const { return dir_ / "Uploads"; }
    // Test signings are kept apart from the legal files, in the signature
    // folder's "Test" sub-folder.
    std::filesystem::path testSignatureFolder() const { return signatureFolder() / "Test"; }
    std::filesystem::path svrRecord(const std::string& serial) const { return dir_ / (serial + "svr.dat"); }

private:
    std::filesystem::path dir_;
};

// A port or serial number made safe as a file name: letters, digits, "-" and
// "_" stay, everything else becomes "_"; letters are lower-cased for ports.
std::string fileNameOf(const std::string& text);

}  // namespace quon::component
