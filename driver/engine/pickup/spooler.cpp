#include "driver/engine/pickup/spooler.h"

#include <vector>

#include "common/number_text.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "common/text_file.h"
#include "common/wildcard.h"
#include "driver/engine/pickup/file_ready.h"
#include "driver/engine/pickup/spool_folder.h"
#include "driver/engine/pickup/staged_move.h"
#include "driver/greek/greek437g.h"

namespace quon {
namespace fs = std::filesystem;

namespace {

fs::path stagingFolder(const fs::path& drive) { return bboxFolder(drive) / "Staging"; }

bool startsWithFtp(const std::string& item) { return upperAscii(item.substr(0, 4)) == "FTP:"; }

// "folder/pattern*" -> "folder/first match", or unchanged when nothing matches.
std::string resolveWildcard(const std::string& item) {
    const std::size_t slash = item.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : item.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? item : item.substr(slash + 1);
    auto files = listFiles(folder.empty() ? fs::path(".") : fs::path(folder), pattern);
    return files.empty() ? item : folder + files.front();
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void convertToDosInPlace(const std::string& path, std::size_t pieceSize) {
    const std::string converted = path + "437";
    {
        PieceReader reader(path, pieceSize);
        if (!reader.isOpen()) return;
        if (!writeFile(converted, "").ok()) return;
        std::string piece;
        while (reader.next(piece))
            if (!appendFile(converted, winToDosGreek(piece)).ok()) return;
    }
    std::error_code ec;
    fs::rename(converted, path, ec);
}

}  // namespace

std::string buildSeparator(const std::string& sepSetting) {
    std::string separator;
    for (const std::string& item : splitList(sepSetting, ',')) {
        if (auto code = parseWholeNumber(item)) {
            if (*code >= 0 && *code <= 255) separator += static_cast<char>(*code);
        } else {
            separator += item;
        }
    }
    return separator;
}

std::vector<std::string> Spooler(const SpoolerDeps& d) {
    std::error_code ec;
    (void)makePrivateFolder(spoolFolder(d.drive));
    (void)makePrivateFolder(bboxHistoryFolder(d.drive));
    StagedMove move(stagingFolder(d.drive), spoolFolder(d.drive));
    move.recover();

    const std::vector<std::string> sources = splitList(d.drv.FileIn);
    std::string path;
    int position = -1;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string item = sources[i];
        if (startsWithFtp(item)) continue;
        if (item.find('*') != std::string::npos) item = resolveWildcard(item);
        if (IsFileReady(item)) {
            path = item;
            position = static_cast<int>(i);
            break;
        }
    }
    if (position < 0) return {};

    // The source's own preparation step, when it has one.
    const fs::path hook = cutAtFirstDot(path).string() + ".bat";
    if (fs::exists(hook, ec)) d.runner.runAndWait("/bin/sh", {hook.string()});
    if (!IsFileReady(path)) return {};

    const int printerIndex = splitList(d.drv.OutPrnNet_).size() >= sources.size() ? position : 0;
    if (d.drv.Cnv2437_) convertToDosInPlace(path, d.pieceSize);

    const LocalTime now = d.clock.now();
    std::vector<std::string> jobs;
    const std::string separator = buildSeparator(d.drv.TxtSeperator_);

    PieceReader reader(path, d.pieceSize);
    if (!reader.isOpen()) return {};
    std::string piece;
    bool ok = true;
    if (separator.empty()) {
        const std::string code = endsWith(path, kReissueSuffix) ? std::string(kReissueCode) : formatHHMMSS(now);
        const std::string name = makeJobName(d.drv.SerialNumber_, code, printerIndex, LocalTimeStamp(now));
        auto job = move.create(name);
        while (ok && reader.next(piece)) ok = job->write(piece);
        ok = job->close() && ok;
        jobs.push_back(name);
    } else {
        // Documents are cut at the separator only, also where one crosses the
        // boundary between two pieces of the source.
        const std::string code = formatHHMMSS(now);
        int number = 0;
        auto nextJob = [&] {
            const std::string name = makeJobName(d.drv.SerialNumber_, code, printerIndex, LocalTimeStamp(now), ++number);
            jobs.push_back(name);
            return move.create(name);
        };
        std::unique_ptr<StagedFile> job = nextJob();
        std::size_t jobBytes = 0;
        std::string buffer;  // the piece, after what may be the start of a separator
        while (ok && reader.next(piece)) {
            buffer += piece;
            std::size_t start = 0;
            for (std::size_t at; ok && (at = buffer.find(separator, start)) != std::string::npos;) {
                ok = job->write(std::string_view(buffer).substr(start, at - start)) && job->close();
                job = nextJob();
                jobBytes = 0;
                start = at + separator.size();
            }
            // Keep back what could be the first bytes of a separator.
            const std::size_t keep = std::min(buffer.size() - start, separator.size() - 1);
            const std::size_t flush = buffer.size() - start - keep;
            ok = ok && job->write(std::string_view(buffer).substr(start, flush));
            jobBytes += flush;
            buffer.erase(0, start + flush);
        }
        ok = ok && job->write(buffer);
        jobBytes += buffer.size();
        ok = job->close() && ok;
        // A source that ends with a separator has no document after it.
        if (jobBytes == 0 && number > 1) {
            move.drop(jobs.back());
            jobs.pop_back();
        }
    }
    if (!ok || !reader.error().empty()) {
        move.abandon();
        return {};
    }

    if (!move.commit({path})) return {};
    return jobs;
}

}  // namespace quon
