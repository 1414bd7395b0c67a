// The command line against what an attacker or an unlucky player puts in its
// way. After every case: the target and the input as they were (or the target
// whole and new where the run succeeded), no temporary file anywhere, and the
// exit status and one-line message the help promises.
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <thread>

#include "patch/resolution_item.h"
#include "platform/system.h"
#include "tests/cli/run_cli.h"
#include "tests/faults/process.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::faults {
namespace {

using fixtures::TemporaryFolder;
using testing::expectOneLine;
using testing::standIn;
namespace fs = std::filesystem;

#define SKIP_UNLESS_ROOT() \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root (CI runs as root)"

// A tmpfs mounted on a folder for the length of a test.
class Mount {
public:
    Mount(const std::string& where, const char* options) : where_(where) {
        fs::create_directories(where);
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
        if (!mounted_) reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~Mount() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    bool makeReadOnly() {
        return ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string where_;
    bool mounted_ = false;
    std::string reason_;
};

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::writeFile(input(), standIn());
        ::chmod(folder.path().c_str(), 0755);
    }
    std::string input() const { return folder.file("c3.exe"); }
    Launch patch(const std::string& output, bool force, int item = 6) const {
        std::vector<std::string> arguments{"patch", "--item", std::to_string(item), "--input", input(),
                                           "--output", output};
        if (force) arguments.push_back("--force");
        return {arguments, folder.path(), {}, {}, {}, false};
    }
    void expectInputKept() const { EXPECT_EQ(fixtures::readFile(input()), standIn()); }

    const TemporaryFolder folder;
};

TEST_F(Faults, FullDiskLeavesTheTargetAndNoTemporaryFile) {
    SKIP_UNLESS_ROOT();
    const Mount small(folder.file("small"), "size=1m");
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    const std::string target = folder.file("small/out.exe");
    fixtures::writeFile(target, Bytes(100, 0x55));

    const Ending replaced = runToEnd(patch(target, true));
    EXPECT_EQ(replaced.status, outputProblem);
    expectOneLine(replaced.err, {target, "磁盘空间不足"});
    EXPECT_EQ(fixtures::readFile(target), Bytes(100, 0x55));

    const Ending created = runToEnd(patch(folder.file("small/new.exe"), false));
    EXPECT_EQ(created.status, outputProblem);
    expectOneLine(created.err, {"磁盘空间不足"});
    EXPECT_FALSE(fs::exists(folder.file("small/new.exe")));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    expectInputKept();
}

// A file system mounted read-only, and a folder bound read-only onto another
// place: both are "mounted read-only", for a new file and for --force onto an
// existing one alike, never a matter of permissions.
TEST_F(Faults, ReadOnlyMountIsRefused) {
    SKIP_UNLESS_ROOT();
    Mount mount(folder.file("ro"), "size=4m");
    if (!mount.mounted()) GTEST_SKIP() << mount.reason();
    const std::string target = folder.file("ro/out.exe");
    fixtures::writeFile(target, Bytes(100, 0x55));
    if (!mount.makeReadOnly()) GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);

    fs::create_directories(folder.file("writable"));
    fixtures::writeFile(folder.file("writable/out.exe"), Bytes(100, 0x66));
    const std::string bound = folder.file("bound");
    fs::create_directories(bound);
    if (::mount(folder.file("writable").c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind a folder: " << std::strerror(errno);
    }
    const bool boundReadOnly = ::mount(nullptr, bound.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;

    for (const char* name : {"ro/out.exe", "ro/new.exe", "bound/out.exe", "bound/new.exe"}) {
        SCOPED_TRACE(name);
        const Ending ending = runToEnd(patch(folder.file(name), true));
        EXPECT_EQ(ending.status, outputProblem);
        expectOneLine(ending.err, {name, "只读挂载"});
    }
    ::umount2(bound.c_str(), MNT_DETACH);
    ASSERT_TRUE(boundReadOnly) << "cannot make a bound folder read-only";
    EXPECT_EQ(fixtures::readFile(target), Bytes(100, 0x55));
    EXPECT_EQ(fixtures::readFile(folder.file("writable/out.exe")), Bytes(100, 0x66));
    EXPECT_FALSE(fs::exists(folder.file("ro/new.exe")));
    EXPECT_FALSE(fs::exists(folder.file("writable/new.exe")));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

TEST_F(Faults, ImmutableFileIsRefused) {
    SKIP_UNLESS_ROOT();
    const std::string target = folder.file("out.exe");
    fixtures::writeFile(target, Bytes(100, 0x55));
    const int fd = ::open(target.c_str(), O_RDONLY);
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        ::close(fd);
        GTEST_SKIP() << "no file attributes here: " << std::strerror(errno);
    }
    const int immutable = flags | FS_IMMUTABLE_FL;
    if (::ioctl(fd, FS_IOC_SETFLAGS, &immutable) != 0) {
        ::close(fd);
        GTEST_SKIP() << "cannot make a file immutable here: " << std::strerror(errno);
    }

    const Ending ending = runToEnd(patch(target, true));
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_EQ(ending.status, outputProblem);
    expectOneLine(ending.err, {target, "文件本身的权限不允许"});
    EXPECT_EQ(fixtures::readFile(target), Bytes(100, 0x55));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

Owner ownerOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// A replaced file keeps its owner when the writer may set it, and never keeps
// setuid or setgid: a build is new content, and must not run with the rights
// of whoever owned the file it replaced.
TEST_F(Faults, SetuidTargetsNeverGainRights) {
    SKIP_UNLESS_ROOT();
    constexpr uid_t player = 1000;
    struct Case {
        const char* name;
        uid_t ownerBefore;
        mode_t modeBefore;
        std::optional<uid_t> writer;
        Owner after;
    };
    const Case cases[] = {
        {"root replaces a player's setuid file", player, 06755, std::nullopt, {player, player, 0755}},
        {"root replaces its own setuid file", 0, 04755, std::nullopt, {0, 0, 0755}},
        {"a player replaces root's setuid file", 0, 06777, player, {player, player, 0777}},
        {"a player replaces root's plain file", 0, 0666, player, {player, player, 0666}},
    };
    ::chmod(folder.path().c_str(), 0777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder.file("out.exe");
        fixtures::writeFile(target, Bytes(100, 0x55));
        ASSERT_EQ(::chown(target.c_str(), c.ownerBefore, c.ownerBefore), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.modeBefore), 0);

        Launch launch = patch(target, true);
        launch.user = c.writer;
        const Ending ending = runToEnd(launch);
        EXPECT_EQ(ending.status, 0) << ending.err;
        EXPECT_EQ(fixtures::readFile(target), standin::expectedBuild(standIn(), 6));
        const Owner after = ownerOf(target);
        EXPECT_EQ(after.uid, c.after.uid);
        EXPECT_EQ(after.gid, c.after.gid);
        EXPECT_EQ(after.mode, c.after.mode) << std::oct << after.mode;
        fs::remove(target);
    }
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// Pipes, devices and kernel files as input or output, also through a link,
// refused at once with what they are; a FIFO without a writer must not hold
// the program up, and a file of /proc, whose size is not its length, is no
// input that changed while it was read.
TEST_F(Faults, PipesAndDevicesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0666), 0);
    fixtures::makeDevice(folder.file("device"));
    fs::create_symlink(folder.file("fifo"), folder.file("fifo-link"));
    fs::create_symlink(folder.file("device"), folder.file("device-link"));

    struct Case {
        const char* name;
        const char* input;
        const char* output;
        int status;
        const char* what;
    };
    static constexpr Case cases[] = {
        {"FIFO as input", "fifo", "out.exe", inputProblem, "管道（FIFO）"},
        {"linked FIFO as input", "fifo-link", "out.exe", inputProblem, "管道（FIFO）"},
        {"device as input", "device", "out.exe", inputProblem, "设备"},
        {"FIFO as output", "c3.exe", "fifo", outputProblem, "管道（FIFO）"},
        {"linked FIFO as output", "c3.exe", "fifo-link", outputProblem, "管道（FIFO）"},
        {"device as output", "c3.exe", "device", outputProblem, "设备"},
        {"linked device as output", "c3.exe", "device-link", outputProblem, "设备"},
        {"a kernel file as input", "/proc/self/status", "out.exe", inputProblem, "内核提供的文件"},
        {"a kernel file as output", "c3.exe", "/proc/sys/kernel/overflowuid", outputProblem, "内核提供的文件"},
    };
    for (const Case& c : cases) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (force ? ", --force" : ""));
            Launch launch{{"patch", "--item", "6", "--input", c.input, "--output", c.output}, folder.path(), {}, {}, {}, false};
            if (force) launch.arguments.push_back("--force");
            const Ending ending = Child(launch).wait(std::chrono::seconds(10));
            EXPECT_FALSE(ending.hung);
            EXPECT_EQ(ending.status, c.status);
            expectOneLine(ending.err, {c.input == std::string("c3.exe") ? c.output : c.input, c.what});
        }
    }
    EXPECT_TRUE(fs::is_fifo(folder.file("fifo")));
    EXPECT_TRUE(fs::is_character_file(folder.file("device")));
    EXPECT_FALSE(fs::exists(folder.file("out.exe")));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    expectInputKept();
}

// Killed at random moments, in the build or in the write: the target is the
// old file or the whole new one. A kill between naming the temporary file and
// the rename (two system calls with --force) can leave that file; it is one of
// the program's own, provably abandoned, and the next run in the folder
// removes it.
TEST_F(Faults, KilledAtAnyMomentLeavesTheTargetWholeAndNoTemporaryFile) {
    const std::string target = folder.file("out.exe");
    const Bytes old(300'000, 0x55);
    const Bytes built = standin::expectedBuild(standIn(), 6);

    fixtures::writeFile(target, old);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runToEnd(patch(target, true)).status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    const std::regex ownTemporary(R"(\.c3widescreen-([0-9a-f]{32}|0)-([0-9a-f]{32}|0)-\d+-\d+-\d+-[0-9a-f]{16})");
    std::mt19937 random(12);
    std::uniform_int_distribution<long> moment(0, whole.count() * 11 / 10);
    int finished = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool replacing = round % 2 == 0;
        if (replacing) {
            fixtures::writeFile(target, old);
        } else {
            fs::remove(target);
        }
        Child child(patch(target, replacing));
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        child.kill();
        const Ending ending = child.wait();
        if (ending.status == 0) ++finished;

        if (fs::exists(target)) {
            const Bytes now = fixtures::readFile(target);
            EXPECT_TRUE(now == built || (replacing && now == old)) << "a target of " << now.size() << " bytes";
        }
        for (const std::string& left : fixtures::writeLeftovers(folder.path())) {
            EXPECT_TRUE(std::regex_match(fs::path(left).filename().string(), ownTemporary)) << left;
        }
    }
    ASSERT_EQ(runToEnd(patch(target, true)).status, 0);
    EXPECT_EQ(fixtures::writeLeftovers(folder.path()), std::vector<std::string>{});
    expectInputKept();
    std::printf("killed %d of 40 runs, %d finished first (a whole run takes %ld µs)\n", 40 - finished,
                finished, static_cast<long>(whole.count()));
}

// Two runs without --force towards the same new name: one writes its build, the
// other is refused and replaces nothing, whichever comes first.
TEST_F(Faults, RacingRunsWithoutForceNeverReplace) {
    const std::string target = folder.file("out.exe");
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(target);
        Child first(patch(target, false, 6));
        Child second(patch(target, false, 10));
        const Ending one = first.wait();
        const Ending two = second.wait();
        ASSERT_TRUE((one.status == 0 && two.status == outputProblem) ||
                    (one.status == outputProblem && two.status == 0))
            << one.status << " " << two.status;
        const Ending& refused = one.status == 0 ? two : one;
        expectOneLine(refused.err, {target, "已存在"});
        EXPECT_EQ(fixtures::readFile(target), standin::expectedBuild(standIn(), one.status == 0 ? 6 : 10));
    }
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// A program rewrites page 0 of c3.exe through a shared mapping, again and
// again: after its first write no time stamp moves, and builds made from a
// page half old, half new were reported as written (297 of 300). A run that
// may take a read lease (the file's owner, or root) refuses the input as in
// use by another program, every time. (A run that may not compares two reads;
// a writer stopped halfway leaves a state that holds still, which no reader
// tells from a file written that way: files_test.cpp holds that path.)
TEST_F(Faults, AnInputRewrittenThroughASharedMappingIsNeverUsed) {
    const Bytes before = standIn();
    Bytes after = before;
    for (std::size_t i = 0; i < 4096; ++i) after[i] = static_cast<std::uint8_t>(~after[i]);

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int fd = ::open(input().c_str(), O_RDWR | O_CLOEXEC);
        void* page = fd < 0 ? MAP_FAILED : ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (page == MAP_FAILED) ::_exit(1);
        for (;;) {
            std::memcpy(page, after.data(), 4096);
            std::memcpy(page, before.data(), 4096);
        }
    }
    const fixtures::KilledAtEnd stop(writer);

    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const bool english = run % 2 == 1;
        Launch launch = patch(folder.file("out.exe"), false);
        launch.english = english;
        const Ending ending = runToEnd(launch);
        EXPECT_EQ(ending.status, inputProblem) << ending.err;
        expectOneLine(ending.err, {input(), english ? "in use by another program" : "正被其他程序使用"});
        EXPECT_FALSE(fs::exists(folder.file("out.exe")));
    }
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// An input given as a link of the run's own standard input (patch --input
// /dev/stdin < GAME/c3.exe): without --output the build goes beside the file
// read, in the folder its walk ended in, never beside the link as typed (in
// /dev, or in /proc/self/fd, which the folder of the path names). An input
// found in a folder of the system's own asks for --output; whatever stands
// behind the link, the words say what it is.
TEST_F(Faults, ARedirectedInputsBuildGoesBesideTheFileRead) {
    SKIP_UNLESS_ROOT();  // to put a game file in /dev
    const std::string game = folder.file("game");
    fs::create_directory(game);
    fixtures::writeFile(game + "/c3.exe", standIn());
    const std::string inDev = "/dev/c3ws-" + std::to_string(::getpid());
    fs::create_directory(inDev);
    fixtures::writeFile(inDev + "/c3.exe", standIn());
    struct RemoveDev {
        std::string path;
        ~RemoveDev() { fs::remove_all(path); }
    } removeDev{inDev};
    const std::string build = std::string(defaultFileName(6));

    enum class From { gameFile, fileInDev, pipe, null };
    struct Case {
        const char* name;
        const char* input;
        From from;
        int status;
        const char* says;  // with the status: the path written, or the cause's words
    };
    static constexpr Case cases[] = {
        {"/dev/stdin", "/dev/stdin", From::gameFile, 0, nullptr},
        {"/proc/self/fd/0", "/proc/self/fd/0", From::gameFile, 0, nullptr},
        {"/dev/fd/0", "/dev/fd/0", From::gameFile, 0, nullptr},
        {"a file in a folder of /dev", "/dev/stdin", From::fileInDev, outputProblem, "--output"},
        {"a pipe", "/proc/self/fd/0", From::pipe, inputProblem, "管道（FIFO）"},
        {"/dev/null", "/proc/self/fd/0", From::null, inputProblem, "设备"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2] = {-1, -1};
        int in = -1;
        switch (c.from) {
            case From::gameFile: in = ::open((game + "/c3.exe").c_str(), O_RDONLY | O_CLOEXEC); break;
            case From::fileInDev: in = ::open((inDev + "/c3.exe").c_str(), O_RDONLY | O_CLOEXEC); break;
            case From::pipe:
                ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
                in = ends[0];
                break;
            case From::null: in = ::open("/dev/null", O_RDONLY | O_CLOEXEC); break;
        }
        ASSERT_GE(in, 0);
        Launch launch{{"patch", "--item", "6", "--input", c.input}, folder.path(), {}, {}, {}, false, in};
        const Ending ending = Child(launch).wait(std::chrono::seconds(10));
        ::close(in);
        if (ends[1] >= 0) ::close(ends[1]);
        EXPECT_EQ(ending.status, c.status) << ending.err;
        if (c.status == 0) {
            EXPECT_TRUE(fs::exists(game + "/" + build) &&
                        fixtures::readFile(game + "/" + build) == fixtures::expectedBuild(standIn(), 6))
                << "no build beside the file read";
            fs::remove(game + "/" + build);
        } else {
            // A refused output is named as it would have been made.
            expectOneLine(ending.err, {c.status == outputProblem ? inDev + "/" + build : c.input, c.says});
        }
        EXPECT_EQ(fixtures::listing(inDev), std::vector<std::string>{inDev + "/c3.exe"}) << "made in /dev";
        EXPECT_FALSE(fs::exists("/dev/" + build)) << "made in /dev";
        EXPECT_EQ(fixtures::listing(folder.path()),
                  (std::vector<std::string>{folder.file("c3.exe"), game, game + "/c3.exe"}));
    }
}

// Sparse files: the size alone is refused, before anything is read.
TEST_F(Faults, OversizedInputIsRefusedBeforeItIsRead) {
    const std::string limit = std::to_string(sys::largestFileSize >> 20) + " MiB";
    for (const std::uintmax_t size : {std::uintmax_t{sys::largestFileSize + 1}, std::uintmax_t{1} << 40}) {
        SCOPED_TRACE(size);
        fs::resize_file(input(), size);
        const Ending ending = Child(patch(folder.file("out.exe"), true)).wait(std::chrono::seconds(10));
        EXPECT_EQ(ending.status, inputProblem);
        expectOneLine(ending.err, {input(), limit});
        EXPECT_FALSE(fs::exists(folder.file("out.exe")));
    }
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// An input under the limit that needs more memory than there is: refused as too
// large, as an input problem, never an abort.
TEST_F(Faults, RunningOutOfMemoryIsReportedAsTooLarge) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves, and "
                    "reports running out of memory itself";
#endif
    // At the limit the whole run needs about 66 MiB; the image alone is 48 MiB.
    fs::resize_file(input(), sys::largestFileSize);
    Launch launch = patch(folder.file("out.exe"), true);
    launch.addressSpace = std::size_t{56} << 20;
    const Ending ending = runToEnd(launch);
    EXPECT_EQ(ending.status, inputProblem);
    expectOneLine(ending.err, {input(), "内存不足"});
    EXPECT_FALSE(fs::exists(folder.file("out.exe")));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

}  // namespace
}  // namespace c3ws::faults
