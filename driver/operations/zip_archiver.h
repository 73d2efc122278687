#pragma once
// Standard Zip archives of a set of files (libzip): one run makes a new
// archive or updates the one that exists, and may move the files into it.
// Moved files are deleted only after the archive has been written and read
// back with every file in it, so a full disk or a damaged archive never
// costs a file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/operations/progress.h"

namespace quon {

// Result codes of a run; 0 is success.
inline constexpr std::int16_t kZipOk = 0;
inline constexpr std::int16_t kZipNothingToArchive = 1;
inline constexpr std::int16_t kZipCannotOpen = 2;   // the archive cannot be made or is not a Zip file
inline constexpr std::int16_t kZipCannotAdd = 3;    // a file cannot be taken in
inline constexpr std::int16_t kZipCannotWrite = 4;  // writing the archive failed; it is as it was
inline constexpr std::int16_t kZipCheckFailed = 5;  // the written archive lacks a file; nothing deleted
inline constexpr std::int16_t kZipSourcesKept = 6;  // archived, but some files could not be deleted

struct ZipRun {
    std::filesystem::path archive;
    // Entry names are the files' paths relative to this folder.
    std::filesystem::path baseFolder;
    std::vector<std::filesystem::path> files;
    // Move rather than copy: the files are deleted once safely archived.
    bool deleteAfterAdding = false;
    // Add to the archive that exists (an entry of the same name is replaced);
    // otherwise the archive is made anew.
    bool update = false;
    // Files among `files` that are archived but stay where they are even
    // when moving (tax files the upload has not sent yet).
    std::vector<std::filesystem::path> keepAfterAdding;
};

class ZipArchiver {
public:
    // `what` (UTF-8) names the work on the progress, when there is one.
    std::int16_t run(const ZipRun& job, IProgress* progress = nullptr, const std::string& what = {});
    // What a code means (Windows-1253), with what the last run of that code
    // found wrong.
    std::string errorText(std::int16_t code) const;

private:
    std::int16_t fail(std::int16_t code, std::string detail);
    std::int16_t lastCode_ = kZipOk;
    std::string detail_;
};

}  // namespace quon
