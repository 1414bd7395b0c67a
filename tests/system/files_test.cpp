// Whole-file reads and writes on a real file system. The write is the one that
// must never leave a half-written executable or a stray temporary file behind.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/posix/write_seam.h"
#include "platform/system.h"
#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users.h"

namespace c3ws::sys {
namespace {

using fixtures::TemporaryFolder;
namespace fs = std::filesystem;

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(ReadWholeFile, Cases) {
    const TemporaryFolder folder;
    const Bytes content = fixtures::pseudoRandomBytes(1'200'000);
    fixtures::writeFile(folder.file("c3.exe"), content);
    fixtures::writeFile(folder.file("empty.exe"), {});
    fs::create_directory(folder.file("folder"));

    struct Case {
        const char* name;
        const char* file;
        FileError error;
        std::size_t size;
    };
    static constexpr Case cases[] = {
        {"whole file", "c3.exe", FileError::none, 1'200'000},
        {"empty file is no error", "empty.exe", FileError::none, 0},
        {"missing", "missing.exe", FileError::notFound, 0},
        {"folder missing", "nowhere/c3.exe", FileError::notFound, 0},
        {"a file taken for a folder", "c3.exe/c3.exe", FileError::notFound, 0},
        {"folder", "folder", FileError::isFolder, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead read = readWholeFile(folder.file(c.file));
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.bytes.size(), c.size);
    }
    const FileRead whole = readWholeFile(folder.file("c3.exe"));
    EXPECT_EQ(Bytes(whole.bytes.begin(), whole.bytes.end()), content);
}

// An input that changes while it is read (a writer that ignores locks, a network
// drive) gives no bytes at all: a build of half a file, or of two states of
// one, must not be written.
TEST(ReadWholeFile, AnInputChangedWhileItIsReadIsRefused) {
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
        FileError error;
    };
    static constexpr Case cases[] = {
        {"left alone", [](const std::string&) {}, FileError::none},
        {"cut short", [](const std::string& path) { fs::resize_file(path, 600'000); }, FileError::inputChanged},
        {"cut to nothing", [](const std::string& path) { fs::resize_file(path, 0); }, FileError::inputChanged},
        {"grown", [](const std::string& path) { fs::resize_file(path, 1'300'000); }, FileError::inputChanged},
        {"written over in place, the size kept",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
             EXPECT_EQ(::pwrite(fd, "MZ", 2, 0), 2);
             ::close(fd);
         },
         FileError::inputChanged},
    };
    static const Case* current = nullptr;
    static std::string file;
    const TemporaryFolder folder;
    file = folder.file("c3.exe");
    seam::writeSeam().pause = [](seam::Step step) {
        if (step == seam::Step::measured) current->change(file);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        fixtures::writeFile(file, fixtures::pseudoRandomBytes(1'200'000));
        const FileRead read = readWholeFile(file);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.bytes.size(), c.error == FileError::none ? 1'200'000u : 0u);
    }
    seam::writeSeam() = {};
}

// The name the walk found is swapped between the walk and the open: the file
// checked is not the one that would be read. It is the input changed, in those
// words, not a loop of links, a missing file or a pipe; and where the folder
// the walk held is gone, the folder was removed.
TEST(ReadWholeFile, ANameChangedBetweenTheWalkAndTheOpenIsAChangedInput) {
    struct Case {
        const char* name;
        void (*change)(const std::string& folder);
        FileError error;
    };
    static constexpr Case cases[] = {
        {"swapped for a link",
         [](const std::string& folder) {
             fs::rename(folder + "/c3.exe", folder + "/moved.exe");
             fs::create_symlink("moved.exe", folder + "/c3.exe");
         },
         FileError::inputChanged},
        {"removed", [](const std::string& folder) { fs::remove(folder + "/c3.exe"); }, FileError::inputChanged},
        {"swapped for another file",
         [](const std::string& folder) {
             fixtures::writeFile(folder + "/other.exe", Bytes(10, 2));
             fs::rename(folder + "/other.exe", folder + "/c3.exe");
         },
         FileError::inputChanged},
        {"swapped for a FIFO",
         [](const std::string& folder) {
             fs::remove(folder + "/c3.exe");
             ASSERT_EQ(::mkfifo((folder + "/c3.exe").c_str(), 0666), 0);
         },
         FileError::inputChanged},
        {"its folder removed", [](const std::string& folder) { fs::remove_all(folder); }, FileError::folderMoved},
    };
    static const Case* current = nullptr;
    static std::string at;
    seam::writeSeam().pause = [](seam::Step step) {
        if (step == seam::Step::found) current->change(at);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        at = folder.file("game");
        current = &c;
        fs::create_directory(at);
        fixtures::writeFile(at + "/c3.exe", Bytes(10, 1));
        const FileRead read = readWholeFile(at + "/c3.exe");
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.bytes.empty());
    }
    seam::writeSeam() = {};
}

// Files the kernel makes up as they are read: their size is not their length
// (4096 or 0 by stat, another count read), and none is a c3.exe. Refused for
// what they are before they are opened, not as an input that changed.
TEST(ReadWholeFile, AKernelFileIsNoFileOnADisk) {
    int tried = 0;
    for (const char* path : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                             "/proc/self/status", "/proc/sys/kernel/overflowuid", "/proc/cpuinfo"}) {
        SCOPED_TRACE(path);
        struct stat info {};
        if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;  // not on this kernel
        ++tried;
        const FileRead read = readWholeFile(path);
        EXPECT_EQ(read.error, FileError::notOnDisk);
        EXPECT_TRUE(read.bytes.empty());
    }
    EXPECT_GT(tried, 0) << "no kernel file to read here";
}

// A program rewrites c3.exe through a shared mapping, which moves no time
// stamp after its first write: the size and change time let a page half old,
// half new through. Where the reader owns the file (or is root) a read lease
// tells: none is granted while anyone may write the file, and an open for
// writing during the read breaks it. Elsewhere the file is read twice and the
// two reads compared.
TEST(ReadWholeFile, AnInputWrittenThroughASharedMappingIsNeverUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to read as the file's owner and as another user";
    const std::optional<testing::OtherUsers> users = testing::otherUsers();
    ASSERT_TRUE(users.has_value());
    enum class During { nothing, writesThroughTheMapping, opensForWriting };
    struct Case {
        const char* name;
        bool owner;     // the reader owns the file: it may take a lease
        bool mapped;    // a writable shared mapping of the file is held throughout
        During during;  // what happens once the bytes are read, before they are checked
        FileError error;
    };
    static constexpr Case cases[] = {
        {"left alone, the owner reading", true, false, During::nothing, FileError::none},
        {"left alone, another user reading", false, false, During::nothing, FileError::none},
        {"mapped for writing, the owner reading", true, true, During::writesThroughTheMapping, FileError::inUse},
        {"mapped for writing, another user reading", false, true, During::writesThroughTheMapping,
         FileError::inputChanged},
        {"opened for writing meanwhile, the owner reading", true, false, During::opensForWriting,
         FileError::inputChanged},
    };
    static During during = During::nothing;
    static std::uint8_t* page = nullptr;
    static std::string file;
    seam::writeSeam().pause = [](seam::Step step) {
        if (step != seam::Step::read) return;
        if (during == During::writesThroughTheMapping) std::memset(page, 0x5A, 4096);
        // Blocks no one: the open fails at once, and the break it asks for stays.
        if (during == During::opensForWriting) ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        ::chmod(folder.path().c_str(), 0755);
        file = folder.file("c3.exe");
        const Bytes content = fixtures::pseudoRandomBytes(1'200'000);
        fixtures::writeFile(file, content);
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        during = c.during;
        const int error = testing::runAs(c.owner ? 0 : users->victim, [&] {
            void* mapping = MAP_FAILED;
            if (c.mapped) {
                const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
                mapping = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                ::close(fd);
                if (mapping == MAP_FAILED) return 200;
                page = static_cast<std::uint8_t*>(mapping);
                // The first write through the mapping moves the time stamps; no later one does.
                *static_cast<volatile std::uint8_t*>(mapping) = page[0];
            }
            const FileRead read = readWholeFile(file);
            if (read.error == FileError::none && Bytes(read.bytes.begin(), read.bytes.end()) != content) return 201;
            if (read.error != FileError::none && !read.bytes.empty()) return 202;
            return static_cast<int>(read.error);
        });
        EXPECT_EQ(error, static_cast<int>(c.error)) << "201: bytes of no one state; 202: bytes with an error";
    }
    seam::writeSeam() = {};
}

// On a FUSE file system a lease sees only the writers of this mount: the
// folder it serves (here bindfs's) is written beneath it. There the file is
// read twice under the lease as well.
TEST(ReadWholeFile, OnFuseAWriteBeneathTheLeaseIsSeen) {
    if (::geteuid() != 0 || std::system("command -v bindfs >/dev/null") != 0) {
        GTEST_SKIP() << "needs root and bindfs (CI has both)";
    }
    const TemporaryFolder folder;
    fs::create_directory(folder.file("real"));
    fs::create_directory(folder.file("fuse"));
    const std::string mount = "bindfs " + folder.file("real") + " " + folder.file("fuse") + " 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a FUSE file system here";
    struct Unmount {
        std::string where;
        ~Unmount() { (void)std::system(("fusermount -u " + where + " 2>/dev/null || umount -l " + where).c_str()); }
    } unmount{folder.file("fuse")};
    const std::string beneath = folder.file("real/c3.exe");
    fixtures::writeFile(beneath, fixtures::pseudoRandomBytes(200'000));
    // Written through a shared mapping of the folder served: after the first
    // write no time stamp moves, and the lease on the FUSE file knows nothing.
    const int fd = ::open(beneath.c_str(), O_RDWR | O_CLOEXEC);
    void* mapping = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(mapping, MAP_FAILED);
    static volatile std::uint8_t* page;
    page = static_cast<std::uint8_t*>(mapping);
    page[0] = page[0];
    seam::writeSeam().pause = [](seam::Step step) {
        if (step == seam::Step::read) page[0] = static_cast<std::uint8_t>(page[0] ^ 0xFF);
    };
    const FileRead read = readWholeFile(folder.file("fuse/c3.exe"));
    seam::writeSeam() = {};
    ::munmap(mapping, 4096);
    EXPECT_EQ(read.error, FileError::inputChanged);
    EXPECT_TRUE(read.bytes.empty());
}

// A relative path is taken from the working folder.
TEST(ReadWholeFile, RelativePath) {
    const TemporaryFolder folder;
    fixtures::writeFile(folder.file("c3.exe"), {1, 2, 3});
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    const FileRead read = readWholeFile("c3.exe");
    fs::current_path(previous);
    EXPECT_EQ(read.error, FileError::none);
    EXPECT_EQ(Bytes(read.bytes.begin(), read.bytes.end()), (Bytes{1, 2, 3}));
}

TEST(ReplaceWholeFile, NewFileGetsTheUsualPermissions) {
    const TemporaryFolder folder;
    const Bytes content = fixtures::pseudoRandomBytes(1'200'000);
    const mode_t previousMask = ::umask(027);
    const FileError error = replaceWholeFile(folder.file("new.exe"), content).error;
    ::umask(previousMask);
    ASSERT_EQ(error, FileError::none);
    EXPECT_EQ(fixtures::readFile(folder.file("new.exe")), content);
    EXPECT_EQ(permissionsOf(folder.file("new.exe")), 0640u);
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// A replaced file keeps its permission bits, less setuid and setgid: a build is
// new content and must not run with the rights of the file it replaced.
TEST(ReplaceWholeFile, ReplacedFileKeepsItsPermissions) {
    const TemporaryFolder folder;
    struct Case {
        mode_t before;
        mode_t after;
    };
    for (const Case c : {Case{0755u, 0755u}, {0600u, 0600u}, {0640u, 0640u}, {04755u, 0755u}, {06711u, 0711u},
                         {02775u, 0775u}, {01644u, 01644u}}) {
        SCOPED_TRACE(c.before);
        const std::string path = folder.file("c3.exe");
        fixtures::writeFile(path, Bytes(5000, 0xAA));
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        const Bytes content = fixtures::pseudoRandomBytes(100, c.before);
        ASSERT_EQ(replaceWholeFile(path, content).error, FileError::none);
        EXPECT_EQ(fixtures::readFile(path), content) << "a shorter content must not keep the old tail";
        EXPECT_EQ(permissionsOf(path), c.after);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        fs::remove(path);
    }
}

// The link stays a link to the same file; the file it points to gets the bytes,
// even when it lies in another folder.
TEST(ReplaceWholeFile, SymbolicLinkKeepsPointingAtTheReplacedFile) {
    struct Case {
        const char* name;
        const char* target;  // relative to the folder
        const char* linkText;
    };
    static constexpr Case cases[] = {
        {"relative link", "c3.exe", "c3.exe"},
        {"link into another folder", "game/c3.exe", "game/c3.exe"},
        {"link by absolute path", "game/c3.exe", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        fs::create_directory(folder.file("game"));
        fixtures::writeFile(folder.file(c.target), Bytes(10, 1));
        const std::string link = folder.file("link.exe");
        const fs::path linkText = c.linkText != nullptr ? fs::path(c.linkText) : fs::path(folder.file(c.target));
        fs::create_symlink(linkText, link);

        const Bytes content = fixtures::pseudoRandomBytes(300);
        ASSERT_EQ(replaceWholeFile(link, content).error, FileError::none);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), linkText);
        EXPECT_EQ(fixtures::readFile(folder.file(c.target)), content);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        EXPECT_TRUE(fixtures::writeLeftovers(folder.file("game")).empty());
    }
}

// Nothing is made in a folder of the system's own: in /dev (and below it, on
// its file system), a name made is no device and no game file; in /proc and
// /sys a name made would be an order to the kernel. A kernel file that exists
// there is no file on a disk either. /dev/shm, a tmpfs of its own, is an
// ordinary folder.
TEST(ReplaceWholeFile, NothingIsMadeInTheSystemsOwnFolders) {
    const std::string name = "c3ws-" + std::to_string(::getpid());
    const std::string inDev = "/dev/" + name;
    struct Case {
        std::string path;
        FileError error;
    };
    const Case cases[] = {
        {inDev + ".exe", FileError::systemFolder},
        {inDev + "/1920x1080.exe", FileError::systemFolder},
        {"/proc/" + name + ".exe", FileError::systemFolder},
        {"/sys/" + name + ".exe", FileError::systemFolder},
        {"/proc/sys/kernel/overflowuid", FileError::notOnDisk},
        {"/dev/shm/" + name + ".exe", FileError::none},
    };
    std::error_code ignored;
    const bool devFolder = fs::create_directory(inDev, ignored);  // root only
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (fs::path(c.path).parent_path() == inDev && !devFolder) continue;
        if (c.error == FileError::none && !fs::is_directory("/dev/shm")) continue;
        for (const IfExists ifExists : {IfExists::refuse, IfExists::replace}) {
            if (c.error == FileError::notOnDisk && ifExists == IfExists::refuse) continue;  // a name taken, first
            EXPECT_EQ(checkTarget(c.path, ifExists).error, c.error);
            EXPECT_EQ(replaceWholeFile(c.path, Bytes(10, 1), ifExists).error, c.error);
            if (c.error == FileError::none) {
                EXPECT_EQ(fixtures::readFile(c.path), Bytes(10, 1));
                fs::remove(c.path);
            } else if (c.error == FileError::systemFolder) {
                EXPECT_FALSE(fs::exists(c.path, ignored)) << "made in a system folder";
                fs::remove(c.path, ignored);
            }
        }
    }
    if (devFolder) {
        EXPECT_EQ(fixtures::listing(inDev), std::vector<std::string>{});
        fs::remove_all(inDev, ignored);
    }
}

TEST(ReplaceWholeFile, FailureLeavesTargetAndFolderAsTheyWere) {
    struct Case {
        const char* name;
        const char* target;
        FileError error;
    };
    static constexpr Case cases[] = {
        {"folder missing", "nowhere/out.exe", FileError::notFound},
        {"a file taken for a folder", "c3.exe/out.exe", FileError::notFound},
        {"target is a folder", "folder", FileError::isFolder},
        {"link to a folder", "folder-link", FileError::isFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        fixtures::writeFile(folder.file("c3.exe"), Bytes(10, 1));
        fs::create_directory(folder.file("folder"));
        fixtures::writeFile(folder.file("folder/inside"), Bytes(3, 2));
        fs::create_directory_symlink("folder", folder.file("folder-link"));

        EXPECT_EQ(replaceWholeFile(folder.file(c.target), fixtures::pseudoRandomBytes(100)).error, c.error);
        EXPECT_EQ(fixtures::readFile(folder.file("c3.exe")), Bytes(10, 1));
        EXPECT_TRUE(fs::is_directory(folder.file("folder")));
        EXPECT_EQ(fixtures::readFile(folder.file("folder/inside")), Bytes(3, 2));
        EXPECT_TRUE(fs::is_symlink(folder.file("folder-link")));
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        EXPECT_TRUE(fixtures::writeLeftovers(folder.file("folder")).empty());
    }
}

// Read-only is read-only for root as well, as on Windows: --force and the
// window's Write leave such a file alone.
TEST(ReplaceWholeFile, ReadOnlyTargetIsRefused) {
    const TemporaryFolder folder;
    for (const mode_t mode : {0444u, 0555u, 0400u}) {
        SCOPED_TRACE(mode);
        const std::string path = folder.file("c3.exe");
        fixtures::writeFile(path, Bytes(50, 0xAA));
        fs::permissions(path, static_cast<fs::perms>(mode));
        EXPECT_EQ(checkTarget(path, IfExists::replace).error, FileError::readOnlyFile);
        EXPECT_EQ(replaceWholeFile(path, Bytes(10, 1)).error, FileError::readOnlyFile);
        EXPECT_EQ(fixtures::readFile(path), Bytes(50, 0xAA));
        EXPECT_EQ(permissionsOf(path), mode);
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
        fs::remove(path);
    }
}

TEST(ReplaceWholeFile, RefusingToReplaceKeepsAnExistingFile) {
    const TemporaryFolder folder;
    const std::string path = folder.file("out.exe");
    EXPECT_EQ(checkTarget(path, IfExists::refuse).error, FileError::none);
    ASSERT_EQ(replaceWholeFile(path, Bytes(20, 1), IfExists::refuse).error, FileError::none);
    EXPECT_EQ(fixtures::readFile(path), Bytes(20, 1));

    EXPECT_EQ(checkTarget(path, IfExists::refuse).error, FileError::exists);
    EXPECT_EQ(replaceWholeFile(path, Bytes(30, 2), IfExists::refuse).error, FileError::exists);
    EXPECT_EQ(fixtures::readFile(path), Bytes(20, 1));

    // A link to nothing is a name taken as well.
    fs::create_symlink("missing.exe", folder.file("dangling"));
    EXPECT_EQ(replaceWholeFile(folder.file("dangling"), Bytes(5, 3), IfExists::refuse).error, FileError::exists);
    EXPECT_TRUE(fs::is_symlink(folder.file("dangling")));
    EXPECT_FALSE(fs::exists(folder.file("missing.exe")));
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
}

// Entries that are not regular files, made in a folder: a FIFO, a socket and a
// device. The device is a fresh node where the process may make one (root);
// elsewhere a link to /dev/null, which an unprivileged process cannot harm.
class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0666), 0);
        fixtures::makeDevice(folder.file("device"));
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = folder.file("socket");
        ASSERT_LT(name.size(), sizeof address.sun_path);
        name.copy(address.sun_path, name.size());
        ASSERT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        fs::create_directory(folder.file("links"));
        for (const char* name : {"fifo", "device", "socket"}) {
            fs::create_symlink(folder.file(name), folder.file("links/") + name);
        }
    }
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
    }

    struct Case {
        const char* name;
        FileError kind;
        fs::file_type type;
    };
    static constexpr Case cases[] = {
        {"fifo", FileError::isPipe, fs::file_type::fifo},
        {"device", FileError::isDevice, fs::file_type::character},
        {"socket", FileError::isSocket, fs::file_type::socket},
    };

    const TemporaryFolder folder;

private:
    int socket_ = -1;
};

// Refused at once: a FIFO without a writer must not hold up the read.
TEST_F(SpecialFiles, AreNotRead) {
    for (const Case& c : cases) {
        for (const std::string& path : {folder.file(c.name), folder.file("links/") + c.name}) {
            SCOPED_TRACE(path);
            const FileRead read = readWholeFile(path);
            EXPECT_EQ(read.error, c.kind);
            EXPECT_TRUE(read.bytes.empty());
        }
    }
}

TEST_F(SpecialFiles, AreNotReplaced) {
    for (const Case& c : cases) {
        for (const std::string& path : {folder.file(c.name), folder.file("links/") + c.name}) {
            for (const IfExists ifExists : {IfExists::replace, IfExists::refuse}) {
                SCOPED_TRACE(path + (ifExists == IfExists::replace ? ", replace" : ", refuse"));
                EXPECT_EQ(checkTarget(path, ifExists).error, c.kind);
                EXPECT_EQ(replaceWholeFile(path, Bytes(10, 1), ifExists).error, c.kind);
                EXPECT_EQ(fs::status(folder.file(c.name)).type(), c.type);
            }
        }
    }
    EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    EXPECT_TRUE(fixtures::writeLeftovers(folder.file("links")).empty());
}

// The limit is checked on the size before a byte is read; the files are sparse.
TEST(ReadWholeFile, SizeLimit) {
    const TemporaryFolder folder;
    const std::string path = folder.file("c3.exe");
    fixtures::writeFile(path, {});
    fs::resize_file(path, largestFileSize + 1);
    const FileRead tooLarge = readWholeFile(path);
    EXPECT_EQ(tooLarge.error, FileError::tooLarge);
    EXPECT_TRUE(tooLarge.bytes.empty());

    fs::resize_file(path, largestFileSize);
    const FileRead atTheLimit = readWholeFile(path);
    EXPECT_EQ(atTheLimit.error, FileError::none);
    EXPECT_EQ(atTheLimit.bytes.size(), largestFileSize);
}

TEST(FileExists, Cases) {
    const TemporaryFolder folder;
    fixtures::writeFile(folder.file("c3.exe"), {});
    fs::create_directory(folder.file("folder"));
    fs::create_symlink("missing.exe", folder.file("dangling"));

    struct Case {
        const char* name;
        const char* path;
        bool exists;
    };
    static constexpr Case cases[] = {
        {"empty file", "c3.exe", true},
        {"folder counts", "folder", true},
        {"a link to nothing is still an entry", "dangling", true},
        {"missing", "missing.exe", false},
        {"inside a missing folder", "nowhere/c3.exe", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileExists(folder.file(c.path)), c.exists) << c.name;
    }
}

}  // namespace
}  // namespace c3ws::sys
