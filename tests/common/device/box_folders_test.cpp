#include "common/device/box_folders.h"

#include <gtest/gtest.h>

namespace quon {
namespace {
namespace fs = std::filesystem;

// GetDllPath's results as a component may give them, resolved against a
// current folder that is not the test's working folder.
TEST(BoxFolders, RelativeFoldersComeFromTheCallersCurrentFolderAbsoluteOnesStayAsGiven) {
    const fs::path current = "/srv/pos/till1";
    struct Case {
        const char* dllDir;
        const char* boxFiles;
        const char* history;
    };
    const Case cases[] = {
        {"/opt/quon", "/opt/quon/SignFiles/$/", "/opt/quon/SignFiles/History/"},
        {"/opt/quon", "/data/eafdss/$/;/other", "/data/eafdss/History/"},
        {"/opt/quon", "/data/eafdss/", "/data/eafdss/History/"},
        {"quon", "SignFiles/$/", "/srv/pos/till1/SignFiles/History/"},
        {"", "", "/srv/pos/till1/History/"},  // no component: no folders named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxFiles);
        const BoxFolders folders = boxFoldersFrom(c.dllDir, c.boxFiles, current);
        EXPECT_EQ(folders.dllDir, c.dllDir);
        EXPECT_EQ(folders.boxFiles, c.boxFiles);
        EXPECT_EQ(folders.history, fs::path(c.history));
    }
    const BoxFolders folders = boxFoldersFrom("quon", "SignFiles/$/", current);
    EXPECT_EQ(folders.resolved("SignFiles/"), fs::path("/srv/pos/till1/SignFiles/"));
    EXPECT_EQ(folders.resolved("/data/eafdss/"), fs::path("/data/eafdss/"));
    EXPECT_EQ(folders.resolved(""), fs::path());  // a folder the component did not name stays unnamed
}

TEST(BoxFolders, WithoutAComponentTheHistoryIsInTheCurrentFolder) {
    const BoxFolders folders = boxFoldersOf(nullptr, "/srv/pos/till1");
    EXPECT_EQ(folders.dllDir, "");
    EXPECT_EQ(folders.boxFiles, "");
    EXPECT_EQ(folders.history, fs::path("/srv/pos/till1/History/"));
}

}  // namespace
}  // namespace quon
