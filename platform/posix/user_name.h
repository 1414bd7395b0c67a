// A user as refusals name them: the account's name, or the number where no
// account has it (a file from another machine, a container's user).
#pragma once

#include <sys/types.h>

#include <string>

namespace c3ws::sys {

std::string userName(uid_t uid);

}  // namespace c3ws::sys
