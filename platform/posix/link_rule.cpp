/*
 * Turns the owner class of a link's uid into the reason it is refused, or nothing when the owner
 * is the caller or root.
 */
#include "platform/posix/link_rule.h"

#include "platform/posix/file_owner.h"

namespace c3ws::sys {

std::optional<LinkRefusal> linkRefusal(const struct stat& link) {
    switch (whoOwns(link.st_uid)) {
        case OwnerIs::caller:
        case OwnerIs::root: return std::nullopt;
        case OwnerIs::other: return LinkRefusal::othersLink;
        case OwnerIs::unmapped: return LinkRefusal::unmappedOwner;
    }
    // A value outside the listed cases is refused as another's link.
    return LinkRefusal::othersLink;
}

}  // namespace c3ws::sys
