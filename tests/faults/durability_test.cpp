// What a write does on disk, seen from outside the program: the order of its
// system calls under strace (the bytes, the file flushed, the name given, the
// folder flushed), the paths of file systems that lack unnamed files and a
// rename that never replaces (a FUSE mount), and the words for the failures a
// user can meet there.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/cli/run_cli.h"
#include "tests/faults/process.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::faults {
namespace {

using fixtures::TemporaryFolder;
using testing::expectOneLine;
using testing::standIn;
namespace fs = std::filesystem;

std::optional<std::string> onPath(const std::string& program) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin", "/usr/sbin"}) {
        const std::string path = std::string(folder) + "/" + program;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return std::nullopt;
}

// Takes down what a test mounted, however the test ends.
struct Unmount {
    std::string where;
    ~Unmount() { ::umount2(where.c_str(), MNT_DETACH); }
};

Launch patchLaunch(const std::string& folder, const std::string& output, bool force) {
    std::vector<std::string> arguments{"patch", "--item", "10", "--input", folder + "/c3.exe", "--output", output};
    if (force) arguments.push_back("--force");
    return {arguments, folder, {}, {}, {}, false};
}

// One system call of the log: its name, its arguments as written, its result.
struct Call {
    std::string name;
    std::vector<std::string> arguments;
    long result = -1;
};

std::vector<Call> callsOf(const std::string& log) {
    static const std::regex line(R"(^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+).*$)");
    std::vector<Call> calls;
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);) {
        std::smatch match;
        if (!std::regex_match(text, match, line)) continue;
        Call call{match[1], {}, std::stol(match[3])};
        // Arguments split at top-level commas; strings here hold none that matter.
        std::string argument;
        int depth = 0;
        bool quoted = false;
        for (const char c : std::string(match[2])) {
            if (c == '"') quoted = !quoted;
            if (!quoted && (c == '{' || c == '[')) ++depth;
            if (!quoted && (c == '}' || c == ']')) --depth;
            if (!quoted && depth == 0 && c == ',') {
                call.arguments.push_back(argument);
                argument.clear();
                continue;
            }
            if (!(argument.empty() && c == ' ')) argument += c;
        }
        call.arguments.push_back(argument);
        calls.push_back(call);
    }
    return calls;
}

// The order a durable write needs: every byte written to the temporary file,
// that file flushed, then the target's name given to it, then that folder
// flushed.
void expectDurableOrder(const std::vector<Call>& calls, const std::string& targetName, std::size_t size) {
    std::string temporary;  // the descriptor, as strace prints it
    long written = 0;
    std::ptrdiff_t lastWrite = -1, flushed = -1, published = -1, folderFlushed = -1;
    std::string folder;
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(calls.size()); ++i) {
        const Call& call = calls[static_cast<std::size_t>(i)];
        const auto& a = call.arguments;
        if (call.name == "openat" && call.result >= 0 && a.size() >= 3 &&
            (a[2].find("O_TMPFILE") != std::string::npos ||
             (a[1].find(".c3widescreen-") != std::string::npos && a[2].find("O_CREAT") != std::string::npos))) {
            temporary = std::to_string(call.result);
        } else if (call.name == "write" && !a.empty() && a[0] == temporary && call.result > 0) {
            written += call.result;
            lastWrite = i;
        } else if (call.name == "fsync" && !a.empty() && a[0] == temporary && call.result == 0) {
            flushed = i;
        } else if ((call.name == "linkat" || call.name == "renameat" || call.name == "renameat2") && call.result == 0 &&
                   a.size() >= 4 && a[3] == "\"" + targetName + "\"") {
            published = i;
            folder = a[2];
        } else if (call.name == "fsync" && !a.empty() && !folder.empty() && a[0] == folder && call.result == 0) {
            folderFlushed = i;
        }
    }
    ASSERT_FALSE(temporary.empty()) << "no temporary file was made";
    EXPECT_EQ(written, static_cast<long>(size)) << "not every byte went to the temporary file";
    EXPECT_GT(flushed, lastWrite) << "the temporary file is not flushed after its last write";
    EXPECT_GT(published, flushed) << "the target's name is given before the file is flushed";
    EXPECT_GT(folderFlushed, published) << "the folder is not flushed after the rename";
}

TEST(Durability, FileFlushedBeforeItIsNamedAndTheFolderAfter) {
    const std::optional<std::string> strace = onPath("strace");
    if (!strace) GTEST_SKIP() << "needs strace (scripts/install-deps.sh test installs it)";
    const TemporaryFolder folder;
    fixtures::writeFile(folder.file("c3.exe"), standIn());
    // A sanitized build's leak check cannot run under ptrace, and says so by failing.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        const std::string target = folder.file("out.exe");
        if (replacing) fixtures::writeFile(target, Bytes(10, 1));
        Launch launch = patchLaunch(folder.path(), target, replacing);
        const std::string log = folder.file("strace.log");
        launch.wrapper = {*strace, "-f", "-qq", "-o", log, "-e",
                          "trace=openat,write,fsync,fdatasync,linkat,renameat,renameat2"};
        const Ending ending = runToEnd(launch);
        ASSERT_EQ(ending.status, 0) << ending.err;
        expectDurableOrder(callsOf(log), "out.exe", standIn().size());
        fs::remove(target);
        fs::remove(log);
    }
}

// A FUSE file system (bindfs) has neither unnamed files nor a rename that never
// replaces: the write takes its named paths for real, with the same outcome.
TEST(FuseFolder, WritesWithNamedTemporaryFiles) {
    const std::optional<std::string> bindfs = onPath("bindfs");
    if (::geteuid() != 0 || !bindfs) GTEST_SKIP() << "needs root and bindfs (CI has both)";
    const TemporaryFolder folder;
    fs::create_directory(folder.file("real"));
    fs::create_directory(folder.file("fuse"));
    const std::string mount = *bindfs + " " + folder.file("real") + " " + folder.file("fuse") + " 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a FUSE file system here";
    const Unmount unmount{folder.file("fuse")};

    const std::string fuse = folder.file("fuse");
    fixtures::writeFile(fuse + "/c3.exe", standIn());
    const Bytes build = standin::expectedBuild(standIn(), 10);

    const mode_t previousMask = ::umask(022);
    const Ending created = runToEnd(patchLaunch(fuse, fuse + "/out.exe", false));
    ::umask(previousMask);
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(fixtures::readFile(fuse + "/out.exe"), build);
    struct stat info {};
    ASSERT_EQ(::stat((fuse + "/out.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    const Ending refused = runToEnd(patchLaunch(fuse, fuse + "/out.exe", false));
    EXPECT_EQ(refused.status, outputProblem);
    expectOneLine(refused.err, {"out.exe", "--force"});

    fixtures::writeFile(fuse + "/old.exe", Bytes(10, 1));
    ASSERT_EQ(::chmod((fuse + "/old.exe").c_str(), 0750), 0);
    const Ending replaced = runToEnd(patchLaunch(fuse, fuse + "/old.exe", true));
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(fixtures::readFile(fuse + "/old.exe"), build);
    ASSERT_EQ(::stat((fuse + "/old.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_TRUE(fixtures::writeLeftovers(folder.file("real")).empty());
}

// The failures a user can meet, each in words of its own, never "an unknown
// system error".
TEST(ErrorWords, EachFailureIsNamed) {
    const TemporaryFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    fixtures::writeFile(folder.file("c3.exe"), standIn());
    fs::create_symlink("loop-b", folder.file("loop-a"));
    fs::create_symlink("loop-a", folder.file("loop-b"));

    struct Case {
        const char* name;
        std::string output;
        const char* words;
    };
    std::vector<Case> cases = {
        {"a name over 255 bytes", folder.file(std::string(300, 'n') + ".exe"), "名称或路径太长"},
        {"a loop of links", folder.file("loop-a"), "符号链接太多"},
    };
    // A file mounted over the target (a bind mount) cannot be renamed over.
    fixtures::writeFile(folder.file("mounted.exe"), Bytes(10, 1));
    fixtures::writeFile(folder.file("source"), Bytes(10, 2));
    const bool bound = ::geteuid() == 0 && ::mount(folder.file("source").c_str(), folder.file("mounted.exe").c_str(),
                                                   nullptr, MS_BIND, nullptr) == 0;
    if (bound) cases.push_back({"a mount point", folder.file("mounted.exe"), "挂载点"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ending ending = runToEnd(patchLaunch(folder.path(), c.output, true));
        EXPECT_EQ(ending.status, outputProblem);
        expectOneLine(ending.err, {c.words});
    }
    if (bound) {
        EXPECT_EQ(fixtures::readFile(folder.file("mounted.exe")), Bytes(10, 2));
        ::umount2(folder.file("mounted.exe").c_str(), MNT_DETACH);
    } else {
        std::printf("the mount point case needs root; not run\n");
    }
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// A disk quota used up is told from a full disk: tmpfs keeps quotas since Linux 6.6.
TEST(ErrorWords, QuotaUsedUpIsNotAFullDisk) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount a tmpfs with quotas (CI runs as root)";
    const TemporaryFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    fixtures::writeFile(folder.file("c3.exe"), standIn());
    ::chmod(folder.file("c3.exe").c_str(), 0644);
    const std::string small = folder.file("small");
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8m,usrquota,usrquota_block_hardlimit=512k,mode=1777") != 0) {
        GTEST_SKIP() << "no tmpfs quotas on this kernel: " << std::strerror(errno);
    }
    const Unmount unmount{small};

    Launch launch = patchLaunch(folder.path(), small + "/out.exe", false);
    launch.user = 61999;
    const Ending ending = runToEnd(launch);
    EXPECT_EQ(ending.status, outputProblem);
    expectOneLine(ending.err, {"out.exe", "配额"});
    EXPECT_FALSE(fs::exists(small + "/out.exe"));
    EXPECT_TRUE(fixtures::writeLeftovers(small).empty());
}

}  // namespace
}  // namespace c3ws::faults
