#pragma once
// A device component in a temporary folder, with a scripted prompter, and
// the few steps every component test takes: sign a document, ask the status.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/device/box_settings.h"
#include "common/device/ibox.h"
#include "common/text_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::component::testing {

struct Signed {
    std::int16_t err = 0;
    std::string signature;
    std::string qr;
};

enum class Variant { Normal, Elot, Test };

inline Signed signFile(IBox& box, const std::string& port, const std::filesystem::path& file,
                       Variant variant = Variant::Normal, bool suppress = true) {
    Signed s;
    switch (variant) {
        case Variant::Normal: box.Sign_(port, file.string(), s.err, s.signature, suppress, s.qr, false); break;
        case Variant::Elot: box.SignElot_(port, file.string(), s.err, s.signature, suppress, s.qr, false); break;
        case Variant::Test: box.SignTest_(port, file.string(), s.err, s.signature, suppress, s.qr, false); break;
    }
    return s;
}

// "a/" fields: 3 serial, 4 open Z, 5 total, 6 today.
inline std::string statusField(IBox& box, const std::string& port, std::size_t field) {
    std::int16_t err = 0;
    std::string reply;
    box.SendCommand_(port, "a/", err, reply, true, "");
    EXPECT_EQ(err, 0) << reply;
    return replyField(reply, field);
}

inline long long totalCounter(IBox& box, const std::string& port) { return std::stoll(statusField(box, port, 5)); }

// The signature-files folder the component reports (item 0 up to "$").
inline std::filesystem::path signatureFolderOf(IBox& box) {
    std::string dir, files;
    box.GetDllPath(dir, files);
    return files.substr(0, files.find('$'));
}

}  // namespace quon::component::testing
