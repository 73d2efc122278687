// (f) The identical-document check with 5,000 signatures of the day: before
// a document is signed, today's history is searched, newest first, for the
// same document signed already. Measured at its worst: none of the 5,000 is
// the document, and every one has its size, so each must be compared byte by
// byte. Its floor, in the same run, pair by pair: reading each of those
// 5,000 documents once, the least a byte-by-byte search can do.
//
//   bench_twin_check [pairs]

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "bench/support/measure.h"
#include "common/text_file.h"
#include "driver/engine/jobs/history.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using namespace quon::bench;

constexpr int kDaySignatures = 5'000;
constexpr std::int64_t kTotalBefore = 120'000;  // signatures of earlier days
const std::string kSerial = "ABC12345678";

std::string receiptNumbered(int number) {
    std::string text = "ΚΑΦΕΤΕΡΙΑ Ο ΠΛΑΤΑΝΟΣ\r\n";
    while (text.size() < 2000) text += "Ελληνικός καφές          2 x 2,50            5,00\r\n";
    char tail[32];
    std::snprintf(tail, sizeof tail, "ΑΡΙΘΜΟΣ %08d\r\n", number);
    return text + tail;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 15;
    quon::testing::TempDir history, work;
    std::vector<fs::path> documents;
    char name[32];
    for (int i = 1; i <= kDaySignatures; ++i) {
        std::snprintf(name, sizeof name, "%s%08lld00", kSerial.c_str(), static_cast<long long>(kTotalBefore + i));
        documents.push_back(history / name);
        (void)quon::writeFile(documents.back(), receiptNumbered(i));
        (void)quon::writeFile(history / (std::string("B") + name), std::string(77, 'S') + "\r\nqr");
    }
    const fs::path fresh = work.write("job", receiptNumbered(kDaySignatures + 1));

    const auto check = [&] {
        const double start = wallSeconds();
        const std::string twin = quon::checkIfFileIsInDayHistorySerialNum(history.path(), kSerial, fresh,
                                                                           kDaySignatures, kTotalBefore + kDaySignatures);
        const double spent = wallSeconds() - start;
        if (!twin.empty()) std::exit(2);
        return spent;
    };
    const auto readEach = [&] {
        const double start = wallSeconds();
        char buffer[65536];
        std::size_t total = 0;
        for (const fs::path& document : documents) {
            const int fd = ::open(document.c_str(), O_RDONLY | O_CLOEXEC);
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(n);
            if (fd >= 0) ::close(fd);
        }
        const double spent = wallSeconds() - start;
        if (total == 0) std::exit(2);
        return spent;
    };
    check(), readEach();
    const PairedMedians m = runPairs(pairs, check, readEach);
    printRow("(f) identical-document check, 5,000 signatures of the day, none identical, all of its size (median of " +
                 std::to_string(pairs) + " pairs, wall)",
             fixed(m.figure * 1e3, 1) + " ms", "reading each of the 5,000 documents once",
             fixed(m.floor * 1e3, 1) + " ms", ratioText(m.figure, m.floor), "report; nothing quadratic", "-");
    return 0;
}
