#pragma once
// The device checks and the check of one signed document: "Έλεγχος ΕΑΦΔΣΣ",
// "Έλεγχος ΕΑΦΔΣΣ (Ζ, από-έως)" and "Έλεγχος ΠΑΗΨΣ".

#include <filesystem>
#include <string>

#include "driver/operations/operations_context.h"

namespace quon {

class Checks {
public:
    explicit Checks(OperationsContext& ctx) : ctx_(ctx) {}

    void CheckDevice();
    // Asks for a Z number or a span ("610-620"); Cancel checks with an empty range.
    void CheckDeviceRange();
    // The file selected in the signature-file list (empty: none) in `folder`;
    // only an "_a.txt" file can be checked.
    void CheckSignature(const std::filesystem::path& folder, const std::string& selectedName);

private:
    void check(IBox& box, const std::string& range);
    OperationsContext& ctx_;
};

}  // namespace quon
