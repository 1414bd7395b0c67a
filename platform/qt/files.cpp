// The run directory as the Linux program sees it: where it was started, as
// platform/posix/run_directory.h settles it. The other file services are shared
// with the Win32 backend (system_file_services.cpp). Nothing here needs Qt.
#include "platform/posix/run_directory.h"
#include "platform/services.h"

namespace c3ws::ui {

std::string runDirectory() { return sys::settledRunDirectory(); }

}  // namespace c3ws::ui
