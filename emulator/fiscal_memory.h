#pragma once
// The device's fiscal memory in a folder (the shop's group only, 2770):
//
//   identity.rec                serial number and secret, written once
//   state.rec                   counters, day, clock offset, header, network
//   signatures/BBBB/TTTTTTTT.rec one per fiscal signature (BBBB = total / 10000)
//   z/ZZZZ.rec                  one per closed day
//   test/NNNN.rec               test signings, until erased
//   printout.txt                the paper roll (reports), not fiscal
//
// A signing or a Z writes its record first and the state after it. A kill
// between the two leaves a record the state does not count yet; load() counts
// it (rolls forward), so what was written is never signed again nor lost.

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace quon::emulator {

struct SignatureRecord {
    long long total = 0;
    int day = 0;
    int z = 0;              // the Z number of the day it belongs to
    long long time = 0;     // device time, seconds (device_time.h)
    std::string id;         // the request's ID, may be empty
    std::string digest;     // SHA-1 of the document alone
    std::string signature;  // the 77-character line
    std::string qr;
};

struct ZRecord {
    int number = 0;
    long long time = 0;
    int count = 0;             // signatures of the day
    long long firstTotal = 0;  // 0 for an empty day
    long long lastTotal = 0;
    std::string hash;
};

struct TestRecord {
    int number = 0;
    long long time = 0;
    std::string id, digest, signature, qr;
};

struct HeaderLine {
    char size = '1';
    std::string text;  // 32 characters, space padded
};

inline constexpr int kHeaderLines = 6;
inline constexpr std::size_t kHeaderWidth = 32;
inline constexpr int kHeaderChanges = 200;

struct FiscalState {
    long long total = 0;      // fiscal signatures ever
    int day = 0;              // signatures of the open day
    int lastZ = 0;            // the open day is lastZ + 1
    long long dayFirst = -1;  // device time of the day's first signature
    long long lastZTime = -1;
    long long lastRecordTime = -1;  // the latest fiscal record: the clock may not go before it
    long long clockOffset = 0;      // device clock minus PC clock, seconds
    std::array<HeaderLine, kHeaderLines> header{};
    int headerProgrammings = 0;
    int headerChangesLeft = kHeaderChanges;
    std::vector<std::string> network;  // the 13 fields of "S/"
    int testCount = 0;

    FiscalState();
    long long dayFirstTotal() const { return total - day + 1; }
};

void countSignature(FiscalState& state, const SignatureRecord& record);
void countZ(FiscalState& state, const ZRecord& record);

class FiscalMemory {
public:
    // Opens the folder, making it with a new identity on first start (the
    // serial number given, or a random one).
    static Result<std::unique_ptr<FiscalMemory>> open(const std::filesystem::path& folder, const std::string& serial);
    ~FiscalMemory();

    const std::string& serial() const { return serial_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Exclusive use of the folder among processes for one request; false when
    // another one keeps it longer than `wait`.
    bool lock(std::chrono::milliseconds wait);
    void unlock();

    // The state, with any record written before a kill counted in.
    Result<FiscalState> load();
    Status save(const FiscalState& state);

    Status writeSignature(const SignatureRecord& record);
    Result<SignatureRecord> readSignature(long long total) const;
    Status writeZ(const ZRecord& record);
    Result<ZRecord> readZ(int number) const;
    Status writeTest(const TestRecord& record);
    Result<TestRecord> readTest(int number) const;
    // Removes every test record; how many there were.
    Result<int> eraseTests();

    // Appends lines (UTF-8 here; Windows-1253 and CR LF ended on the roll) to
    // the paper roll.
    void print(const std::vector<std::string>& lines);

private:
    FiscalMemory(std::filesystem::path folder, std::string serial, std::string secret, int lockFd);
    std::filesystem::path signaturePath(long long total) const;
    std::filesystem::path zPath(int number) const;
    std::filesystem::path testPath(int number) const;

    std::filesystem::path folder_;
    std::string serial_;
    std::string secret_;
    int lockFd_ = -1;
};

// A serial number a new device may take: three capitals or digits, then eight digits.
bool isValidSerial(const std::string& serial);

}  // namespace quon::emulator
