/*
 * Checks how settings paths and program folders are resolved. Paths stored in Windows-1253 become
 * UTF-8 file system names, and mapping an already mapped name changes nothing. The data folder is
 * chosen from an environment variable, a one-line file beside the programs, or the program folder
 * itself, and an unreadable choice is reported. Temporary folders and set-then-unset environment
 * variables keep each case from leaking into later ones.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/codec.h"
#include "support/temp_dir.h"

namespace quon {
namespace {
namespace fs = std::filesystem;
using quon::testing::TempDir;

// Param.ini holds a Greek folder in Windows-1253; the file system names it in
// UTF-8. A name that is UTF-8 already stays, however often it is mapped.
TEST(Paths, ASettingsPathBecomesTheFileSystemsName) {
    struct Case {
        std::string given, name;
    };
    const Case cases[] = {
        {"/srv/in/*.txt", "/srv/in/*.txt"},
        {utf8ToWin1253("/srv/Παραστατικά/*.txt"), "/srv/Παραστατικά/*.txt"},
        {utf8ToWin1253("Εκτυπώσεις/Ταμείο 1.prn"), "Εκτυπώσεις/Ταμείο 1.prn"},
        {"/srv/Παραστατικά/*.txt", "/srv/Παραστατικά/*.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileSystemName(c.given), c.name) << c.name;
        // Mapping a second time must give the same name, so a UTF-8 name is never re-encoded as if
        // it were Windows-1253.
        EXPECT_EQ(fileSystemName(fileSystemName(c.given)), c.name) << c.name;
    }
    TempDir dir;
    dir.write("Απόδειξη.txt", "x");
    // The round trip is checked against a real file, not only by comparing strings.
    EXPECT_TRUE(fs::exists(fileSystemName(utf8ToWin1253((dir / "Απόδειξη.txt").string()))));
}

TEST(Paths, AppFolderIsTheExecutablesFolder) {
    // Linux only: the executable's path is read from its /proc link.
    EXPECT_EQ(appFolder(), fs::read_symlink("/proc/self/exe").parent_path());
}

// The data folder: QUON_DATA_DIR over the data-folder file beside the
// programs, over the program folder itself.
TEST(Paths, DataFolderIsFoundTheSameWayByEveryProgram) {
    struct Case {
        const char* what;
        const char* variable;  // nullptr: not set
        const char* file;      // nullptr: no data-folder file
        std::string folder;    // relative to the program folder, or absolute
    };
    const Case cases[] = {
        {"no file, no variable: beside the programs", nullptr, nullptr, ""},
        {"the package's file", nullptr, "/var/lib/quon\n", "/var/lib/quon"},
        {"saved with a byte-order mark, CR LF", nullptr, "\xEF\xBB\xBF/srv/shop data\r\n", "/srv/shop data"},
        {"blank lines and blanks around the name", nullptr, "\n  \t\r\n\t/var/lib/quon  \nignored\n", "/var/lib/quon"},
        {"a relative name counts from the program folder", nullptr, "../data", "../data"},
        {"a file of blanks only", nullptr, "\xEF\xBB\xBF \r\n\n", ""},
        {"an empty file", nullptr, "", ""},
        {"the variable over the file", "/tmp/quon-data", "/var/lib/quon\n", "/tmp/quon-data"},
        {"the variable without a file", "/tmp/quon-data", nullptr, "/tmp/quon-data"},
        {"an empty variable counts as not set", "", "/var/lib/quon\n", "/var/lib/quon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir program;
        // Each case gets a fresh program folder, so a file written by one case is never seen by
        // the next.
        if (c.file) program.write(kDataFolderFileName, c.file);
        if (c.variable) ::setenv(kDataFolderVariable, c.variable, 1);
        else
            ::unsetenv(kDataFolderVariable);
        // Joining an absolute folder with std::filesystem's "/" replaces the left side, so
        // "/var/lib/quon" stays absolute while "../data" is taken from the program folder.
        const fs::path expected = c.folder.empty() ? program.path() : program.path() / c.folder;
        EXPECT_EQ(dataFolderOf(program.path()), expected);
        ::unsetenv(kDataFolderVariable);
    }
    // The test executable has no data-folder file beside it, so it falls back to its own folder.
    EXPECT_EQ(dataFolder(), appFolder()) << "the tests carry no data-folder file";

    // A data-folder that cannot be read names itself, which is no folder:
    // the programs write nothing beside them and are told why.
    TempDir unreadable;
    // A folder stands under the file's name, so reading it fails whatever the user's rights are.
    fs::create_directory(unreadable / kDataFolderFileName);  // cannot be read as a file, even by root
    // On a read failure the file's own path is returned, which is not a usable folder.
    EXPECT_EQ(dataFolderOf(unreadable.path()), unreadable / kDataFolderFileName);
    const fs::path file = unreadable.write("a-file", "/var/lib/quon\n");
    const auto problem = dataFolderProblem(file);
    ASSERT_TRUE(problem.has_value());
    // The reason starts with the path and ": ", and goes on to name the group whose members need
    // access.
    EXPECT_TRUE(problem->starts_with(file.string() + ": ")) << *problem;
    EXPECT_NE(problem->find("; the members of the group "), std::string::npos) << *problem;
    // An existing folder reports no problem.
    EXPECT_FALSE(dataFolderProblem(unreadable.path()).has_value());
}

TEST(Paths, DriveRootIsTheCurrentFolderOrQuonDrive) {
    ::unsetenv("QUON_DRIVE");
    // With QUON_DRIVE unset the root is the current folder; when set, its value is used as given.
    EXPECT_EQ(driveRoot(), fs::current_path());
    ::setenv("QUON_DRIVE", "/srv/pos", 1);
    EXPECT_EQ(driveRoot(), fs::path("/srv/pos"));
    ::unsetenv("QUON_DRIVE");
    // Relative names are joined to the drive root, and absolute ones are kept as they are.
    EXPECT_EQ(resolveRelative("Result"), fs::current_path() / "Result");
    EXPECT_EQ(resolveRelative("/abs/Result"), fs::path("/abs/Result"));
}

TEST(Paths, CutAtFirstDotOnlyInTheName) {
    // Only the last component is cut, at its first dot, so the ".local" folder and "a.b" are
    // untouched and "inv.tar.gz" becomes "inv".
    EXPECT_EQ(cutAtFirstDot("/home/pos/.local/out/inv.txt"), fs::path("/home/pos/.local/out/inv"));
    EXPECT_EQ(cutAtFirstDot("/a.b/inv.tar.gz"), fs::path("/a.b/inv"));
    EXPECT_EQ(cutAtFirstDot("/a.b/inv"), fs::path("/a.b/inv"));
}

TEST(Paths, FindAnyCasePrefersTheExactName) {
    TempDir dir;
    dir.write("Header.box", "1");
    EXPECT_EQ(findAnyCase(dir.path(), "Header.box"), dir / "Header.box");
    // A name that differs only in case still finds the file, returning its real spelling.
    EXPECT_EQ(findAnyCase(dir.path(), "Header.Box"), dir / "Header.box");
    EXPECT_EQ(findAnyCase(dir.path(), "missing"), std::nullopt);
}

TEST(Paths, MakeSurePathExistsStopsAtTheLastSeparator) {
    TempDir dir;
    // With a trailing separator every component is made a folder.
    ASSERT_TRUE(makeSurePathExists((dir / "a/b/c/").string()).ok());
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    ASSERT_TRUE(makeSurePathExists((dir / "x/y/file.zip").string()).ok());
    EXPECT_TRUE(fs::is_directory(dir / "x/y"));
    // The part after the last separator is taken as a file name and is not created.
    EXPECT_FALSE(fs::exists(dir / "x/y/file.zip"));
    dir.write("plain", "");
    // Creation fails where an existing file stands in the path.
    EXPECT_FALSE(makeSurePathExists((dir / "plain/sub/").string()).ok());
}

}  // namespace
}  // namespace quon
