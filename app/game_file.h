// c3.exe in the run directory: the file start-up looks for and every Read takes,
// whatever the working directory has become since.
#pragma once

#include <string>

namespace c3ws::app {

std::string gameFilePath();

}  // namespace c3ws::app
