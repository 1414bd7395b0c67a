#include "tests/system/other_users.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace c3ws::testing {
namespace {

constexpr const char* linkRule = "/proc/sys/fs/protected_symlinks";

bool unused(uid_t id) { return ::getpwuid(id) == nullptr && ::getgrgid(id) == nullptr; }

}  // namespace

std::optional<OtherUsers> otherUsers() {
    if (::geteuid() != 0) return std::nullopt;
    uid_t found[2];
    int count = 0;
    for (uid_t id = 61000; id < 62000 && count < 2; ++id) {
        if (unused(id)) found[count++] = id;
    }
    if (count < 2) return std::nullopt;
    return OtherUsers{found[0], found[1]};
}

int runAs(uid_t user, const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(255);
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
    on_ = now == "1";
}

KernelLinkRule::~KernelLinkRule() {
    if (!before_.empty()) std::ofstream(linkRule) << before_ << "\n";
}

}  // namespace c3ws::testing
