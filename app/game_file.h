// c3.exe in the run directory: the file start-up looks for and every Read takes,
// whatever the working directory has become since.
#pragma once

#include <string>

#include "platform/services.h"

namespace c3ws::app {

std::string gameFilePath();

// The rights c3.exe had at the last Read. A new file saved from that build is
// made with them, so that it is no more readable than c3.exe itself.
const sys::SourceRights& gameFileRights();
void rememberGameFileRights(sys::SourceRights rights);

}  // namespace c3ws::app
