// The rights a file written whole passes on. A replaced file passes its own to
// the file that takes its place: its owner and group where the writer may set
// them (the group alone where the owner cannot be kept), its mode, and its
// access ACL whole. A new file made from an input's content gets no more than
// the input allowed (SourceRights, read with the input): its mode under the
// umask or the folder's default ACL, as cp makes a copy, or the input's access
// ACL whole, as cp --preserve=mode carries it.
//
// Rights never grow, by any route. Group bits are meant for one group: where
// the new file's group is another (a setgid folder's, or the writer's own
// where the old group cannot be kept), that group, and every named entry of an
// ACL the folder gave, get no more than both the old group and all others had.
// Where an ACL cannot be carried over, a replaced file's group keeps only the
// owning group's own entry (never the mask's), and a new file only its owner's
// rights. New content inherits no privilege: no setuid or setgid bit and no
// other extended attribute is carried over (a file capability least of all).
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/system.h"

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

// What a new file made from a file's content may be given: read from that
// file, open or held (O_PATH) by fd, with its stat.
SourceRights sourceRightsOf(int fd, const struct stat& info);

// Gives a new file (open for writing, not yet named) no more than its source
// allowed. errno on failure, else 0.
int giveNewFileRights(int file, const SourceRights& source);

// The group bits a mode may carry for an ACL that could not be set: what the
// owning group's own entry allows within the mask. Exposed for the tests.
mode_t groupBitsOfAcl(const std::string& acl);

}  // namespace c3ws::sys
