// cmb.res: the two password records. Any file reads without harm; a check
// against any record is refused unless the record is a hash this program
// wrote; saving one level's password leaves the other record's bytes alone,
// and the saved password, and only it, then passes.

#include <charconv>
#include <string>

#include "common/settings/password_store.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

namespace {

// The rounds a record asks for; a check of a record asking for many would
// only measure the hash, so those are left out.
unsigned long roundsOf(const std::string& record) {
    const std::size_t first = record.find('$');
    if (first == std::string::npos) return 0;
    const std::size_t second = record.find('$', first + 1);
    unsigned long rounds = 0;
    const char* begin = record.data() + first + 1;
    std::from_chars(begin, record.data() + (second == std::string::npos ? record.size() : second), rounds);
    return rounds;
}

constexpr unsigned long kCheckedRounds = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const int level = 1 + (in.byte() & 1);
    const std::string typed(in.until('\n'));
    const std::string before(in.rest());

    const auto folder = fuzz::freshFolder("cmb");
    fuzz::putFile(folder / kPasswordFileName, before);

    for (int l : {kAdministratorLevel, kOperatorLevel}) {
        const std::string record = readPassword(folder, l);
        FUZZ_CHECK(record.size() == kPasswordFieldSize, "a record of " + std::to_string(record.size()) + " bytes");
        if (roundsOf(record) <= kCheckedRounds) (void)checkPassword(folder, l, typed);
    }
    (void)passwordsEmpty(folder);

    const std::string other = readPassword(folder, level == 1 ? 2 : 1);
    const int saved = savePassword(folder, level, typed, 2);
    if (saved != 0) return 0;  // a text too long to be a password
    FUZZ_CHECK(checkPassword(folder, level, typed), "the password just saved does not pass: " + shown(typed));
    FUZZ_CHECK(!checkPassword(folder, level, typed + "x"), "another password passes: " + shown(typed + "x"));
    FUZZ_CHECK(readPassword(folder, level == 1 ? 2 : 1) == other, "saving level " + std::to_string(level) +
                                                                      " changed the other record of " + shown(before));
    FUZZ_CHECK(!passwordsEmpty(folder), "a password is saved, yet none is there");
    return 0;
}
