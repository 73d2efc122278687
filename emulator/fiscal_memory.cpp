/*
 * Keeps the device's fiscal memory as sealed record files in one folder. The identity record is
 * sealed with a fixed key. The state record and every signature, Z and test record are sealed with
 * the secret held in that identity. open creates or checks the identity while holding the folder's
 * flock, and lock/unlock bracket each request across processes. load reads the state, then counts
 * in any signature, Z or test record numbered just past the saved counters, and saves the state
 * again if it counted any. Record paths come from counter values, so the next expected record's
 * name is always known.
 */
#include "emulator/fiscal_memory.h"

#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "common/codec.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "emulator/device_time.h"
#include "emulator/record_file.h"

namespace quon::emulator {
namespace fs = std::filesystem;

namespace {

constexpr const char* kIdentityKey = "identity";  // the identity cannot be sealed with the secret it holds
constexpr const char* kMissing = "missing";
// Initial network settings: thirteen fields, the count that load requires of the stored network.
constexpr const char* kDefaultNetwork[] = {"0", "0", "0",       "5",       "1",       "1",      "9104",
                                           "0", "1", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"};

// Three capital letters then eight digits, a form that isValidSerial accepts.
std::string randomSerial() {
    std::random_device random;
    std::string serial;
    for (int i = 0; i < 3; ++i) serial.push_back(static_cast<char>('A' + random() % 26));
    for (int i = 0; i < 8; ++i) serial.push_back(static_cast<char>('0' + random() % 10));
    return serial;
}

// 64 hexadecimal characters. This is the seal key for every record except the identity.
std::string randomSecret() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::random_device random;
    std::string secret;
    for (int i = 0; i < 64; ++i) secret.push_back(kDigits[random() % 16]);
    return secret;
}

// Ends every field with '/', so {"a","b"} becomes "a/b/", which splitSlash turns back into the
// same fields.
std::string joinSlash(const std::vector<std::string>& fields) {
    std::string text;
    for (const auto& f : fields) text += f + "/";
    return text;
}

// Keeps only fields that are followed by '/'. Text after the last slash is dropped, so "a/b/"
// gives {"a","b"} while "a/b" gives {"a"}.
std::vector<std::string> splitSlash(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('/', start)) != std::string::npos; start = end + 1)
        fields.push_back(text.substr(start, end - start));
    return fields;
}

// Reads a record; a damaged one fails with `label`, an absent one with kMissing.
Result<Record> readLabelled(const fs::path& path, const std::string& key, const std::string& label) {
    auto record = readRecord(path, key);
    // readRecord reports an absent file with exactly "missing". That error passes through
    // unchanged so callers can tell absence from damage; any other failure is replaced by the
    // label.
    if (!record && record.error() != kMissing) return Result<Record>::failure(label);
    return record;
}

}  // namespace

FiscalState::FiscalState() : network(std::begin(kDefaultNetwork), std::end(kDefaultNetwork)) {
    // Header lines start as kHeaderWidth spaces with the default size, so save writes lines that
    // load accepts.
    for (auto& line : header) line.text.assign(kHeaderWidth, ' ');
}

// Advances the state past one signature. total and day are taken from the record, and dayFirst is
// set only by the first signature after a Z.
void countSignature(FiscalState& state, const SignatureRecord& record) {
    state.total = record.total;
    state.day = record.day;
    if (state.dayFirst < 0) state.dayFirst = record.time;
    // lastRecordTime only ever moves forward, even if a record carries an earlier time.
    state.lastRecordTime = std::max(state.lastRecordTime, record.time);
}

void countZ(FiscalState& state, const ZRecord& record) {
    state.lastZ = record.number;
    // Closing a day resets day to 0 and dayFirst to -1, so the next signature opens the following
    // day.
    state.day = 0;
    state.dayFirst = -1;
    state.lastZTime = record.time;
    state.lastRecordTime = std::max(state.lastRecordTime, record.time);
}

bool isValidSerial(const std::string& serial) {
    if (serial.size() != 11) return false;
    for (std::size_t i = 0; i < serial.size(); ++i) {
        char c = serial[i];
        bool digit = c >= '0' && c <= '9';
        // Positions 0–2 may be capitals or digits, and positions 3–10 must be digits. For example,
        // "ABC12345678" passes, while "abc12345678" fails on the lowercase letters.
        if (i >= 3 ? !digit : !(digit || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

Result<std::unique_ptr<FiscalMemory>> FiscalMemory::open(const fs::path& folder, const std::string& serial) {
    using R = Result<std::unique_ptr<FiscalMemory>>;
    // An empty serial is allowed and means a random one for a new folder.
    if (!serial.empty() && !isValidSerial(serial)) return R::failure("not a serial number: " + serial);
    // The secret lives here: the shop's group alone, as its other records.
    if (Status made = makePrivateFolder(folder); !made) return R::failure(made.error());

    int lockFd = openPrivateDescriptor(folder / ".lock", O_RDWR);
    if (lockFd < 0) return R::failure(folder.string() + ": cannot lock the fiscal memory");
    // Built with an empty serial and secret. They are filled in from the identity below, before
    // any state record is sealed.
    std::unique_ptr<FiscalMemory> memory(new FiscalMemory(folder, {}, {}, lockFd));
    // Waits up to 10 s for another process holding the lock.
    if (!memory->lock(std::chrono::seconds(10))) return R::failure(folder.string() + ": in use");

    fs::path identityPath = folder / "identity.rec";
    auto identity = readRecord(identityPath, kIdentityKey);
    // A fresh identity is made only when the file is absent. An identity that is unreadable,
    // wrongly sealed or invalid fails as damaged and is never replaced.
    if (!identity && identity.error() == kMissing) {
        Record fresh;
        fresh.set("serial", serial.empty() ? randomSerial() : serial).set("secret", randomSecret());
        // The record subfolders exist before the identity is written.
        for (const char* sub : {"signatures", "z", "test"})
            if (auto made = makeDurableFolder(folder / sub); !made) return R::failure(made.error());
        if (auto written = writeRecord(identityPath, fresh, kIdentityKey); !written) return R::failure(written.error());
        identity = fresh;
        // Set before save, because save seals state.rec with secret_.
        memory->serial_ = fresh.text("serial");
        memory->secret_ = fresh.text("secret");
        if (auto saved = memory->save(FiscalState{}); !saved) return R::failure(saved.error());
    } else if (!identity || !isValidSerial(identity->text("serial")) || identity->text("secret").empty()) {
        return R::failure(identityPath.string() + ": damaged");
    }
    // Reached both for a fresh identity and for an existing one.
    memory->serial_ = identity->text("serial");
    memory->secret_ = identity->text("secret");
    // The memory is returned unlocked, and callers take the lock per request.
    memory->unlock();
    return R(std::move(memory));
}

FiscalMemory::FiscalMemory(fs::path folder, std::string serial, std::string secret, int lockFd)
    : folder_(std::move(folder)), serial_(std::move(serial)), secret_(std::move(secret)), lockFd_(lockFd) {}

FiscalMemory::~FiscalMemory() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool FiscalMemory::lock(std::chrono::milliseconds wait) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    // Tries a non-blocking exclusive flock every 2 ms until it succeeds or the deadline passes.
    while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void FiscalMemory::unlock() { ::flock(lockFd_, LOCK_UN); }

fs::path FiscalMemory::signaturePath(long long total) const {
    // Puts 10000 signatures in each subfolder. For example, total 123456 goes to
    // signatures/0012/00123456.rec.
    return folder_ / "signatures" / digits(total / 10000, 4) / (digits(total, 8) + ".rec");
}
fs::path FiscalMemory::zPath(int number) const { return folder_ / "z" / (digits(number, 4) + ".rec"); }
fs::path FiscalMemory::testPath(int number) const { return folder_ / "test" / (digits(number, 4) + ".rec"); }

Result<FiscalState> FiscalMemory::load() {
    using R = Result<FiscalState>;
    auto record = readRecord(folder_ / "state.rec", secret_);
    if (!record) return R::failure("κατάσταση");
    FiscalState state;
    // Stores the value only when the key holds a whole number. Because of the && chain, the first
    // missing counter stops the remaining reads.
    auto number = [&](const char* key, auto& into) {
        auto value = record->number(key);
        if (value) into = static_cast<std::remove_reference_t<decltype(into)>>(*value);
        return value.has_value();
    };
    bool complete = number("total", state.total) && number("day", state.day) && number("lastZ", state.lastZ) &&
                    number("dayFirst", state.dayFirst) && number("lastZTime", state.lastZTime) &&
                    number("lastRecordTime", state.lastRecordTime) && number("clockOffset", state.clockOffset) &&
                    number("headerProgrammings", state.headerProgrammings) &&
                    number("headerChangesLeft", state.headerChangesLeft) && number("testCount", state.testCount);
    for (int i = 0; i < kHeaderLines && complete; ++i) {
        std::string line = record->text("header" + std::to_string(i + 1));
        // Each stored header line is a size character followed by exactly kHeaderWidth characters
        // of text.
        complete = line.size() == 1 + kHeaderWidth;
        if (complete) state.header[static_cast<std::size_t>(i)] = {line[0], line.substr(1)};
    }
    if (complete) {
        state.network = splitSlash(record->text("network"));
        complete = state.network.size() == 13;
    }
    if (!complete) return R::failure("κατάσταση");

    // Count in what a kill left written but not yet counted.
    bool rolled = false;
    // Each pass tries the next signature first, then the next Z. A signature must belong to the
    // open day (z == lastZ + 1) and come next in it (day + 1). For example, with total 41, day 3
    // and lastZ 6, signature 42 must carry z 7 and day 4.
    for (bool more = true; more;) {
        more = false;
        auto signature = readSignature(state.total + 1);
        if (signature) {
            if (signature->z != state.lastZ + 1 || signature->day != state.day + 1)
                return R::failure("ΠΑΗΨΣ " + digits(state.total + 1, 8));
            countSignature(state, *signature);
            rolled = more = true;
            continue;
        }
        if (signature.error() != kMissing) return R::failure(signature.error());
        // Checked only when there is no next signature. After a Z is counted, the loop looks for
        // signatures of the new day.
        auto z = readZ(state.lastZ + 1);
        if (z) {
            countZ(state, *z);
            rolled = more = true;
        } else if (z.error() != kMissing) {
            return R::failure(z.error());
        }
    }
    // Test records are counted while the next one reads. A missing or damaged one stops the count
    // without failing.
    while (readTest(state.testCount + 1)) {
        ++state.testCount;
        rolled = true;
    }
    // The state is rewritten only when something was counted in.
    if (rolled) {
        if (auto saved = save(state); !saved) return R::failure("κατάσταση");
    }
    return state;
}

Status FiscalMemory::save(const FiscalState& state) {
    Record record;
    record.set("total", state.total).set("day", state.day).set("lastZ", state.lastZ);
    record.set("dayFirst", state.dayFirst)
        .set("lastZTime", state.lastZTime)
        .set("lastRecordTime", state.lastRecordTime);
    record.set("clockOffset", state.clockOffset);
    for (int i = 0; i < kHeaderLines; ++i) {
        const auto& line = state.header[static_cast<std::size_t>(i)];
        // Stored as one size character before the text, which is the layout load checks.
        record.set("header" + std::to_string(i + 1), std::string(1, line.size) + line.text);
    }
    record.set("headerProgrammings", state.headerProgrammings).set("headerChangesLeft", state.headerChangesLeft);
    record.set("network", joinSlash(state.network)).set("testCount", state.testCount);
    return writeRecord(folder_ / "state.rec", record, secret_);
}

Status FiscalMemory::writeSignature(const SignatureRecord& r) {
    fs::path path = signaturePath(r.total);
    // Creates the signature's subfolder when it starts a new block of 10000.
    if (auto made = makeDurableFolder(path.parent_path()); !made) return made;
    Record record;
    record.set("total", r.total).set("day", r.day).set("z", r.z).set("time", r.time);
    record.set("id", r.id).set("digest", r.digest).set("signature", r.signature).set("qr", r.qr);
    return writeRecord(path, record, secret_);
}

Result<SignatureRecord> FiscalMemory::readSignature(long long total) const {
    using R = Result<SignatureRecord>;
    std::string label = "ΠΑΗΨΣ " + digits(total, 8);
    auto record = readLabelled(signaturePath(total), secret_, label);
    if (!record) return R::failure(record.error());
    SignatureRecord r;
    auto t = record->number("total"), d = record->number("day"), z = record->number("z"), time = record->number("time");
    // The stored total must equal the requested one, so a record sitting under another file name
    // is reported damaged.
    if (!t || *t != total || !d || !z || !time) return R::failure(label);
    r.total = *t;
    r.day = static_cast<int>(*d);
    r.z = static_cast<int>(*z);
    r.time = *time;
    r.id = record->text("id");
    r.digest = record->text("digest");
    r.signature = record->text("signature");
    r.qr = record->text("qr");
    return r;
}

Status FiscalMemory::writeZ(const ZRecord& r) {
    Record record;
    record.set("number", r.number).set("time", r.time).set("count", r.count);
    record.set("firstTotal", r.firstTotal).set("lastTotal", r.lastTotal).set("hash", r.hash);
    return writeRecord(zPath(r.number), record, secret_);
}

Result<ZRecord> FiscalMemory::readZ(int number) const {
    using R = Result<ZRecord>;
    std::string label = "Ζ " + digits(number, 4);
    auto record = readLabelled(zPath(number), secret_, label);
    if (!record) return R::failure(record.error());
    auto n = record->number("number"), time = record->number("time"), count = record->number("count");
    auto first = record->number("firstTotal"), last = record->number("lastTotal");
    // As with signatures, the stored number must match the file's number.
    if (!n || *n != number || !time || !count || !first || !last) return R::failure(label);
    return ZRecord{number, *time, static_cast<int>(*count), *first, *last, record->text("hash")};
}

Status FiscalMemory::writeTest(const TestRecord& r) {
    Record record;
    record.set("number", r.number).set("time", r.time).set("id", r.id).set("digest", r.digest);
    record.set("signature", r.signature).set("qr", r.qr);
    return writeRecord(testPath(r.number), record, secret_);
}

Result<TestRecord> FiscalMemory::readTest(int number) const {
    using R = Result<TestRecord>;
    auto record = readLabelled(testPath(number), secret_, "δοκιμαστική " + digits(number, 4));
    if (!record) return R::failure(record.error());
    TestRecord r;
    r.number = number;
    // Only the record's seal is checked here. A missing time reads as 0, and missing texts read as
    // empty.
    r.time = record->number("time").value_or(0);
    r.id = record->text("id");
    r.digest = record->text("digest");
    r.signature = record->text("signature");
    r.qr = record->text("qr");
    return r;
}

Result<int> FiscalMemory::eraseTests() {
    int erased = 0;
    std::error_code ec;
    // Only ".rec" files are removed. The first failed removal stops the loop and reports that
    // path, while earlier removals stay done.
    for (const auto& entry : fs::directory_iterator(folder_ / "test", ec)) {
        if (entry.path().extension() != ".rec") continue;
        if (!fs::remove(entry.path(), ec) || ec) return Result<int>::failure(entry.path().string());
        ++erased;
    }
    if (ec) return Result<int>::failure((folder_ / "test").string());
    return erased;
}

void FiscalMemory::print(const std::vector<std::string>& lines) {
    std::string roll;
    // Each line is converted to Windows-1253 and ended with CR LF before the whole roll is
    // appended in one call.
    for (const auto& line : lines) roll += utf8ToWin1253(line) + "\r\n";
    (void)appendFile(folder_ / "printout.txt", roll);  // paper may run out; the fiscal memory does not depend on it
}

}  // namespace quon::emulator
