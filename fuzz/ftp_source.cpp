// An FTP source of the "fin" list and what the driver keeps of a fetched
// document. The item is parsed; its server, folder and file, when accepted,
// make addresses that can name nothing but them; the answer's base name is a
// plain name. The record kept for a source reads any bytes, and what it read
// writes back to the same record.

#include <string>

#include "common/net/ftp_paths.h"
#include "driver/engine/ftp/ftp_records.h"
#include "driver/engine/ftp/ftp_source.h"
#include "fuzz/fuzz_support.h"

using namespace quon;
using fuzz::shown;

namespace {

// What an address may hold after "ftp://": a checked server, then escaped
// names and "/".
void checkUrl(const std::string& url, const std::string& server) {
    FUZZ_CHECK(url.rfind("ftp://" + server + "/", 0) == 0, "address " + shown(url));
    for (std::size_t i = 7 + server.size(); i < url.size(); ++i) {
        const char c = url[i];
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '%' || c == '/';
        FUZZ_CHECK(safe, "address " + shown(url) + " holds " + shown(std::string(1, c)));
    }
}

bool sameRecord(const FtpRecord& a, const FtpRecord& b) {
    return a.state == b.state && a.size == b.size && a.sha1 == b.sha1 && a.signingId == b.signingId &&
           a.modified == b.modified && a.answer == b.answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const std::string item(in.until('\n'));
    const std::string recordBytes(in.rest());

    const auto source = parseFtpSource(item);
    if (!source) return 0;
    FUZZ_CHECK(isFtpSource(item) && source->account.server.size() <= 255, "accepted: " + shown(item));

    const std::string base = answerBaseName(source->localPath);
    FUZZ_CHECK(base.size() <= 99 && base.find('/') == std::string::npos && base.find('.') == std::string::npos,
               "answer base name " + shown(base) + " of " + shown(source->localPath));
    (void)describeFtpSource(*source);

    if (const auto server = ftp::checkedServer(source->account.server)) {
        FUZZ_CHECK(*server == source->account.server, "the server changed");
        if (const auto folder = ftp::parseFolder(source->folder)) {
            checkUrl(ftp::folderUrl(*server, *folder), *server);
            if (const auto file = ftp::resolveFile(*folder, source->file)) {
                FUZZ_CHECK(!file->name.empty(), "a file without a name from " + shown(source->file));
                checkUrl(ftp::fileUrl(*server, *file), *server);
            }
        }
    }

    // The record of this source, as the driver finds it on disk.
    const auto folder = fuzz::freshFolder("ftp");
    FtpRecords records(folder / "records");
    FtpRecord probe;
    FUZZ_CHECK(records.record(*source, probe), "no record written");
    for (const auto& entry : std::filesystem::directory_iterator(folder / "records"))
        fuzz::putFile(entry.path(), recordBytes);
    const auto found = records.find(*source);
    if (!found) return 0;
    FUZZ_CHECK(records.record(*source, *found), "the record read is not written back");
    const auto again = records.find(*source);
    FUZZ_CHECK(again && sameRecord(*again, *found), "the record changes when written back: " + shown(recordBytes));
    return 0;
}
