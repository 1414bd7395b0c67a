/*
 * Tells whether a descriptor lies on one of a fixed list of kernel file systems, matched by the
 * f_type that fstatfs reports, and whether a folder belongs to the system's device folder. The
 * /dev facts come from a single stat of /dev and of / on first use and are kept for the life of
 * the process. systemFolder tries the file system list first and only then compares against those
 * facts.
 */
#include "platform/posix/kernel_files.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <optional>

namespace c3ws::sys {
namespace {

// Not in every version of linux/magic.h.
constexpr unsigned long configfsMagic = 0x62656570;
constexpr unsigned long mqueueMagic = 0x19800202;

constexpr std::array<unsigned long, 15> kernelFileSystems = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,      DEBUGFS_MAGIC,       TRACEFS_MAGIC,    SECURITYFS_MAGIC,
    SELINUX_MAGIC,    SMACK_MAGIC,      CGROUP_SUPER_MAGIC,  CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,
    BINFMTFS_MAGIC,   DEVPTS_SUPER_MAGIC, NSFS_MAGIC,        configfsMagic,    mqueueMagic,
};

struct DevFolder {
    dev_t device = 0;
    ino_t inode = 0;
    bool ownMount = false;  // /dev is a file system of its own (devtmpfs)
};

// /dev as this process sees it, looked at once; nothing where there is none.
const std::optional<DevFolder>& devFolder() {
    static const std::optional<DevFolder> dev = []() -> std::optional<DevFolder> {
        struct stat folder {}, root {};
        // A failed stat, or a /dev that is not a folder, leaves nothing, and systemFolder then
        // answers false for any folder not on a listed file system.
        if (::stat("/dev", &folder) != 0 || !S_ISDIR(folder.st_mode) || ::stat("/", &root) != 0) return std::nullopt;
        // ownMount is true when /dev's device differs from the root's, as with a devtmpfs mount;
        // otherwise /dev is a plain folder of the root file system.
        return DevFolder{folder.st_dev, folder.st_ino, folder.st_dev != root.st_dev};
    }();
    return dev;
}

}  // namespace

bool onKernelFileSystem(int fd) {
    struct statfs info {};
    // A descriptor that fstatfs cannot examine is treated as not kernel-made.
    if (::fstatfs(fd, &info) != 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(kernelFileSystems.begin(), kernelFileSystems.end(), type) != kernelFileSystems.end();
}

bool systemFolder(int folder) {
    if (onKernelFileSystem(folder)) return true;
    const std::optional<DevFolder>& dev = devFolder();
    struct stat info {};
    if (!dev || ::fstat(folder, &info) != 0) return false;
    // When /dev has its own mount, every folder on that device counts, subfolders included;
    // otherwise only /dev itself matches, by device and inode.
    if (dev->ownMount) return info.st_dev == dev->device;
    return info.st_dev == dev->device && info.st_ino == dev->inode;
}

}  // namespace c3ws::sys
