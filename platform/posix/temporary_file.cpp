#include "platform/posix/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/posix/write_seam.h"

namespace c3ws::sys {
namespace {

constexpr std::string_view prefix = ".c3widescreen-";
constexpr int attempts = 100;

std::optional<std::uint64_t> randomNumber() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t done = 0;
    while (done < sizeof value) {
        const ssize_t n = ::getrandom(bytes + done, sizeof value - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return value;
}

// When a process started, in clock ticks since boot (field 22 of its stat),
// which tells a process from a later one that took over its number.
std::optional<std::uint64_t> startOf(long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    char text[1024];
    const ssize_t n = ::read(fd.get(), text, sizeof text - 1);
    if (n <= 0) return std::nullopt;
    const std::string_view stat(text, static_cast<std::size_t>(n));
    // The command name in parentheses may hold spaces and parentheses itself.
    std::size_t at = stat.rfind(')');
    if (at == std::string_view::npos) return std::nullopt;
    for (int field = 2; field < 22; ++field) {
        at = stat.find(' ', at + 1);
        if (at == std::string_view::npos) return std::nullopt;
    }
    std::uint64_t start = 0;
    const char* begin = stat.data() + at + 1;
    if (std::from_chars(begin, stat.data() + stat.size(), start).ec != std::errc{}) return std::nullopt;
    return start;
}

std::uint64_t ownStart() {
    static const std::uint64_t start = startOf(static_cast<long>(::getpid())).value_or(0);
    return start;
}

// The PID namespace this process's numbers belong to; 0 where /proc cannot tell.
std::uint64_t ownNamespace() {
    static const std::uint64_t space = [] {
        struct stat info {};
        return ::stat("/proc/self/ns/pid", &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
    }();
    return space;
}

struct Parsed {
    std::uint64_t space = 0;
    long pid = 0;
    std::uint64_t start = 0;
};

// The owner of a name of the pattern; nothing for any other name.
std::optional<Parsed> parseName(std::string_view name) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    Parsed parsed;
    const char* end = name.data() + name.size();
    auto [afterSpace, spaceError] = std::from_chars(name.data(), end, parsed.space);
    if (spaceError != std::errc{} || afterSpace == end || *afterSpace != '-') return std::nullopt;
    auto [afterPid, pidError] = std::from_chars(afterSpace + 1, end, parsed.pid);
    if (pidError != std::errc{} || parsed.pid <= 0 || afterPid == end || *afterPid != '-') return std::nullopt;
    auto [afterStart, startError] = std::from_chars(afterPid + 1, end, parsed.start);
    if (startError != std::errc{} || afterStart == end || *afterStart != '-') return std::nullopt;
    const std::string_view random(afterStart + 1, static_cast<std::size_t>(end - afterStart - 1));
    if (random.size() != 16 || random.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return std::nullopt;
    }
    return parsed;
}

// Gone for sure: the number is of this PID namespace, /proc answers for this
// process but not for that one, or that number now belongs to a process that
// started later.
bool processGone(const Parsed& owner) {
    if (ownStart() == 0 || ownNamespace() == 0) return false;  // no /proc to ask
    if (owner.space != ownNamespace()) return false;             // another namespace's number
    const std::optional<std::uint64_t> start = startOf(owner.pid);
    return !start || *start != owner.start;
}

int linkUnnamed(int fd, int folder, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int failure = errno;
    if (failure != ENOENT) return failure;
    // No /proc: the direct way, which needs privileges.
    return ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : failure;
}

}  // namespace

std::string freshTemporaryName() {
    const std::optional<std::uint64_t> random = randomNumber();
    if (!random) return {};
    char name[96];
    std::snprintf(name, sizeof name, "%.*s%llu-%ld-%llu-%016llx", static_cast<int>(prefix.size()), prefix.data(),
                  static_cast<unsigned long long>(ownNamespace()), static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(ownStart()), static_cast<unsigned long long>(*random));
    return name;
}

Temporary::~Temporary() { (void)remove(); }

int Temporary::remove() {
    if (name_.empty()) return 0;
    if (::unlinkat(folder_, name_.c_str(), 0) != 0 && errno != ENOENT) return errno;
    name_.clear();
    return 0;
}

int Temporary::create(mode_t mode) {
    // Read now rather than in the moment between naming the file and the rename.
    (void)ownStart();
    (void)ownNamespace();
#ifdef O_TMPFILE
    if (!seam::writeSeam().noUnnamedFiles) {
        fd_ = Descriptor(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (fd_.valid()) return 0;
        // Older kernels and some file systems (FUSE, network) have no unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
#endif
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string name = freshTemporaryName();
        if (name.empty()) return errno;
        fd_ = Descriptor(::openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd_.valid()) {
            name_ = std::move(name);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int Temporary::name() {
    if (named()) return 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string name = freshTemporaryName();
        if (name.empty()) return errno;
        const int failure = linkUnnamed(fd_.get(), folder_, name);
        if (failure == 0) {
            name_ = std::move(name);
            return 0;
        }
        if (failure != EEXIST) return failure;
    }
    return EEXIST;
}

int Temporary::linkAs(const std::string& target) {
    return linkUnnamed(fd_.get(), folder_, target);
}

int Temporary::moveAsNew(const std::string& target) {
#ifdef RENAME_NOREPLACE
    if (!seam::writeSeam().noRenameNoReplace) {
        if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) == 0) {
            name_.clear();
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS) return errno;
    }
#endif
    // link() never replaces either; the temporary name goes once the target has it.
    if (::linkat(folder_, name_.c_str(), folder_, target.c_str(), 0) != 0) return errno;
    ::unlinkat(folder_, name_.c_str(), 0);
    name_.clear();
    return 0;
}

int Temporary::moveOver(const std::string& target) {
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
    name_.clear();
    return 0;
}

void removeAbandonedTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<Parsed> owner = parseName(entry->d_name);
        if (!owner) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || !processGone(*owner)) continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

}  // namespace c3ws::sys
