#pragma once
// The texts of the component's three record views, shown through the host's
// prompter. All three read the signature files, so they work with no device.
// Texts are UTF-8.

#include <string>
#include <vector>

#include "component/component_folder.h"

namespace quon::component {

// Every document type found in the e-records, with its count and total.
std::string documentTypesText(const ComponentFolder& folder);

// The device's document records (newest last), at most `limit` of them.
std::string documentRecordsText(const ComponentFolder& folder, const std::string& serial, std::size_t limit = 500);

// The device's Z records and whether each reached the tax server, waits, or
// was refused by it and set aside.
std::string zRecordsText(const ComponentFolder& folder, const std::string& serial,
                         const std::vector<std::string>& pendingZFiles, const std::vector<std::string>& setAsideZFiles);

}  // namespace quon::component
