// The window's Read and Write against the same files, through the real system
// layer: what is no game file is refused under "读入失败", what must not be
// replaced under "写出失败", and nothing waits on a FIFO.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/system.h"
#include "tests/app/walk.h"
#include "tests/system/other_users.h"

namespace c3ws::testing_walk {
namespace {

namespace fs = std::filesystem;
using scripted::click;
using scripted::pick;

class WindowFaults : public GameFolder {
protected:
    Script readAndWrite() { return scriptFor({pick(10), click(Control::读入按钮), click(Control::写出按钮)}); }
};

TEST_F(WindowFaults, ReadRefusesWhatIsNoGameFile) {
    struct Case {
        const char* name;
        const char* says;
    };
    const std::string limit = std::to_string(sys::largestFileSize >> 20) + " MiB";
    const Case cases[] = {
        {"fifo", "命名管道"},
        {"device", "设备"},
        {"oversized", limit.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(gameFile());
        const std::string name = c.name;
        if (name == "fifo") {
            ASSERT_EQ(::mkfifo(gameFile().c_str(), 0666), 0);
        } else if (name == "device") {
            fixtures::makeDevice(gameFile());
        } else {
            putGame({});
            fs::resize_file(gameFile(), sys::largestFileSize + 1);
        }
        const Record r = run(readAndWrite());
        ASSERT_EQ(r.messages.size(), 2u);
        expectErrorSaying(r.messages[1], "读入失败", c.says);
        EXPECT_EQ(r.editText, "");
        EXPECT_FALSE(r.enabled.at(Control::写出按钮));
    }
}

TEST_F(WindowFaults, WriteRefusesWhatMustNotBeReplaced) {
    putGame();
    ASSERT_EQ(::mkfifo(folder.file("fifo.exe").c_str(), 0666), 0);
    fixtures::makeDevice(folder.file("device.exe"));
    fixtures::writeFile(folder.file("read-only.exe"), Bytes(10, 1));
    fs::permissions(folder.file("read-only.exe"), fs::perms::owner_read | fs::perms::group_read);

    struct Case {
        const char* file;
        const char* says;
    };
    static constexpr Case cases[] = {
        {"fifo.exe", "命名管道"},
        {"device.exe", "设备"},
        {"read-only.exe", "只读"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Script script = readAndWrite();
        script.saveAnswers = {folder.file(c.file)};
        const Record r = run(script);
        ASSERT_EQ(r.messages.size(), 2u);
        expectErrorSaying(r.messages[1], "写出失败", c.says);
    }
    EXPECT_TRUE(fs::is_fifo(folder.file("fifo.exe")));
    EXPECT_TRUE(fs::is_character_file(folder.file("device.exe")));
    EXPECT_EQ(fixtures::readFile(folder.file("read-only.exe")), Bytes(10, 1));
}

// The window's Write gives a new file the rights c3.exe had at its Read: in a
// setgid game folder the build takes the folder's group, and the bits c3.exe
// gave its own group (a hard link to root's 0640 root:shadow file, say) do not
// pass to that one.
TEST_F(WindowFaults, ABuildInASetgidFolderLendsItsGroupNoBitsOfAnother) {
    const std::optional<testing::OtherUsers> users = testing::otherUsers();
    if (!users) GTEST_SKIP() << "needs root, to give files other groups (CI runs as root)";
    const gid_t games = users->shared, shadow = users->victim;
    ASSERT_EQ(::chown(folder.path().c_str(), 0, games), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 02775), 0);
    putGame();
    ASSERT_EQ(::chown(gameFile().c_str(), 0, shadow), 0);
    ASSERT_EQ(::chmod(gameFile().c_str(), 0640), 0);

    Script script = readAndWrite();
    const std::string build = folder.file("1920x1080.exe");
    script.saveAnswers = {build};
    const Record r = run(script);
    ASSERT_EQ(r.filesWritten, std::vector<std::string>{build});
    struct stat made {};
    ASSERT_EQ(::stat(build.c_str(), &made), 0);
    EXPECT_EQ(made.st_gid, games) << "the setgid folder's group";
    EXPECT_EQ(made.st_mode & 07777, 0600u) << std::oct << (made.st_mode & 07777);
}

}  // namespace
}  // namespace c3ws::testing_walk
