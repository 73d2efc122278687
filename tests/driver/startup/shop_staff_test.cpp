// Two of the shop's staff — ordinary users in the shop's group — use one
// installed QuonDriver in turn, on a data folder made as the Debian package
// makes /var/lib/quon (root and the group, 2770), and the point-of-sale
// folders the shop shares the same way: each signs, takes a Z, saves the
// parameters and sets a password, and the other goes on from there. A user
// outside the group gets nothing and is told why. Needs root to act as other
// users; the users are ids no account of this machine holds.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/job_log.h"
#include "common/private_files.h"
#include "common/settings/param_file.h"
#include "common/settings/password_store.h"
#include "common/text_file.h"
#include "support/driver_install.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"

namespace quon::testing {
namespace {
namespace fs = std::filesystem;

constexpr unsigned kFew = 1000;  // hashing rounds: their cost is not under test

// An id in [first, first + 1000) that neither an account nor a group of this
// machine uses.
unsigned freeId(unsigned first) {
    for (unsigned id = first; id < first + 1000; ++id)
        if (!::getpwuid(id) && !::getgrgid(id)) return id;
    return 0;
}

void give(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

class ShopStaff : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
        shop_ = freeId(61000);
        ASSERT_NE(shop_, 0u);
        const unsigned first = freeId(shop_ + 1);
        const unsigned second = freeId(first + 1);
        const unsigned stranger = freeId(second + 1);
        // The whole tree is traversable; the shop's folders are the group's.
        ::chmod(root_.path().c_str(), 0755);
        install_.placeDataIn(data_);
        install_.writeSettings({{}, {"out.prn"}, ""});
        install_.writePortMap("com1 = emulated\n");
        for (const fs::path& folder : {data_, install_.drive(), install_.work()})
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                give(entry.path(), 0, shop_, entry.is_directory() ? 02770 : 0660);
        for (const fs::path& folder : {data_, install_.drive(), install_.work()}) give(folder, 0, shop_, 02770);
        users_ = {user(first, {shop_}), user(second, {shop_}), user(stranger, {})};
    }

    RunAs user(unsigned id, std::vector<gid_t> groups) {
        const fs::path home = root_ / ("home" + std::to_string(id));
        const fs::path runtime = root_ / ("runtime" + std::to_string(id));
        for (const fs::path& folder : {home, runtime}) {
            fs::create_directories(folder);
            give(folder, id, id, 0700);
        }
        return {id, id, std::move(groups), runtime, home};
    }

    // One command line of the driver as `who`; its exit code.
    int run(const RunAs& who, const std::vector<std::string>& args) {
        DriverProcess driver(install_);
        driver.runAs(who);
        const std::size_t logged = readBytes(install_.work() / "driver.log").size();
        const int code = driver.runCommandLine(args);
        lastLog_ = driver.log().substr(logged);
        return code;
    }
    // Signs document `n` as `who`; the answer's first line.
    std::string sign(const RunAs& who, int n) {
        const std::string name = "inv" + std::to_string(n);
        const fs::path document = install_.work() / (name + ".txt");
        EXPECT_TRUE(writeFile(document, "RECEIPT " + std::to_string(n) + "\r\nTOTAL 5,00\r\n").ok());
        (void)::chown(document.c_str(), 0, shop_);
        (void)run(who, {"1", document.string(), "0", (install_.work() / (name + ".prn")).string(), "0"});
        const auto lines = splitLines(readBytes(install_.work() / (name + ".Out")));
        return lines.empty() ? std::string() : lines[0];
    }
    // The Z report as `who`; the answer's first line.
    std::string takeZ(const RunAs& who) {
        fs::remove(install_.work() / "MakeZRep.Out");
        (void)run(who, {"1", "makezreport", "0", "0", "0"});
        const auto lines = splitLines(readBytes(install_.work() / "MakeZRep.Out"));
        return lines.empty() ? std::string() : lines[0];
    }
    // As `who`, in a process of that user: the parameters window's save of
    // Param.ini with a new identity text, then a password stored for `level`
    // and the other level's checked. 0 when all of it worked.
    int saveParametersAndPassword(const RunAs& who, const std::string& identity, int level, const std::string& password,
                                  const std::string& otherPassword) {
        ForkedChild child([&](ForkedChild&) {
            if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setgid(who.gid) != 0 ||
                ::setuid(who.uid) != 0)
                return 10;
            useShopFileModes();
            quon::DriverParams params;
            if (!ReadParamFile(data_ / "Param.ini", params)) return 11;
            params.IdTxt_ = identity;
            if (!WriteParamFile(data_ / "Param.ini", params)) return 12;
            if (savePassword(data_, level, password, kFew) != 0) return 13;
            if (!otherPassword.empty() && !checkPassword(data_, 3 - level, otherPassword)) return 14;
            return passwordFileProblem(data_) ? 15 : 0;
        });
        return child.wait();
    }
    std::size_t filesInData() const {
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(data_)) count += entry.is_regular_file();
        return count;
    }

    TempDir root_;
    DriverInstall install_{root_.path()};
    fs::path data_ = root_ / "var-lib-quon";
    gid_t shop_ = 0;
    std::vector<RunAs> users_;
    std::string lastLog_;
};

TEST_F(ShopStaff, TwoUsersOfTheGroupSignTakeZSaveAndSetPasswordsInTurnAndAStrangerIsToldWhy) {
    const RunAs& first = users_[0];
    const RunAs& second = users_[1];
    const RunAs& stranger = users_[2];

    EXPECT_EQ(sign(first, 1), " 0 ") << lastLog_;
    EXPECT_EQ(sign(second, 2), " 0 ") << lastLog_;
    EXPECT_EQ(takeZ(first), " 0 ") << lastLog_;
    EXPECT_EQ(sign(second, 3), " 0 ") << lastLog_;
    EXPECT_EQ(takeZ(second), " 0 ") << lastLog_;
    EXPECT_EQ(sign(first, 4), " 0 ") << lastLog_;
    EXPECT_EQ(saveParametersAndPassword(first, "Shop A", kAdministratorLevel, "boss", ""), 0);
    EXPECT_EQ(saveParametersAndPassword(second, "Shop B", kOperatorLevel, "till", "boss"), 0);
    EXPECT_EQ(saveParametersAndPassword(first, "Shop C", kAdministratorLevel, "boss2", "till"), 0);
    EXPECT_NE(readBytes(data_ / "Param.ini").find("IdTShop C\r\n"), std::string::npos);
    EXPECT_EQ(splitLines(readBytes(data_ / kJobLogName)).size(), 4u) << "every signing in the one job log";

    // Everything made is the group's and nobody else's.
    for (const auto& entry : fs::recursive_directory_iterator(data_)) {
        struct stat st {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, shop_) << entry.path();
        EXPECT_EQ(st.st_mode & 007, 0u) << entry.path();
        if (entry.is_directory()) EXPECT_EQ(st.st_mode & 02070, 02070u) << entry.path();
        else
            EXPECT_EQ(st.st_mode & 060, 060u) << entry.path();
    }

    // Outside the group: nothing signed, nothing made, and the log says which group to join.
    const std::size_t before = filesInData();
    RunAs outsider = stranger;
    outsider.work = root_ / "stranger";
    fs::create_directories(outsider.work);
    ASSERT_TRUE(writeFile(outsider.work / "inv.txt", "RECEIPT 5\r\nTOTAL 5,00\r\n").ok());
    for (const fs::path& path : {outsider.work, outsider.work / "inv.txt"})
        give(path, stranger.uid, stranger.gid, 0700);
    DriverProcess driver(install_);
    driver.runAs(outsider);
    const std::size_t logged = readBytes(install_.work() / "driver.log").size();
    (void)driver.runCommandLine({"1", "inv.txt", "0", "out.prn", "0"});
    const std::string log = driver.log().substr(logged);
    EXPECT_EQ(filesInData(), before);
    EXPECT_FALSE(readBytes(outsider.work / "inv.Out").starts_with(" 0 ")) << "not signed";
    EXPECT_NE(log.find("the data folder cannot be used, join its group"), std::string::npos) << log;
    EXPECT_NE(log.find(data_.string() + ": Permission denied; the members of the group "), std::string::npos) << log;
}

}  // namespace
}  // namespace quon::testing
