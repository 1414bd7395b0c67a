// Other users of the same machine, for the tests of what they can do to a
// write: fresh user ids that no account uses, work done as one of them in a
// child process, and the kernel's own rule on links switched on for a while.
// Everything here needs root; without it the tests say so and skip.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace c3ws::testing {

// Who owns or does something in a case of a test's table.
enum class Who { root, attacker, victim };

struct OtherUsers {
    uid_t attacker;  // plants links and swaps folders
    uid_t victim;    // an ordinary user whose files must stay theirs
    gid_t shared;    // a group that neither has as its own (a "games" group)

    uid_t uidOf(Who who) const { return who == Who::root ? 0 : who == Who::attacker ? attacker : victim; }
};

// Two user ids that no account of this machine has (group ids of the same
// numbers) and a third number for a shared group; nothing without root.
std::optional<OtherUsers> otherUsers();

// Runs the work in a child process as the user (and the group of the same
// number), and gives back what the work returned; -1 if the child failed.
int runAs(uid_t user, const std::function<int()>& work);

// The same, with one more group the user is a member of (a shared "games" group).
int runAsMember(uid_t user, gid_t group, const std::function<int()>& work);

// The user namespace a child acts in: this one, a new one with no map (unshare
// -U: every id, the child's own included, reads as the overflow id), or a new
// one that maps only the child's own id, to root (unshare -r).
enum class UserNamespace { same, unmapped, selfAsRoot };

// What runInNamespace gives back when the kernel makes no such namespace.
inline constexpr int noNamespace = 254;

// Runs the work in a child process as the user, in a user namespace of that
// kind, and gives back what the work returned; -1 if the child failed.
int runInNamespace(uid_t user, UserNamespace space, const std::function<int()>& work);

// Switches fs.protected_symlinks on and puts the old value back at the end:
// the tests compare the program's rule with the kernel's.
class KernelLinkRule {
public:
    KernelLinkRule();
    ~KernelLinkRule();
    KernelLinkRule(const KernelLinkRule&) = delete;
    KernelLinkRule& operator=(const KernelLinkRule&) = delete;
    bool on() const { return on_; }

private:
    std::string before_;
    bool on_ = false;
};

}  // namespace c3ws::testing
