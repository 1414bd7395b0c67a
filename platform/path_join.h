// A folder and a name joined into one path with exactly one separator between
// them, on every system: a folder that is a root ("/", "Q:\") already ends in
// one, and a second would give "//name" or "Q:\\name". Neutral code over the
// system's own separator (system.h); nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>

#include "platform/system.h"

namespace c3ws::sys {

// '/' separates on every system we run on, so a folder ending in it takes no
// second one; the system's own separator counts too ('\' on Windows). An empty
// folder gives the name alone.
inline std::string joinPath(std::string_view folder, std::string_view name, char separator) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != separator) path += separator;
    path += name;
    return path;
}

inline std::string joinPath(std::string_view folder, std::string_view name) {
    return joinPath(folder, name, pathSeparator());
}

}  // namespace c3ws::sys
