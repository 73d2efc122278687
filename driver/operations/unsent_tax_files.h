#pragma once
// The tax files of a device that the upload has not sent yet. The upload
// sends, for every Z of the device not yet accepted by the tax server, its
// "_c.txt" file and the "_e.txt" files of that Z's documents, and notes the
// "_c.txt" name as sent in the component's folder. Until then those files
// are the only copy the server will ever get, so a move must leave them.

#include <filesystem>
#include <string>
#include <vector>

namespace quon {

// Those of `files` (signature files of the device `serial`) still waiting
// to be sent: each "_c.txt" not yet accepted, each "_e.txt" whose Z has not
// been accepted (the open day's included). `componentFolder` is GetDllPath's
// first result.
std::vector<std::filesystem::path> taxFilesWaitingToBeSent(const std::filesystem::path& componentFolder,
                                                           const std::string& serial,
                                                           const std::vector<std::filesystem::path>& files);

}  // namespace quon
