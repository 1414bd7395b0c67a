// The operating-system layer on Linux and other POSIX systems.
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace c3ws::sys {
namespace {

FileError errorFrom(int code) {
    switch (code) {
        case 0: return FileError::none;
        case ENOENT:
        case ENOTDIR: return FileError::notFound;
        case EISDIR: return FileError::isFolder;
        case EACCES:
        case EPERM: return FileError::accessDenied;
        case EROFS: return FileError::readOnlyDrive;
        case ETXTBSY:
        case EBUSY: return FileError::inUse;
        case ENOSPC: return FileError::diskFull;
        case EDQUOT: return FileError::quotaExceeded;
        case ENAMETOOLONG: return FileError::nameTooLong;
        case ELOOP: return FileError::linkLoop;
        case EXDEV: return FileError::mountPoint;
        case EMLINK: return FileError::tooManyLinks;
        case EFBIG:
        case ENOMEM: return FileError::tooLarge;
        case EEXIST: return FileError::exists;
        default: return FileError::other;
    }
}

// What a directory entry is, when it is not a regular file.
FileError kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileError::none;
    if (S_ISDIR(mode)) return FileError::isFolder;
    if (S_ISFIFO(mode)) return FileError::isPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileError::isDevice;
    if (S_ISSOCK(mode)) return FileError::isSocket;
    return FileError::other;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// The name a write replaces: the file a symbolic link points to, or the path.
std::string replacementTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

// A name in the folder that nothing uses yet, for a temporary file.
std::string freshName(const std::string& folder) {
    static unsigned serial = 0;
    char name[64];
    std::snprintf(name, sizeof name, "/.c3widescreen-%ld-%u-%lx", static_cast<long>(::getpid()),
                  serial++, static_cast<unsigned long>(::random()));
    return folder + name;
}

// The file the bytes are written to before it takes the target's name. Where
// the file system allows, it has no name at all until it is complete, so a
// process killed meanwhile leaves nothing behind.
struct Temporary {
    Descriptor fd;
    std::string name;  // empty while the file has no name
    ~Temporary() {
        if (!name.empty()) ::unlink(name.c_str());
    }
};

FileError createTemporary(const std::string& folder, Temporary& temporary) {
#ifdef O_TMPFILE
    temporary.fd = Descriptor(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (temporary.fd.get() >= 0) return FileError::none;
    // Older kernels and some file systems have no unnamed files.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errorFrom(errno);
#endif
    std::string name = folder + "/.c3widescreen-XXXXXX";
    temporary.fd = Descriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (temporary.fd.get() < 0) return errorFrom(errno);
    temporary.name = std::move(name);
    return FileError::none;
}

// Gives the unnamed file a name; EEXIST when the name is taken.
int linkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int failure = errno;
    if (failure != ENOENT) return failure;
    // No /proc: the direct way, which needs privileges.
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : failure;
}

// Moves the named file to the target, failing with EEXIST rather than replace
// anything, also a file another process has just created.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // link() never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

// Puts the complete file in place under the target's name.
int publish(Temporary& temporary, const std::string& target, IfExists ifExists) {
    if (temporary.name.empty()) {
        if (ifExists == IfExists::refuse) return linkUnnamed(temporary.fd.get(), target);
        // No call both names an unnamed file and replaces another, so it gets a
        // fresh name beside the target for the moment of the rename.
        for (int attempt = 0;; ++attempt) {
            std::string name = freshName(folderOf(target));
            const int failure = linkUnnamed(temporary.fd.get(), name);
            if (failure == 0) {
                temporary.name = std::move(name);
                break;
            }
            if (failure != EEXIST || attempt == 100) return failure;
        }
    }
    if (ifExists == IfExists::refuse) {
        if (const int failure = renameNoReplace(temporary.name, target); failure != 0) return failure;
    } else if (::rename(temporary.name.c_str(), target.c_str()) != 0) {
        return errno;
    }
    temporary.name.clear();
    return 0;
}

// The mode and owner the new file takes over from the one it replaces. Rights
// never grow: a file whose owner or group cannot be kept loses setuid and
// setgid, as cp does.
int takeOverOwnership(int fd, const struct stat& existing, mode_t& mode) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) return errno;
    if (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        }
        if (::fstat(fd, &made) != 0) return errno;
    }
    if (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) {
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    }
    return 0;
}

// Makes the new name survive a power cut; the rename itself is done, so a
// failure here changes nothing for the caller.
void flushFolder(const std::string& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) (void)::fsync(fd.get());
}

}  // namespace

FileRead readWholeFile(const std::string& path) {
    // Looked at before it is opened: opening a device can already act on it
    // (a tape rewinds), and opening a FIFO waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {{}, errorFrom(errno)};
    if (const FileError kind = kindOf(info.st_mode); kind != FileError::none) return {{}, kind};

    // Non-blocking in case it was swapped for a FIFO since; checked again below.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return {{}, errorFrom(errno)};
    if (::fstat(fd.get(), &info) != 0) return {{}, errorFrom(errno)};
    if (const FileError kind = kindOf(info.st_mode); kind != FileError::none) return {{}, kind};
    if (static_cast<std::uint64_t>(info.st_size) > largestFileSize) return {{}, FileError::tooLarge};
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {{}, errorFrom(errno)};

    FileRead result;
    try {
        result.bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return {{}, FileError::tooLarge};
    }
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t n = ::read(fd.get(), result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {{}, errorFrom(errno)};
        if (n == 0) break;  // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    return result;
}

namespace {

FileError examineTarget(const std::string& target, IfExists ifExists, struct stat& existing,
                        bool& exists) {
    exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists) return errno == ENOENT ? FileError::none : errorFrom(errno);
    if (const FileError kind = kindOf(existing.st_mode); kind != FileError::none) return kind;
    if (ifExists == IfExists::refuse) return FileError::exists;
    // Read-only means read-only for root too, as on Windows: a file nobody may
    // write, or one this process may not write, is not replaced.
    if ((existing.st_mode & 0222) == 0 ||
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return FileError::accessDenied;
    }
    return FileError::none;
}

}  // namespace

WriteResult checkTarget(const std::string& path, IfExists ifExists) {
    struct stat existing {};
    bool exists = false;
    return {examineTarget(replacementTarget(path), ifExists, existing, exists), {}};
}

WriteResult replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                             IfExists ifExists) {
    const std::string target = replacementTarget(path);
    struct stat existing {};
    bool exists = false;
    if (const FileError error = examineTarget(target, ifExists, existing, exists);
        error != FileError::none) {
        return {error, {}};
    }

    Temporary temporary;
    if (const FileError error = createTemporary(folderOf(target), temporary); error != FileError::none) {
        return {error, {}};
    }

    mode_t mode = 0;
    int failure = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Writing by an unprivileged process drops setuid, and so does a change of
    // owner: the mode comes last.
    if (!writeAll(temporary.fd.get(), bytes)) failure = errno;
    if (failure == 0 && exists) failure = takeOverOwnership(temporary.fd.get(), existing, mode);
    if (failure == 0 && ::fchmod(temporary.fd.get(), mode) != 0) failure = errno;
    if (failure == 0 && ::fsync(temporary.fd.get()) != 0) failure = errno;
    if (failure == 0) failure = publish(temporary, target, ifExists);
    if (failure != 0) return {errorFrom(failure), {}};
    flushFolder(folderOf(target));
    return {};
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return folderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

bool setWorkingDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

char pathSeparator() { return '/'; }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

std::optional<std::int32_t> hexTextToInt(std::string_view) { return std::nullopt; }

}  // namespace c3ws::sys
