// Finds where a write goes by walking its path one name at a time, each name
// opened relative to the folder before it and never through a symbolic link by
// the kernel's own lookup. A link is read and followed here, on any part of the
// path the last one included, and only where the kernel's protected_symlinks
// rule would let this user follow it: so that another user cannot steer a write
// of root (or of anyone) through a link planted in /tmp, whether or not the
// machine enables that rule. What the walk checked is what the caller then
// uses: every later step is relative to the folder descriptor it hands back.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/posix/descriptor.h"
#include "platform/system.h"

namespace c3ws::sys {

struct WalkedTarget {
    FileError error = FileError::none;
    std::optional<RefusedLink> refusedLink;  // with FileError::unsafeLink

    Descriptor folder;     // the folder the target's name lies in
    std::string name;      // the target's name in it; never a symbolic link
    Descriptor entry;      // the target itself (O_PATH), when it exists
    struct stat info {};   // of entry, when it exists
    bool reachedThroughLink = false;  // the path's last name was a link
};

// The kernel's protected_symlinks rule: may this user follow the link, given
// the folder it lies in?
bool mayFollowLink(const struct stat& link, const struct stat& folder);

WalkedTarget walkToTarget(const std::string& path);

}  // namespace c3ws::sys
