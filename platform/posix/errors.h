// The file layer's words for what the system reports: an errno value, or a
// directory entry that is not a regular file.
#pragma once

#include <sys/types.h>

#include "platform/system.h"

namespace c3ws::sys {

FileError errorFrom(int code);

// What a directory entry is, when it is not a regular file; none for one that is.
FileError kindOf(mode_t mode);

}  // namespace c3ws::sys
