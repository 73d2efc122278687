#include "common/private_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The records stay private whatever umask the program was started with.
class PrivateFiles : public ::testing::Test {
protected:
    void SetUp() override { previous_ = ::umask(0); }
    void TearDown() override { ::umask(previous_); }
    TempDir dir_;
    mode_t previous_ = 022;
};

TEST_F(PrivateFiles, FoldersAreMadeOwnerOnlyAndOldOnesTightened) {
    const mode_t above = modeOf(dir_.path());
    ASSERT_TRUE(makePrivateFolder(dir_ / "BBox" / "Spool").ok());
    EXPECT_EQ(modeOf(dir_ / "BBox"), 0700u);
    EXPECT_EQ(modeOf(dir_ / "BBox" / "Spool"), 0700u);

    fs::create_directories(dir_ / "SignFiles" / "History");  // an older version's folders
    ::chmod((dir_ / "SignFiles").c_str(), 0755);
    ::chmod((dir_ / "SignFiles" / "History").c_str(), 0775);
    ASSERT_TRUE(makePrivateFolder((dir_ / "SignFiles").string() + "/").ok()) << "a folder named with its last /";
    ASSERT_TRUE(makePrivateFolder(dir_ / "SignFiles" / "History").ok());
    EXPECT_EQ(modeOf(dir_ / "SignFiles"), 0700u);
    EXPECT_EQ(modeOf(dir_ / "SignFiles" / "History"), 0700u);
    EXPECT_EQ(modeOf(dir_.path()), above) << "folders above are left alone";

    dir_.write("file", "x");
    EXPECT_FALSE(makePrivateFolder(dir_ / "file").ok());
    EXPECT_FALSE(makePrivateFolder(dir_ / "file" / "below").ok());
}

TEST_F(PrivateFiles, FilesAreOwnerOnlyHoweverTheyAreMade) {
    ASSERT_TRUE(replacePrivateFile(dir_ / "a.txt", "receipt").ok());
    EXPECT_EQ(dir_.read("a.txt"), "receipt");

    auto old = dir_.write("old.txt", "old");  // a file of an older version
    ::chmod(old.c_str(), 0644);
    ASSERT_TRUE(replacePrivateFile(old, "new").ok());
    ASSERT_TRUE(copyPrivateFile(dir_ / "a.txt", dir_ / "copy").ok());
    auto copiedOver = dir_.write("copied-over", "x");
    ::chmod(copiedOver.c_str(), 0666);
    ASSERT_TRUE(copyPrivateFile(dir_ / "a.txt", copiedOver).ok());
    EXPECT_FALSE(copyPrivateFile(dir_ / "missing", dir_ / "never").ok());

    std::FILE* staged = openPrivateFile(dir_ / "staged");
    ASSERT_NE(staged, nullptr);
    std::fputs("job", staged);
    std::fclose(staged);
    auto lock = dir_.write("port.lock", "");
    ::chmod(lock.c_str(), 0644);
    int fd = openPrivateDescriptor(lock, O_RDWR);
    ASSERT_GE(fd, 0);
    ::close(fd);

    for (const char* name : {"a.txt", "old.txt", "copy", "copied-over", "staged", "port.lock"})
        EXPECT_EQ(modeOf(dir_ / name), 0600u) << name;
    EXPECT_EQ(dir_.read("copied-over"), "receipt");
    EXPECT_EQ(dir_.read("staged"), "job");
}

}  // namespace
}  // namespace quon
