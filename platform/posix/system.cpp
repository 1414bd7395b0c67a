// The operating-system layer on Linux and other POSIX systems: what is left
// beside the file layer's own files (read_whole_file.cpp, write_target.cpp).
#include "platform/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace c3ws::sys {

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return folderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

bool setWorkingDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

char pathSeparator() { return '/'; }

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

std::optional<std::int32_t> hexTextToInt(std::string_view) { return std::nullopt; }

}  // namespace c3ws::sys
