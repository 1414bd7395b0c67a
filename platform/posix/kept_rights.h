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

class KeptRights {
public:
    // Reads them from the file about to be replaced, held by entry (an O_PATH
    // descriptor) with its stat. errno on failure, else 0.
    int readFrom(int entry, const struct stat& info);
    // Gives them to the new file (open for writing, not yet named or named only
    // for the rename). errno on failure, else 0.
    int passOn(int file) const;

private:
    struct stat info_ {};
    std::optional<std::string> acl_;  // the raw system.posix_acl_access value
};

// The group bits a mode may carry for an ACL that could not be set: what the
// owning group's own entry allows within the mask. Exposed for the tests.
mode_t groupBitsOfAcl(const std::string& acl);

}  // namespace c3ws::sys
