// c3.exe in the run directory: the file start-up looks for and every Read takes,
// whatever the working directory has become since.
#pragma once

#include <cstdint>
#include <string>

namespace c3ws::app {

std::string gameFilePath();

// The permission bits c3.exe had at the last Read. A new file saved from that
// build is made with them, so that it is no more readable than c3.exe itself.
std::uint32_t gameFilePermissions();
void rememberGameFilePermissions(std::uint32_t permissions);

}  // namespace c3ws::app
