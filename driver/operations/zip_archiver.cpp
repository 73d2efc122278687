#include "driver/operations/zip_archiver.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <zip.h>

#include "common/codec.h"

namespace quon {
namespace fs = std::filesystem;

namespace {
// Writing the archive is reported in this many steps, deleting in one a file.
constexpr std::size_t kWriteSteps = 1000;
// Files from this size on are deflated at this level.
constexpr std::uintmax_t kDeflateFrom = 256;
constexpr zip_uint32_t kDeflateLevel = 6;

std::string libzipError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string entryName(const fs::path& file, const fs::path& base) {
    fs::path relative = file.lexically_normal().lexically_relative(base.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") relative = file.filename();
    return relative.generic_string();
}

struct WriteProgress {
    ProgressScope* scope;
    static void report(zip_t*, double fraction, void* self) {
        static_cast<WriteProgress*>(self)->scope->advance(static_cast<std::size_t>(fraction * kWriteSteps));
    }
};
}  // namespace

std::int16_t ZipArchiver::fail(std::int16_t code, std::string detail) {
    lastCode_ = code;
    detail_ = std::move(detail);
    return code;
}

std::int16_t ZipArchiver::run(const ZipRun& job, IProgress* progress, const std::string& what) {
    lastCode_ = kZipOk;
    detail_.clear();
    if (job.files.empty()) return fail(kZipNothingToArchive, job.baseFolder.string());

    // What each entry must hold when read back: the file's size now.
    std::map<std::string, std::uintmax_t> expected;
    std::vector<std::pair<std::string, fs::path>> entries;
    for (const fs::path& file : job.files) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec) return fail(kZipCannotAdd, file.string() + ": " + ec.message());
        std::string name = entryName(file, job.baseFolder);
        if (expected.emplace(name, size).second) entries.emplace_back(std::move(name), file);
    }

    ProgressScope scope(progress, what, kWriteSteps + (job.deleteAfterAdding ? entries.size() : 0));
    int openError = 0;
    zip_t* archive = zip_open(job.archive.c_str(), ZIP_CREATE | (job.update ? 0 : ZIP_TRUNCATE), &openError);
    if (!archive) return fail(kZipCannotOpen, job.archive.string() + ": " + libzipError(openError));

    for (const auto& [name, file] : entries) {
        zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            std::string why = zip_strerror(archive);
            if (source) zip_source_free(source);
            zip_discard(archive);
            return fail(kZipCannotAdd, file.string() + ": " + why);
        }
        // Deflated at the level zip -r uses: libzip's own (the best) costs
        // up to half as much time again for about 1% smaller archives. A file
        // too small for that to pay keeps libzip's choice, which stores what
        // deflating would not make smaller.
        if (expected.at(name) >= kDeflateFrom)
            (void)zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel);
    }

    WriteProgress writeProgress{&scope};
    zip_register_progress_callback_with_state(archive, 0.001, &WriteProgress::report, nullptr, &writeProgress);
    // libzip writes a temporary file and renames it over the archive only
    // when everything went in: a failure leaves the old archive whole.
    if (zip_close(archive) != 0) {
        std::string why = zip_strerror(archive);
        zip_discard(archive);
        return fail(kZipCannotWrite, job.archive.string() + ": " + why);
    }
    scope.advance(kWriteSteps);

    // Read it back before anything is deleted.
    zip_t* written = zip_open(job.archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!written) return fail(kZipCheckFailed, job.archive.string() + ": " + libzipError(openError));
    for (const auto& [name, size] : expected) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(written, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size != size) {
            zip_discard(written);
            return fail(kZipCheckFailed, name);
        }
    }
    zip_discard(written);

    if (!job.deleteAfterAdding) return kZipOk;
    std::string kept;
    std::size_t done = 0;
    for (const auto& entry : entries) {
        std::error_code ec;
        if (std::find(job.keepAfterAdding.begin(), job.keepAfterAdding.end(), entry.second) !=
            job.keepAfterAdding.end()) {
            scope.advance(kWriteSteps + ++done);
            continue;
        }
        if (!fs::remove(entry.second, ec) && kept.empty())
            kept = entry.second.string() + (ec ? ": " + ec.message() : "");
        scope.advance(kWriteSteps + ++done);
    }
    return kept.empty() ? kZipOk : fail(kZipSourcesKept, kept);
}

std::string ZipArchiver::errorText(std::int16_t code) const {
    std::string text;
    switch (code) {
        case kZipOk: return {};
        case kZipNothingToArchive: text = "Δεν βρέθηκαν αρχεία για αποθήκευση"; break;
        case kZipCannotOpen: text = "Το αρχείο Zip δεν ανοίγει"; break;
        case kZipCannotAdd: text = "Ένα αρχείο δεν προστέθηκε στο Zip"; break;
        case kZipCannotWrite: text = "Το αρχείο Zip δεν γράφτηκε"; break;
        case kZipCheckFailed: text = "Το αρχείο Zip δεν επαληθεύτηκε, τα αρχεία δεν διαγράφηκαν"; break;
        case kZipSourcesKept: text = "Τα αρχεία αποθηκεύτηκαν, αλλά κάποια δεν διαγράφηκαν"; break;
        default: text = "Άγνωστο λάθος " + std::to_string(code); break;
    }
    if (code == lastCode_ && !detail_.empty()) text += ": " + detail_;
    return utf8ToWin1253(text);
}

}  // namespace quon
