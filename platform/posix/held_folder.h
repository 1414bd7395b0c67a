// The folder a read found its file in, held by its descriptor (system.h).
#pragma once

#include <string>

#include "platform/posix/descriptor.h"
#include "platform/system.h"

namespace c3ws::sys {

class HeldFolder {
public:
    Descriptor folder;
    std::string shown;  // as the walk reached it: "" or ending in '/'
};

}  // namespace c3ws::sys
