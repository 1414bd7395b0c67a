#include "platform/win32/system/path_form.h"

#include "platform/win32/system/path_text.h"

namespace c3ws::sys {
namespace {

// The longest name one folder takes (NTFS, FAT's long names, Wine's hosts).
constexpr std::size_t longestName = 255;

PathForm failed(FileError error) {
    PathForm form;
    form.error = error;
    return form;
}

}  // namespace

PathForm formOf(FileNamespace& files, const std::wstring& path) {
    if (path.empty()) return failed(FileError::notFound);
    FullPath full = files.fullPath(path);
    if (full.full.empty()) return failed(FileError::nameTooLong);  // longer than any path the system takes
    const std::wstring& text = full.full;
    if (startsWithFolded(text, L"\\\\.\\pipe\\") || startsWithFolded(text, L"\\\\?\\pipe\\")) {
        return failed(FileError::isPipe);
    }
    Root root;
    if (!rootOf(text, root)) {
        // "\\.\NUL", "\\.\COM1", "\\.\C:" (a whole volume), and what the system
        // turns reserved names such as "NUL" and "com1.txt" into.
        const bool device = startsWithFolded(text, L"\\\\.\\") || startsWithFolded(text, L"\\\\?\\");
        return failed(device ? FileError::isDevice : FileError::notFound);
    }
    const std::wstring_view rest = std::wstring_view(text).substr(root.length);
    // After the drive, a colon names a stream of a file ("c3.exe:x",
    // "c3.exe::$DATA"), which would be read or written in place of the file.
    if (rest.find(L':') != std::wstring_view::npos) return failed(FileError::namesStream);

    PathForm form;
    form.names = namesOf(rest, !startsWithFolded(text, L"\\\\?\\"));
    form.folderOnly = !rest.empty() && isSeparator(rest.back());
    for (const std::wstring& name : form.names) {
        if (name.size() > longestName) return failed(FileError::nameTooLong);
    }
    const std::wstring& currentFolder = full.currentFolder;
    Root currentRoot;
    if (!isAbsolute(path) && full.current.valid() && !currentFolder.empty() && isSeparator(currentFolder.back()) &&
        startsWithFolded(text, currentFolder) && rootOf(currentFolder, currentRoot) &&
        currentRoot.native == root.native) {
        form.toCurrent = namesOf(std::wstring_view(currentFolder).substr(currentRoot.length), true).size();
        form.current = std::move(full.current);
    }
    Opened opened = files.openRoot(root.native);
    if (opened.outcome != Opening::opened) {
        return failed(opened.outcome == Opening::missing ? FileError::notFound : opened.error);
    }
    form.start = std::move(opened.held);
    form.shown = root.shown;
    form.share = root.share;
    return form;
}

}  // namespace c3ws::sys
