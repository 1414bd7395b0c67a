// What the program asks of the operating system, with no window: its arguments,
// whole-file reads and safe whole-file writes, and the conversion of offset texts.
// One implementation per operating system (posix/, win32/). The command line uses
// it directly; every window backend forwards its file services to it.
//
// Paths and texts are UTF-8 on every system; the Windows implementation converts
// them to UTF-16 at the edge, so any character works in a path.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace c3ws::sys {

using Bytes = std::vector<std::uint8_t>;

// A std::allocator whose vectors grow without writing zeros first, for a
// buffer the next call fills whole: a file read into it. The elements it leaves
// are unset; they must be written before they are read.
template <typename T>
struct LeaveUnset : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = LeaveUnset<U>;
    };
    LeaveUnset() = default;
    template <typename U>
    LeaveUnset(const LeaveUnset<U>&) noexcept {}

    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

// A whole file's bytes, as read.
using FileBytes = std::vector<std::uint8_t, LeaveUnset<std::uint8_t>>;

enum class FileError {
    none,
    notFound,      // the file, or the folder it should be in, does not exist
    isFolder,      // the name is that of a folder
    accessDenied,  // no permission: a protected folder, a read-only or immutable file
    inUse,         // another program holds the file (the game is running)
    diskFull,      // no space left on the drive
    tooLarge,      // above largestFileSize, or more than there is memory for
    other,         // anything else
    isPipe,        // a named pipe (FIFO)
    isDevice,      // a device (/dev/null, a disk, NUL, CON)
    isSocket,      // a local socket
    exists,        // the target exists and the call asked not to replace it
    nameTooLong,   // a name longer than the file system takes (255 bytes), or the whole path
    linkLoop,      // more symbolic links on the path than the system follows: a loop
    readOnlyDrive,  // the drive or file system is mounted read-only
    quotaExceeded,  // the user's disk quota is used up
    mountPoint,    // the target is a mount point (or on another file system than its folder)
    tooManyLinks,  // the folder or file has as many links as the file system allows
    unsafeLink,    // a symbolic link another user could have planted: not followed
    targetChanged,  // the target or its folder was swapped for another after the checks
};

// A symbolic link on the way to a write's target that was not followed.
struct RefusedLink {
    std::string path;      // the link, with the folders that lead to it
    std::string pointsTo;  // what it points to, as written in it
};

// What a write, or the check before it, comes to.
struct WriteResult {
    FileError error = FileError::none;
    std::optional<RefusedLink> link;  // with FileError::unsafeLink
};

// No file above this size is read: a real c3.exe is about 1.2 MB, and one of
// this size already needs four times as much memory for its image and build.
// The same on every system, 32-bit included.
inline constexpr std::uint64_t largestFileSize = std::uint64_t{256} << 20;
inline constexpr std::uint64_t largestFileSizeMiB = largestFileSize >> 20;

// What a write does when its target already exists.
enum class IfExists {
    replace,  // replace it whole
    refuse,   // leave it and fail with FileError::exists, also when another
              // process creates it while the bytes are being written
};

struct FileRead {
    FileBytes bytes;
    FileError error = FileError::none;
};

// The whole file, read-only, refusing other writers while it is read (on Windows
// by the share mode; elsewhere writers are not locked out). A relative path
// resolves against the working directory. An empty file is not an error here.
// Only a regular file is read: a folder, pipe, device or socket is refused
// without waiting on it, and so is a file above largestFileSize, before a byte
// is read. Running out of memory gives tooLarge, never an exception.
FileRead readWholeFile(const std::string& path);

// A write's target, found and checked once. The folder it lies in is held open
// from the checks to the rename, and every step of the write is relative to it:
// a folder swapped for a link meanwhile, or a path looked up anew, cannot steer
// the write elsewhere.
//
// On POSIX systems the path is walked one name at a time; a symbolic link on it,
// the last name included, is followed only where the kernel's protected_symlinks
// rule lets this user follow it (the link is the user's own, or its folder is
// not both sticky and world-writable, or the link's owner owns that folder), and
// is refused with FileError::unsafeLink otherwise, whatever the machine's
// setting. A link as the target has the file it points to replaced, not the link.
// A replaced file breaks hard links: another name of it keeps the old content.
//
// Only a regular file is replaced: a folder, pipe, device or socket is refused
// before anything is written, and so is a read-only file (no write permission
// for the caller), on every system alike.
class WriteTarget {
public:
    WriteTarget(const std::string& path, IfExists ifExists);
    ~WriteTarget();
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;

    // What the checks found; FileError::none where the write may go ahead.
    const WriteResult& checked() const { return checked_; }

    // Writes the bytes whole or not at all: a temporary file in the target's
    // folder, flushed, then renamed over the target, and the folder flushed. On
    // failure the target is as it was and no temporary file is left. Right
    // before the rename the entry replaced is checked to be the file the checks
    // saw; if it is not, nothing is replaced (FileError::targetChanged).
    // A replaced file keeps its mode, its access ACL and, where the caller may
    // set them, its owner and group; when it cannot keep them it loses its
    // setuid and setgid bits. No other extended attribute is carried over. A new
    // file has the rights its folder gives (umask, default ACL). Once only.
    WriteResult write(std::span<const std::uint8_t> bytes);

private:
    struct Held;
    std::unique_ptr<Held> held_;
    WriteResult checked_;
};

// The target found, checked and written in one go.
inline WriteResult replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                    IfExists ifExists = IfExists::replace) {
    return WriteTarget(path, ifExists).write(bytes);
}

// What a write would refuse before writing anything.
inline WriteResult checkTarget(const std::string& path, IfExists ifExists) {
    return WriteTarget(path, ifExists).checked();
}

// True if an entry of that name exists; a folder counts.
bool fileExists(const std::string& path);

// The folder of the running executable, without a trailing separator.
std::string executableDirectory();

bool setWorkingDirectory(const std::string& path);

// The separator the system writes between folder and name.
char pathSeparator();

// The folder part of a path ("." for a bare name). On Windows a drive-relative
// "Q:c3.exe" gives that drive's current folder, so a name joined to it lands
// beside the file.
std::string folderOf(const std::string& path);

// The program's arguments as UTF-8 (on Windows from the wide command line).
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Converts a text that starts with "0x" as a hexadecimal number with the
// system's own conversion: on Windows the shell's StrToIntExA. nullopt where the
// system has none (elsewhere, or a Windows without shlwapi.dll): the caller
// then uses the patch engine's portable conversion.
std::optional<std::int32_t> hexTextToInt(std::string_view prefixedText);

}  // namespace c3ws::sys
