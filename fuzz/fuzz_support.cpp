/*
 * Reads the fuzzer's bytes as choices and pieces, keeps a scratch folder for the run, moves files
 * in and out of it, and shows bytes readably in findings. Each FuzzBytes call takes bytes from the
 * front of one shared view, so a target's order of reads decides what every byte means. The
 * scratch folder is made on the first call that needs it, and every fresh folder, file and finding
 * goes through or beside it.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace quon::fuzz {
namespace fs = std::filesystem;

void fail(const char* file, int line, const char* check, const std::string& detail) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n  %s\n", file, line, check, detail.c_str());
    // abort does not flush stdio streams, so the message is flushed first to be sure it reaches
    // the log.
    std::fflush(stderr);
    std::abort();
}

std::uint8_t FuzzBytes::byte() {
    if (rest_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
}

std::size_t FuzzBytes::below(std::size_t bound) {
    // A bound of 0 or 1 gives 0 and consumes no byte.
    if (bound <= 1) return 0;
    std::size_t value = byte();
    // Bounds above 256 take a second byte, so bound 1000 with bytes 0x01 0x02 gives 258 % 1000 =
    // 258; bound 64 with byte 200 gives 8.
    if (bound > 256) value = value << 8 | byte();
    return value % bound;
}

std::string_view FuzzBytes::until(char separator) {
    const std::size_t at = rest_.find(separator);
    std::string_view piece = rest_.substr(0, at);
    // Without the separator the whole rest is consumed; otherwise the separator is skipped too.
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return piece;
}

std::string_view FuzzBytes::rest() {
    std::string_view all = rest_;
    rest_ = {};
    return all;
}

namespace {

fs::path makeScratch() {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "quon-fuzz-XXXXXX").string();
    // mkdtemp writes the made name over the X's in the buffer, so the returned pattern is the real
    // folder.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

struct Scratch {
    fs::path folder = makeScratch();
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

}  // namespace

const fs::path& scratchFolder() {
    // The destructor runs at normal exit and removes the folder; an aborted run leaves it behind.
    static Scratch scratch;
    return scratch.folder;
}

fs::path freshFolder(const std::string& name) {
    fs::path folder = scratchFolder() / name;
    std::error_code ec;
    // The error code keeps a missing folder from throwing; create_directories throws if it cannot
    // make it.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

void putFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail(__FILE__, __LINE__, "putFile", "cannot write " + file.string());
}

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shown(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : bytes) {
        // Backslash and quote are escaped like control bytes, so '"' shows as \x22 and a newline
        // as \x0A.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out + "\"";
}

}  // namespace quon::fuzz
