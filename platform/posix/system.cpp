// The operating-system layer on Linux and other POSIX systems.
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <new>
#include <string>

#include "platform/posix/descriptor.h"
#include "platform/posix/errors.h"

namespace c3ws::sys {

FileRead readWholeFile(const std::string& path) {
    // Looked at before it is opened: opening a device can already act on it
    // (a tape rewinds), and opening a FIFO waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileRead::failure(errorFrom(errno));
    if (const FileError kind = kindOf(info.st_mode); kind != FileError::none) return FileRead::failure(kind);

    // Non-blocking in case it was swapped for a FIFO since; checked again below.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return FileRead::failure(errorFrom(errno));
    if (::fstat(fd.get(), &info) != 0) return FileRead::failure(errorFrom(errno));
    if (const FileError kind = kindOf(info.st_mode); kind != FileError::none) return FileRead::failure(kind);
    if (static_cast<std::uint64_t>(info.st_size) > largestFileSize) return FileRead::failure(FileError::tooLarge);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return FileRead::failure(errorFrom(errno));

    FileRead result;
    try {
        result.bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return FileRead::failure(FileError::tooLarge);
    }
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t n = ::read(fd.get(), result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileRead::failure(errorFrom(errno));
        if (n == 0) break;  // the file shrank while it was read
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    return result;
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
