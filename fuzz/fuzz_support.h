#pragma once
// What every fuzz target shares: reading the fuzzer's bytes as a small
// sequence of choices and pieces, a scratch folder for readers that take a
// path, and a check that stops the run with the bytes' meaning on stderr.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// libFuzzer's entry; the replay program (replay_main.cpp) calls it too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace quon::fuzz {

// A broken expectation is a finding: it names the check and aborts, so that
// libFuzzer keeps the input and the replay test fails.
[[noreturn]] void fail(const char* file, int line, const char* check, const std::string& detail);

#define FUZZ_CHECK(condition, detail)                                                  \
    do {                                                                               \
        if (!(condition)) ::quon::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (false)

// The input read front to back; past its end every choice is 0 and every
// piece empty, so any input is a valid sequence of choices.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    bool empty() const { return rest_.empty(); }
    std::uint8_t byte();
    bool flag() { return (byte() & 1) != 0; }
    // A number in [0, bound), from one or two bytes.
    std::size_t below(std::size_t bound);
    // The bytes up to the next `separator` (which is consumed), or all the rest.
    std::string_view until(char separator);
    std::string_view rest();

private:
    std::string_view rest_;
};

// A folder of this process's own, made once and removed at exit; on tmpfs when
// there is one, since readers that take a path are fed through files.
const std::filesystem::path& scratchFolder();
// An empty folder inside it, emptied anew on every call with the same name.
std::filesystem::path freshFolder(const std::string& name);
// Writes the bytes as the file, replacing it.
void putFile(const std::filesystem::path& file, std::string_view bytes);
// The file's bytes; empty when it is missing.
std::string fileBytes(const std::filesystem::path& file);

// Bytes shown readably in a finding's message.
std::string shown(std::string_view bytes);

}  // namespace quon::fuzz
