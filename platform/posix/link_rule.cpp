#include "platform/posix/link_rule.h"

#include <unistd.h>

namespace c3ws::sys {

bool mayFollowLink(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

}  // namespace c3ws::sys
