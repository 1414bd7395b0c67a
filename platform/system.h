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
    unsafeLink,    // a link (symbolic link, junction, mount point) another user could have
                   // planted: not followed
    targetChanged,  // the target or its folder was swapped for another after the checks
    readOnlyFile,   // the file is marked read-only (no write permission bit, or Windows'
                    // read-only attribute): never replaced, for administrators and root too
    protectedFile,  // the file's own rights forbid this user to replace it
    runningProgram,  // the file is a program that is running (the game started from it)
    othersFile,     // another user's file in a folder shared by several (sticky, like /tmp)
    folderLocked,   // the folder is append-only or immutable: no file can be renamed in it
    temporaryGone,  // the write's own temporary file was removed by someone else meanwhile
    inputChanged,   // the input changed (shrank, grew or was written to) while it was read
    deletedFile,    // a link of /proc stands for a file that has been deleted since
    linkElsewhere,  // a link of /proc whose text leads elsewhere than to the file it stands
                    // for (another mount namespace's root)
    namesStream,    // a colon after the drive names a stream of a file, not a file
    folderMoved,    // a folder on the path was moved, renamed or removed while the program
                    // used it
    unfollowableLink,  // a link of a kind the program cannot follow (RefusedLink::why says
                       // which)
    notOnDisk,      // a file of the kernel (sysfs, procfs) whose size is not its length: no
                    // file on a disk
    systemFolder,   // a folder of the system's own (/dev, /proc): no file is made in it
};

// Why a link on a path was not followed.
enum class LinkRefusal {
    othersLink,       // its owner is another user (RefusedLink::owner)
    othersMayChange,  // its owner is trusted, but someone else may change where it points
                      // (RefusedLink::changedBy)
    unreadable,       // its owner or its rights could not be read
    onShare,          // it lies on a network share: where it leads is the server's to say
    unmappedOwner,    // its owner has no user id in this user namespace
    unknownKind,      // a link of a kind the program does not follow (a WSL link, an app alias)
    outsideDrives,    // its text leads outside every drive (\??\GLOBALROOT, \Device\…)
};

// A link on a path that was not followed.
struct RefusedLink {
    std::string path;      // the link, with the folders that lead to it
    std::string pointsTo;  // what it points to, as written in it
    std::string owner;     // who owns it, as the system names them; may be empty
    LinkRefusal why = LinkRefusal::othersLink;
    std::string changedBy = {};  // with othersMayChange: who else may change it
};

// What a write, or the check before it, comes to.
struct WriteResult {
    FileError error = FileError::none;
    std::optional<RefusedLink> link;  // with unsafeLink, deletedFile and linkElsewhere
    std::string owner;       // with othersFile: whose file it is
    std::string writtenAs;   // on success, where it is not the path given: the file actually
                             // written (through a link; without the dots or spaces Windows
                             // drops from the end of a name)
    std::string leftBehind;  // a temporary file that could not be removed after a failure

    static WriteResult failure(FileError error, std::optional<RefusedLink> link = std::nullopt) {
        WriteResult result;
        result.error = error;
        result.link = std::move(link);
        return result;
    }
};

// No file above this size is read: a real c3.exe is about 1.2 MB, and a file
// read whole needs about five times its size while its image and build are
// made. Well above any c3.exe, well below what a file made in an instant
// (truncate -s) could cost. The same on every system, 32-bit included.
inline constexpr std::uint64_t largestFileSize = std::uint64_t{16} << 20;
inline constexpr std::uint64_t largestFileSizeMiB = largestFileSize >> 20;

// The permission bits (read, write, execute of owner, group and others) a new
// file gets where the caller has none to give: what the folder gives new files.
inline constexpr std::uint32_t plainPermissions = 0666;

// What a new file made from a file's content may be given at most: no reader
// the source kept out may read the copy (WriteTarget::write).
struct SourceRights {
    std::uint32_t permissions = plainPermissions;  // its permission bits
    std::optional<std::uint32_t> group = {};  // the group its group bits are meant for, where
                                              // the system has groups
    std::optional<std::string> acl = {};      // its access ACL as the system stores it, where it
                                              // has one
};

// The folder a read found its file in, held open from the read on: a file
// made beside the input goes into this very folder (WriteTarget), never into
// one found by its path again. What it holds is the system's own.
class HeldFolder;

// What a write does when its target already exists.
enum class IfExists {
    replace,  // replace it whole
    refuse,   // leave it and fail with FileError::exists, also when another
              // process creates it while the bytes are being written
};

struct FileRead {
    FileBytes bytes;
    FileError error = FileError::none;
    std::optional<RefusedLink> link;  // with unsafeLink, unfollowableLink, deletedFile and
                                      // linkElsewhere
    // A new file made from the content is given no more (WriteTarget::write).
    SourceRights rights;
    // With KeepFolder::yes, on every success: the folder the file was found in,
    // and how the walk reached it ("" or ending in a separator); throughLink
    // where a link on the path was followed, so that the folder is not the one
    // the path names.
    std::shared_ptr<HeldFolder> folder;
    std::string folderShown;
    bool throughLink = false;

    static FileRead failure(FileError error, std::optional<RefusedLink> link = std::nullopt) {
        FileRead read;
        read.error = error;
        read.link = std::move(link);
        return read;
    }
};

// The whole file, read-only, refusing other writers while it is read (on Windows
// by the share mode; on Linux by a read lease where the caller may take one: a
// file another program holds open for writing gives inUse; elsewhere a second
// read is compared with the first). A relative path resolves against the
// working directory. An empty file is not an error here.
// The path is found by the same walk as a write's target, under the same rule
// for links (WriteTarget), and the file is opened through the folder the walk
// ends on. Only a regular file is read: a folder, pipe, device or socket is
// refused without waiting on it, and so is a file above largestFileSize or a
// file of the kernel (notOnDisk), before a byte is read. A file that shrinks,
// grows or is written to while it is read, or is swapped after the walk, gives
// inputChanged and no bytes. Running out of memory gives tooLarge, never an
// exception.
enum class KeepFolder { no, yes };
FileRead readWholeFile(const std::string& path, KeepFolder keep = KeepFolder::no);

// A write's target, found and checked once. The folder it lies in is held open
// from the checks to the rename, and every step of the write is relative to it:
// a folder swapped for a link meanwhile, or a path looked up anew, cannot steer
// the write elsewhere.
//
// The path is walked one name at a time, each name opened relative to the
// folder before it, starting from the working directory's folder for a relative
// path. A link on it (a symbolic link; on Windows also a junction or mount
// point), the last name included, is followed only when it belongs to the user
// who runs the program or to the system (root; on Windows also Administrators,
// SYSTEM and TrustedInstaller), whatever the machine's settings, and is refused
// with FileError::unsafeLink otherwise. On Linux a link of /proc (/dev/fd/N,
// /dev/stdout) is followed only where its text leads to the very file it stands
// for. A link as the target has the file it points to replaced, not the link. A
// replaced file breaks hard links: another name of it keeps the old content.
//
// Only a regular file is replaced: a folder, pipe, device or socket is refused
// before anything is written, and so is a read-only file (readOnlyFile) or one
// the caller may not write (protectedFile), on every system alike. On POSIX
// systems a file in a sticky folder that others may write (like /tmp) is
// replaced only when it is the caller's or the folder owner's (othersFile), and
// an append-only or immutable folder is refused before anything is made in it
// (folderLocked), and so is a folder of the system's own, /dev or /proc
// (systemFolder).
class WriteTarget {
public:
    WriteTarget(const std::string& path, IfExists ifExists);
    // The name (no folder in it) in a folder a read held: walked from there.
    WriteTarget(const HeldFolder& folder, const std::string& name, IfExists ifExists);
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
    // file is made with the rights of the input it was built from (source),
    // under what its folder gives (umask, default ACL), as cp makes a copy. A
    // build is new content: it never carries setuid or setgid. Once only.
    WriteResult write(std::span<const std::uint8_t> bytes, const SourceRights& source = {});

private:
    void check(IfExists ifExists);

    struct Held;
    std::unique_ptr<Held> held_;
    WriteResult checked_;
};

// The target found, checked and written in one go.
inline WriteResult replaceWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                    IfExists ifExists = IfExists::replace, const SourceRights& source = {}) {
    return WriteTarget(path, ifExists).write(bytes, source);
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
