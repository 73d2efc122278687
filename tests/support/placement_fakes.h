#pragma once
// Fakes for the placement's ports where no real part can stand in: the
// printer route of PrintOut (its own tests run it against CUPS) and a process
// runner that only records what it was asked to start.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"
#include "driver/engine/placement_ports.h"

namespace quon::testing {

class RecordingPrintOut : public IPrintOut {
public:
    struct Call {
        std::string entry;
        std::string text;
        bool more;
        int append;
        std::filesystem::path picture;
    };

    std::int16_t PrintOut(const std::string& entry, std::string_view text, bool more, int append,
                          const std::filesystem::path& picture) override {
        calls.push_back({entry, std::string(text), more, append, picture});
        return calls.size() == failingCall ? -1 : 1;
    }
    std::string lastError() const override { return "the printer refused it"; }
    void abandonDocument() override { ++abandoned; }
    void setDefaultPrinterFont(const std::string& name, int points) override {
        font = name + " " + std::to_string(points);
    }

    // Everything handed over for printing, in order.
    std::string printed() const {
        std::string all;
        for (const Call& c : calls) all += c.text;
        return all;
    }

    std::vector<Call> calls;
    std::string font;
    std::size_t failingCall = 0;  // this call (counted from 1) answers -1; 0: none
    int abandoned = 0;
};

class RecordingRunner : public IProcessRunner {
public:
    bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) override {
        started.push_back(program.string());
        for (const auto& a : args) started.back() += " " + a;
        return true;
    }
    int runAndWait(const std::filesystem::path&, const std::vector<std::string>&) override { return -1; }

    std::vector<std::string> started;
};

}  // namespace quon::testing
