// Whose links are followed. Anyone may make a symbolic link in a folder they
// may write; a program that followed it would read or replace whatever it
// leads to with the rights of the user who runs it. A link is followed only
// when it belongs to that user or to root, whatever the machine's
// protected_symlinks setting: who could have put it there decides, not where
// it lies. An owner this user namespace cannot name (file_owner.h) is neither.
#pragma once

#include <sys/stat.h>

#include <optional>

#include "platform/system.h"

namespace c3ws::sys {

// Why this user may not follow a link of that owner; nothing where it may.
std::optional<LinkRefusal> linkRefusal(const struct stat& link);

}  // namespace c3ws::sys
