// What a replaced file passes on to the file that takes its place: its owner
// and group where the writer may set them (the group alone where the owner
// cannot be kept), its mode, and its access ACL whole. Rights never grow: where
// the ACL cannot be carried over the group's bits come from the owning group's
// own entry, never from the ACL's mask. New content inherits no privilege: no
// setuid or setgid bit and no other extended attribute is carried over (a file
// capability least of all); the new file has what its folder gives.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace c3ws::sys {

struct AccessRights {
    struct stat info {};
    std::optional<std::string> acl;  // the raw system.posix_acl_access value
};

// The rights of the file held by entry (an O_PATH descriptor) with its stat.
// errno on failure, else 0.
int readAccessRights(int entry, const struct stat& info, AccessRights& rights);

// Gives the new file (open for writing, not yet named or named only for the
// rename) the rights it takes over. errno on failure, else 0.
int passOnAccessRights(int file, const AccessRights& rights);

// The group bits a mode may carry for an ACL that could not be set: what the
// owning group's own entry allows within the mask. Exposed for the tests.
mode_t groupBitsOfAcl(const std::string& acl);

}  // namespace c3ws::sys
