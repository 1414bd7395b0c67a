// The run directory as the Windows program sees it: the folder of its executable.
// The other file services are shared with the Qt backend (system_file_services.cpp).
#include <string>

#include "platform/services.h"
#include "platform/system.h"

namespace c3ws::ui {

std::string runDirectory() { return sys::executableDirectory(); }

}  // namespace c3ws::ui
