/*
 * Tests the file and folder helpers under the umask the programs set. SetUp sets a umask of 022,
 * then calls useShopFileModes, which the first test shows leaves 007; TearDown puts back the umask
 * that was there before. makePrivateFolder must make new folders 02770 and only take others'
 * rights from folders that already exist. Every helper that writes a record must make a new file
 * 0660 and leave an existing file's mode as it was. modeOf reads the resulting modes through stat.
 */
#include "common/private_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    // Masking with 07777 keeps the permission bits and setuid/setgid/sticky and drops the file
    // type. A failed stat gives 0, which matches no expected mode, so a missing file fails the
    // check.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The shop's files under the umask the programs set (useShopFileModes).
class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // 022 differs from the expected 007, so the umask test can only pass if useShopFileModes
        // really changed it.
        previous_ = ::umask(022);
        useShopFileModes();
    }
    void TearDown() override { ::umask(previous_); }
    TempDir dir_;
    mode_t previous_ = 022;
};

TEST_F(PrivateFiles, TheProgramsUmaskKeepsOthersOutAndLeavesTheGroupIn) {
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t set = ::umask(0);
    ::umask(set);
    // 007 leaves the group's read and write bits and clears all of the others' bits.
    EXPECT_EQ(set, 007u);
}

TEST_F(PrivateFiles, FoldersAreTheGroupsWithItsGroupInheritedAndOldOnesLoseOthersRights) {
    const mode_t above = modeOf(dir_.path());
    ASSERT_TRUE(makePrivateFolder(dir_ / "BBox" / "Spool").ok());
    // 02770 is the setgid bit, so entries made inside take the folder's group, plus rwx for owner
    // and group. The missing parent is made with the same mode as the leaf.
    EXPECT_EQ(modeOf(dir_ / "BBox"), 02770u);
    EXPECT_EQ(modeOf(dir_ / "BBox" / "Spool"), 02770u);

    fs::create_directories(dir_ / "SignFiles" / "History");  // an older version's folders
    ::chmod((dir_ / "SignFiles").c_str(), 0755);
    ::chmod((dir_ / "SignFiles" / "History").c_str(), 0700);
    ASSERT_TRUE(makePrivateFolder((dir_ / "SignFiles").string() + "/").ok()) << "a folder named with its last /";
    ASSERT_TRUE(makePrivateFolder(dir_ / "SignFiles" / "History").ok());
    // 0755 becomes 0750: the others' bits are cleared and no bit is added. In the same way, 0700
    // stays 0700.
    EXPECT_EQ(modeOf(dir_ / "SignFiles"), 0750u) << "the others' rights taken, nothing given";
    EXPECT_EQ(modeOf(dir_ / "SignFiles" / "History"), 0700u);
    EXPECT_EQ(modeOf(dir_.path()), above) << "folders above are left alone";

    dir_.write("file", "x");
    // A regular file at the path fails, and so does a regular file used as a folder on the way to
    // it.
    EXPECT_FALSE(makePrivateFolder(dir_ / "file").ok());
    EXPECT_FALSE(makePrivateFolder(dir_ / "file" / "below").ok());
}

// Every way a record is made: a new file is the group's (0660), a file that
// was there keeps its mode, also when a save replaces it by a rename.
TEST_F(PrivateFiles, NewFilesAreTheGroupsAndReplacedOnesKeepTheirMode) {
    struct Case {
        const char* name;
        // A zero mode means no file exists before the call. Any other value is the mode the old
        // file is given and must keep.
        mode_t before;  // 0: not there
        std::function<bool(const fs::path&)> make;
    };
    // The source is 0644, so the copy cases show that the destination does not take the source's
    // mode.
    const fs::path source = dir_.write("source", "receipt");
    ::chmod(source.c_str(), 0644);
    auto opened = [](const fs::path& path, int flags) {
        int fd = openPrivateDescriptor(path, flags);
        // Succeeds only if the descriptor opened and closed without error.
        return fd >= 0 && ::close(fd) == 0;
    };
    auto staged = [](const fs::path& path) {
        std::FILE* file = openPrivateFile(path);
        return file && std::fputs("job", file) >= 0 && std::fclose(file) == 0;
    };
    const Case cases[] = {
        {"replaceFile, new", 0, [](const fs::path& p) { return replaceFile(p, "x").ok(); }},
        {"replaceFile over 0640", 0640, [](const fs::path& p) { return replaceFile(p, "x").ok(); }},
        {"replaceFile over an old 0600", 0600, [](const fs::path& p) { return replaceFile(p, "x").ok(); }},
        {"replaceFile over 0644", 0644, [](const fs::path& p) { return replaceFile(p, "x").ok(); }},
        {"replacePrivateFile, new", 0,
         [](const fs::path& p) {
             return replacePrivateFile(p, {"a", "b"}).ok();
         }},
        {"replacePrivateFile over 0660", 0660, [](const fs::path& p) { return replacePrivateFile(p, "x").ok(); }},
        {"replaceFileUnflushed, new", 0, [](const fs::path& p) { return replaceFileUnflushed(p, "x").ok(); }},
        {"replaceFileUnflushed over 0640", 0640, [](const fs::path& p) { return replaceFileUnflushed(p, "x").ok(); }},
        {"writeFile, new", 0, [](const fs::path& p) { return writeFile(p, "x").ok(); }},
        {"appendFile over 0640", 0640, [](const fs::path& p) { return appendFile(p, "x").ok(); }},
        {"copyPrivateFile from a 0644 file, new", 0,
         [&](const fs::path& p) { return copyPrivateFile(source, p).ok(); }},
        {"copyPrivateFile over 0640", 0640, [&](const fs::path& p) { return copyPrivateFile(source, p).ok(); }},
        {"renameOver 0640, as the parameters II and III are saved", 0640,
         [](const fs::path& p) {
             // The data is written aside and then renamed over p. Because the expected mode is p's
             // old 0640, renameOver must carry the replaced file's mode over.
             const fs::path aside = p.string() + ".tmp";
             return replaceFile(aside, "x").ok() && renameOver(aside, p).ok();
         }},
        {"openPrivateFile, new", 0, staged},
        {"openPrivateDescriptor, new", 0, [&](const fs::path& p) { return opened(p, O_RDWR); }},
        {"openPrivateDescriptor on an old 0644 lock", 0644, [&](const fs::path& p) { return opened(p, O_RDWR); }},
    };
    // Files are numbered in case order. For example, file11 is the new copy, file12 the copy over
    // 0640, and file14 the one written through openPrivateFile.
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = dir_ / ("file" + std::to_string(++n));
        if (c.before) {
            dir_.write(file.filename().string(), "old");
            ::chmod(file.c_str(), c.before);
        }
        ASSERT_TRUE(c.make(file)) << c.name;
        // For example, the 0644 case must stay 0644 and is not narrowed to 0660, while a new file
        // gets 0660.
        EXPECT_EQ(modeOf(file), c.before ? c.before : 0660u) << c.name;
    }
    // Both copies hold the source's text, and file14 holds what was written through the FILE
    // pointer.
    EXPECT_EQ(dir_.read("file11"), "receipt");
    EXPECT_EQ(dir_.read("file12"), "receipt");
    EXPECT_EQ(dir_.read("file14"), "job");
    // A failed copy must not leave a destination file behind.
    EXPECT_FALSE(copyPrivateFile(dir_ / "missing", dir_ / "never").ok());
    EXPECT_FALSE(fs::exists(dir_ / "never"));
}

}  // namespace
}  // namespace quon
