// The folder a read found its file in, held by its handle (system.h).
#pragma once

#include <string>

#include "platform/system.h"
#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys {

class HeldFolder {
public:
    Held folder;
    std::wstring shown;  // as the walk reached it: "" or ending in a separator
};

}  // namespace c3ws::sys
