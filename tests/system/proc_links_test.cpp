// Links of /proc (/dev/fd/N, /dev/stdout, /proc/PID/root) stand for an open
// file, not for their text: the text of a deleted file's link is its old name
// with " (deleted)", a pipe's is "pipe:[…]", another mount namespace's root is
// "/". Such a link is followed only where its text leads to the very file it
// stands for; otherwise the read or write is refused for what the file is, and
// nothing is made under the text's name.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/system.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;
namespace fs = std::filesystem;

std::string fdPath(int fd) { return "/dev/fd/" + std::to_string(fd); }

// Closes the descriptors a case opened, however it ends.
struct OpenDescriptors {
    ~OpenDescriptors() {
        for (const int fd : fds) ::close(fd);
    }
    int add(int fd) {
        if (fd >= 0) fds.push_back(fd);
        return fd;
    }
    std::vector<int> fds;
};

TEST(ProcLinks, AreFollowedOnlyToTheFileTheyStandFor) {
    struct Case {
        const char* name;
        // Plants what the case needs in the folder and gives the path to use.
        std::function<std::string(const TemporaryFolder&, OpenDescriptors&)> plant;
        FileError error;           // for the write and the read alike
        const char* writtenFile;   // where the write lands when it succeeds
    };
    const auto openFile = [](const TemporaryFolder& folder, OpenDescriptors& fds, const char* name) {
        fixtures::writeFile(folder.file(name), Bytes(10, 0x11));
        return fds.add(::open(folder.file(name).c_str(), O_RDONLY | O_CLOEXEC));
    };
    const Case cases[] = {
        {"an open file", [&](auto& folder, auto& fds) { return fdPath(openFile(folder, fds, "c3.exe")); },
         FileError::none, "c3.exe"},
        {"a file renamed since it was opened",
         [&](auto& folder, auto& fds) {
             const int fd = openFile(folder, fds, "before.exe");
             fs::rename(folder.file("before.exe"), folder.file("after.exe"));
             return "/proc/self/fd/" + std::to_string(fd);
         },
         FileError::none, "after.exe"},
        {"a folder on the way",
         [](auto& folder, auto& fds) {
             fs::create_directory(folder.file("dir"));
             fixtures::writeFile(folder.file("dir/c3.exe"), Bytes(10, 0x11));
             return fdPath(fds.add(::open(folder.file("dir").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))) +
                    "/c3.exe";
         },
         FileError::none, "dir/c3.exe"},
        {"a deleted file",
         [&](auto& folder, auto& fds) {
             const int fd = openFile(folder, fds, "gone.exe");
             fs::remove(folder.file("gone.exe"));
             return fdPath(fd);
         },
         FileError::deletedFile, nullptr},
        {"a deleted file, and a file named like its link's text",
         [&](auto& folder, auto& fds) {
             const int fd = openFile(folder, fds, "gone.exe");
             fs::remove(folder.file("gone.exe"));
             fixtures::writeFile(folder.file("gone.exe (deleted)"), Bytes(10, 0x22));
             return fdPath(fd);
         },
         FileError::deletedFile, nullptr},
        {"a deleted folder on the way",
         [](auto& folder, auto& fds) {
             fs::create_directory(folder.file("dir"));
             const int fd = fds.add(::open(folder.file("dir").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             fs::remove(folder.file("dir"));
             return fdPath(fd) + "/c3.exe";
         },
         FileError::deletedFile, nullptr},
        {"a pipe",
         [](auto&, auto& fds) {
             int ends[2];
             EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
             fds.add(ends[0]);
             fds.add(ends[1]);
             return fdPath(ends[0]);
         },
         FileError::isPipe, nullptr},
        {"a socket",
         [](auto&, auto& fds) {
             int ends[2];
             EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
             fds.add(ends[0]);
             fds.add(ends[1]);
             return fdPath(ends[0]);
         },
         FileError::isSocket, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        OpenDescriptors fds;
        const std::string path = c.plant(folder, fds);
        const auto before = fixtures::listing(folder.path());

        const FileRead read = readWholeFile(path);
        EXPECT_EQ(read.error, c.error) << "reading";
        const WriteResult written = replaceWholeFile(path, Bytes(30, 0x44));
        EXPECT_EQ(written.error, c.error) << "writing";
        if (c.error == FileError::deletedFile) {
            ASSERT_TRUE(written.link.has_value());
            EXPECT_TRUE(written.link->pointsTo.find(" (deleted)") != std::string::npos) << written.link->pointsTo;
        }
        if (c.writtenFile != nullptr) {
            EXPECT_EQ(Bytes(read.bytes.begin(), read.bytes.end()), Bytes(10, 0x11));
            EXPECT_EQ(fixtures::readFile(folder.file(c.writtenFile)), Bytes(30, 0x44));
            EXPECT_EQ(fs::path(written.writtenAs), fs::path(folder.file(c.writtenFile)));
        } else {
            EXPECT_EQ(fixtures::listing(folder.path()), before) << "nothing made under the link's text";
        }
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

// /proc/PID/root of a process in another mount namespace whose root is a file
// system this namespace cannot see: its text "/" leads to this root instead.
TEST(ProcLinks, AnotherMountNamespacesRootIsNotThisRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a mount namespace (CI runs as root)";
    const TemporaryFolder folder;
    const std::string other = folder.file("other");
    fs::create_directory(other);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        char done = 0;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", other.c_str(), "tmpfs", 0, "size=1m") != 0 || ::chdir(other.c_str()) != 0 ||
            ::chroot(".") != 0) {
            done = 1;
        }
        if (done == 0) {
            const int fd = ::open("/c3ws-other-root.exe", O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) ::close(fd);
        }
        (void)::write(ready[1], &done, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char failed = 1;
    ASSERT_EQ(::read(ready[0], &failed, 1), 1);
    ::close(ready[0]);
    const fixtures::KilledAtEnd ending(child);
    if (failed != 0) GTEST_SKIP() << "cannot make a mount namespace here";

    const std::string root = "/proc/" + std::to_string(child) + "/root";
    const std::string inOther = root + "/c3ws-other-root.exe";
    ASSERT_TRUE(fs::exists(inOther)) << "the kernel's own lookup reaches the other root";
    const FileRead read = readWholeFile(inOther);
    EXPECT_EQ(read.error, FileError::linkElsewhere);
    const WriteResult written = replaceWholeFile(inOther, Bytes(3, 1));
    EXPECT_EQ(written.error, FileError::linkElsewhere);
    ASSERT_TRUE(written.link.has_value());
    EXPECT_EQ(written.link->path, root);
    EXPECT_FALSE(fs::exists("/c3ws-other-root.exe")) << "written into this root instead";
    std::error_code ignored;
    fs::remove("/c3ws-other-root.exe", ignored);
}

// A process in another mount namespace that shares this root folder
// (unshare -m) but mounts a file system of its own on srv: /proc/PID/root,
// /proc/PID/cwd and a folder it holds open lead to the very folder they stand
// for, and the names after them are still that namespace's, not this one's.
// Another user's srv/c3.exe here must be neither read nor written in its place.
TEST(ProcLinks, AnotherMountNamespacesFoldersAreNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a mount namespace (CI runs as root)";
    const TemporaryFolder folder;
    const std::string srv = folder.file("srv");
    fs::create_directory(srv);
    fixtures::writeFile(srv + "/c3.exe", Bytes(10, 0x66));  // this namespace's: another user's
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        int held = -1;
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", srv.c_str(), "tmpfs", 0, "size=1m") == 0 && ::chdir(folder.path().c_str()) == 0) {
            const int fd = ::open((srv + "/c3.exe").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0 && ::write(fd, "theirs", 6) == 6) held = ::open(".", O_RDONLY | O_DIRECTORY);
            if (fd >= 0) ::close(fd);
        }
        (void)::write(ready[1], &held, sizeof held);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    int held = -1;
    ASSERT_EQ(::read(ready[0], &held, sizeof held), static_cast<ssize_t>(sizeof held));
    ::close(ready[0]);
    const fixtures::KilledAtEnd ending(child);
    if (held < 0) GTEST_SKIP() << "cannot make a mount namespace here";

    const std::string process = "/proc/" + std::to_string(child);
    struct Case {
        const char* name;
        std::string link;  // the /proc link on the path
        std::string below;  // the rest of the path, to the folder with c3.exe
    };
    const Case cases[] = {
        {"its root", process + "/root", folder.path() + "/srv"},
        {"its working folder", process + "/cwd", "srv"},
        {"a folder it holds open", process + "/fd/" + std::to_string(held), "srv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string below = c.link + "/" + (c.below.front() == '/' ? c.below.substr(1) : c.below);
        ASSERT_EQ(fixtures::readFile(below + "/c3.exe"), (Bytes{'t', 'h', 'e', 'i', 'r', 's'}))
            << "the kernel's own lookup reaches that namespace's file";

        const FileRead read = readWholeFile(below + "/c3.exe");
        EXPECT_EQ(read.error, FileError::linkElsewhere);
        EXPECT_TRUE(read.bytes.empty());
        for (const char* name : {"c3.exe", "1920x1080.exe"}) {
            const WriteResult written = replaceWholeFile(below + "/" + name, Bytes(3, 1));
            EXPECT_EQ(written.error, FileError::linkElsewhere) << name;
            EXPECT_EQ(written.link.value_or(RefusedLink{}).path, c.link);
        }
        EXPECT_EQ(fixtures::readFile(srv + "/c3.exe"), Bytes(10, 0x66)) << "this namespace's file was written";
        EXPECT_EQ(fixtures::listing(srv), std::vector<std::string>{srv + "/c3.exe"});
    }
    // The caller's own links still lead where they stand for.
    const FileRead own = readWholeFile("/proc/self/cwd/" + fs::relative(srv + "/c3.exe").string());
    EXPECT_EQ(own.error, FileError::none);
}

}  // namespace
}  // namespace c3ws::sys
