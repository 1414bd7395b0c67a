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

#include "platform/posix/file_owner.h"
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

constexpr std::size_t idLength = 32;  // 128 bits in lowercase hexadecimal

bool isId(std::string_view text) {
    return text.size() == idLength && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A 128-bit id from a small file of the system, its dashes left out; "" where
// there is none or it is malformed.
std::string idFrom(const char* path) {
    const Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return {};
    char text[64];
    const ssize_t n = ::read(fd.get(), text, sizeof text);
    if (n <= 0) return {};
    std::string id;
    for (const char c : std::string_view(text, static_cast<std::size_t>(n))) {
        if (c == '\n') break;
        if (c != '-') id += c;
    }
    return isId(id) ? id : std::string();
}

// This host, as every machine of a network share tells itself apart (systemd
// requires the id to be unique: a cloned system is given a new one).
const std::string& ownMachine() {
    static const std::string id = [] {
        std::string machine = idFrom("/etc/machine-id");
        return machine.empty() ? idFrom("/var/lib/dbus/machine-id") : machine;
    }();
    return id;
}

// This boot of this host's kernel: new at every boot, the same in every
// container it runs.
const std::string& ownBoot() {
    static const std::string id = idFrom("/proc/sys/kernel/random/boot_id");
    return id;
}

struct Parsed {
    std::string_view machine;
    std::string_view boot;
    std::uint64_t space = 0;
    long pid = 0;
    std::uint64_t start = 0;
};

// The fields of a name of the pattern, in order; nothing for any other name.
std::optional<Parsed> parseName(std::string_view name) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    std::string_view fields[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t dash = name.find('-');
        if ((dash == std::string_view::npos) != (i == 5)) return std::nullopt;
        fields[i] = name.substr(0, dash);
        if (dash != std::string_view::npos) name.remove_prefix(dash + 1);
    }
    const auto decimal = [](std::string_view text, auto& value) {
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, value);
        return error == std::errc{} && at == end;
    };
    Parsed parsed{fields[0], fields[1]};
    if (!decimal(fields[2], parsed.space) || !decimal(fields[3], parsed.pid) || parsed.pid <= 0 ||
        !decimal(fields[4], parsed.start)) {
        return std::nullopt;
    }
    for (const std::string_view id : {fields[0], fields[1]}) {
        if (id != "0" && !isId(id)) return std::nullopt;  // "0": the run could not tell
    }
    if (fields[5].size() != 16 || fields[5].find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return std::nullopt;
    }
    return parsed;
}

// Abandoned for sure: made on this host (another host's run cannot be asked,
// whatever its numbers mean here), and either in an earlier boot, whose
// processes are all gone, or in this boot by a process that is gone: one of
// this PID namespace that /proc answers for no longer, or whose number now
// belongs to a process that started later.
bool abandoned(const Parsed& owner) {
    if (ownMachine().empty() || owner.machine != ownMachine()) return false;
    if (ownBoot().empty() || !isId(owner.boot)) return false;
    if (owner.boot != ownBoot()) return true;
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
    const auto idOrZero = [](const std::string& id) { return id.empty() ? "0" : id.c_str(); };
    char name[192];
    std::snprintf(name, sizeof name, "%.*s%s-%s-%llu-%ld-%llu-%016llx", static_cast<int>(prefix.size()),
                  prefix.data(), idOrZero(ownMachine()), idOrZero(ownBoot()),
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
    (void)ownMachine();
    (void)ownBoot();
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
        if (!S_ISREG(info.st_mode) || whoOwns(info.st_uid) != OwnerIs::caller || !abandoned(*owner)) continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

}  // namespace c3ws::sys
