// Who a file's owner is, as this process can tell. In a user namespace an id
// that has no mapping there reads as the overflow id (/proc/sys/kernel/
// overflowuid, 65534): the files of every unmapped user, root outside the
// namespace included, and the caller's own where the caller itself is unmapped
// (unshare -U without a map) all show that one number. So that number never
// stands for the caller, for root or for any one user, whatever geteuid() says.
#pragma once

#include <sys/types.h>

namespace c3ws::sys {

enum class OwnerIs {
    caller,    // the user who runs the program
    root,      // root of this user namespace
    other,     // another user of this namespace
    unmapped,  // a user with no id in this namespace: any user outside it
};

OwnerIs whoOwns(uid_t owner);

// Whether the overflow id is a real user here (the initial namespace maps
// every id, and there it is "nobody", whom many daemons share): then a file
// of that id is another user's, not an unmapped one's. Exposed for the tests.
bool overflowIdMapped();

}  // namespace c3ws::sys
