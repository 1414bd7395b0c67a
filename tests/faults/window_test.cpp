// The window's Read and Write against the same files, through the real system
// layer: what is no game file is refused under "读入失败", what must not be
// replaced under "写出失败", and nothing waits on a FIFO.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/write_seam.h"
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

// What keeps a Read from using c3.exe is named for what it is: a file of the
// kernel, whose size is not its length; a name swapped for a link between the
// walk and the open, which is c3.exe changed; a program holding c3.exe open
// for writing (a shared mapping), which could change it at any moment.
TEST_F(WindowFaults, ReadSaysWhyItDidNotUseTheFile) {
    enum class Plant { kernelFile, swappedForALink, mappedForWriting };
    struct Case {
        const char* name;
        Plant plant;
        const char* says;
    };
    static constexpr Case cases[] = {
        {"a kernel file", Plant::kernelFile, "内核提供的文件"},
        {"swapped for a link after the walk", Plant::swappedForALink, "在读取期间被改动了"},
        {"mapped for writing by another program", Plant::mappedForWriting, "正被其他程序占用"},
    };
    static std::string game;
    game = gameFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(gameFile());
        fs::remove(folder.file("moved.exe"));
        void* mapping = MAP_FAILED;
        switch (c.plant) {
            case Plant::kernelFile: fs::create_symlink("/proc/self/status", gameFile()); break;
            case Plant::swappedForALink:
                putGame();
                sys::seam::writeSeam().pause = [](sys::seam::Step step) {
                    if (step != sys::seam::Step::found) return;
                    fs::rename(game, fs::path(game).replace_filename("moved.exe"));
                    fs::create_symlink("moved.exe", game);
                };
                break;
            case Plant::mappedForWriting: {
                putGame();
                const int fd = ::open(gameFile().c_str(), O_RDWR | O_CLOEXEC);
                mapping = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                ::close(fd);
                ASSERT_NE(mapping, MAP_FAILED);
                break;
            }
        }
        const Record r = run(readAndWrite());
        sys::seam::writeSeam() = {};
        if (mapping != MAP_FAILED) ::munmap(mapping, 4096);
        ASSERT_EQ(r.messages.size(), 2u);
        expectErrorSaying(r.messages[1], "读入失败", c.says);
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
