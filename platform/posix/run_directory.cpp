/*
 * Works out the folder the program was started from, as the shell found it. A program name with a
 * slash gives that name's folder joined to the working directory. A bare name found on the search
 * path gives the working directory, and anything else gives the executable's folder.
 * settleRunDirectory gathers these facts once and stores the answer, and settledRunDirectory
 * returns it.
 */
#include "platform/posix/run_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/system.h"

namespace c3ws::sys {
namespace {

// Joins and tidies lexically: "." and ".." are resolved as the shell's `cd`
// does, without asking the file system, so a link in the path stays a link.
std::string absoluteFolder(std::string_view workingDirectory, std::string_view folder) {
    std::filesystem::path path(folder);
    if (path.is_relative()) path = std::filesystem::path(workingDirectory) / path;
    // For example, working directory "/home/a" and folder "../b/./c/" give "/home/b/c/" from
    // lexically_normal, and the loop below strips that to "/home/b/c"; a lone "/" is kept.
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool foundOnSearchPath(std::string_view name, std::string_view searchPath,
                       const std::function<bool(const std::string&)>& isProgram) {
    std::size_t start = 0;
    while (true) {
        // With no further colon, end is npos and substr takes the rest, so the last entry is tried
        // too; an empty search path is one empty entry, the current folder.
        const std::size_t end = searchPath.find(':', start);
        std::string_view folder = searchPath.substr(start, end - start);
        // An empty entry stands for the current folder, as the shell reads it.
        if (folder.empty()) folder = ".";
        std::string candidate;
        candidate.reserve(folder.size() + 1 + name.size());
        candidate.append(folder).append("/").append(name);
        // The first candidate that isProgram accepts ends the search; with isExecutableFile, a
        // relative candidate is looked up from the process's current folder.
        if (isProgram(candidate)) return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // Only a regular file this process may execute counts; stat follows links, so a link to such a
    // file counts as well.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string workingDirectoryNow() {
    std::string buffer(4096, '\0');
    // A path longer than 4096 bytes, or one getcwd cannot report, gives an empty string, which
    // settleRunDirectory treats as having no working directory.
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
    // getcwd ends the path with a zero byte; the buffer is cut at the first one.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

std::optional<std::string>& settled() {
    static std::optional<std::string> folder;
    return folder;
}

}  // namespace

std::string runDirectoryFor(const StartFacts& facts,
                            const std::function<bool(const std::string&)>& isProgram) {
    const std::string_view name = facts.programName;
    if (name.find('/') != std::string_view::npos) {
        return absoluteFolder(facts.workingDirectory, folderOf(std::string(name)));
    }
    if (!name.empty() && foundOnSearchPath(name, facts.searchPath, isProgram)) {
        // The result is the working directory itself, not the search path folder in which the name
        // was found.
        return absoluteFolder(facts.workingDirectory, ".");
    }
    return std::string(facts.executableDirectory);
}

void settleRunDirectory(const char* programName) {
    const std::string workingDirectory = workingDirectoryNow();
    const std::string executableFolder = executableDirectory();
    const char* searchPath = std::getenv("PATH");
    // Without a working directory no relative name can be resolved, so the executable's folder is
    // stored.
    if (workingDirectory.empty()) {
        settled() = executableFolder;
        return;
    }
    settled() = runDirectoryFor({.programName = programName ? programName : "",
                                 .workingDirectory = workingDirectory,
                                 .searchPath = searchPath ? searchPath : "",
                                 .executableDirectory = executableFolder},
                                isExecutableFile);
}

// Before settleRunDirectory has run, the executable's folder is asked for on every call.
std::string settledRunDirectory() { return settled() ? *settled() : executableDirectory(); }

}  // namespace c3ws::sys
