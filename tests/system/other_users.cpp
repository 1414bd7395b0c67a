/*
 * Finds three numbers unused as either a user or a group id, then runs work in a forked child that
 * drops to one of them, with no extra groups, one extra group, or inside a new user namespace. The
 * parent waits and returns the child's exit status, or -1 when fork, waitpid or a normal exit
 * fails. Without root, otherUsers returns nothing. KernelLinkRule sets protected_symlinks to 1 and
 * writes the earlier value back when destroyed.
 */
#include "tests/system/other_users.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace c3ws::testing {
namespace {

constexpr const char* linkRule = "/proc/sys/fs/protected_symlinks";

// A number must be free both as a user and as a group, since the child calls setgid with the same
// number.
bool unused(uid_t id) { return ::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr; }

}  // namespace

std::optional<OtherUsers> otherUsers() {
    if (::geteuid() != 0) return std::nullopt;
    uid_t found[3];
    int count = 0;
    // Scans 61000 to 61999 and stops at the third free number.
    for (uid_t id = 61000; id < 62000 && count < 3; ++id) {
        if (unused(id)) found[count++] = id;
    }
    if (count < 3) return std::nullopt;
    return OtherUsers{found[0], found[1], found[2]};
}

namespace {

int runWithGroups(uid_t user, const std::vector<gid_t>& groups, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // setgroups and setgid must run before setuid, because they need the root privileges that
        // setuid drops; exit status 255 marks a failed setup.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
            ::_exit(255);
        }
        ::_exit(work() & 0xff);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int runAs(uid_t user, const std::function<int()>& work) { return runWithGroups(user, {}, work); }

int runAsMember(uid_t user, gid_t group, const std::function<int()>& work) {
    return runWithGroups(user, {group}, work);
}

int runInNamespace(uid_t user, UserNamespace space, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(255);
        // A change of ids leaves the process undumpable, and its /proc files root's.
        if (::prctl(PR_SET_DUMPABLE, 1) != 0) ::_exit(255);
        // Exits with noNamespace when the kernel refuses to make the namespace.
        if (space != UserNamespace::same && ::unshare(CLONE_NEWUSER) != 0) ::_exit(noNamespace);
        if (space == UserNamespace::selfAsRoot) {
            // A process may map its own id without privileges.
            const std::string map = "0 " + std::to_string(user) + " 1\n";
            const int fd = ::open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC);
            const bool written = fd >= 0 && ::write(fd, map.data(), map.size()) == static_cast<ssize_t>(map.size());
            if (fd >= 0) ::close(fd);
            if (!written) ::_exit(noNamespace);
        }
        ::_exit(work() & 0xff);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

KernelLinkRule::KernelLinkRule() {
    std::ifstream(linkRule) >> before_;
    std::ofstream(linkRule) << "1\n";
    std::string now;
    std::ifstream(linkRule) >> now;
    // on_ is true only if reading the setting back gives "1".
    on_ = now == "1";
}

KernelLinkRule::~KernelLinkRule() {
    // If the first read failed, before_ is empty and nothing is restored.
    if (!before_.empty()) std::ofstream(linkRule) << before_ << "\n";
}

}  // namespace c3ws::testing
