#include "platform/win32/system/path_walk.h"

#include <winioctl.h>

#include <deque>
#include <vector>

#include "platform/win32/system/nt_file.h"
#include "platform/win32/system/link_rule.h"
#include "platform/win32/system/path_form.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::sys {
namespace {

constexpr ULONG shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD nameSurrogate = 0x20000000;  // the tag of a link: its data names another file
constexpr DWORD tagMountPoint = 0xA0000003;  // a junction or a volume's mount point
constexpr DWORD tagSymbolicLink = 0xA000000C;
constexpr ULONG relativeLink = 1;  // SYMLINK_FLAG_RELATIVE
// As many links as the system itself follows on one path; more are a loop.
constexpr int mostLinks = 63;

// A folder the walk has reached, and how the user is shown it.
struct Place {
    Handle handle;
    std::wstring shown;
    std::wstring hostPath;  // under Wine: where the system places it
};

// What a link's data says: where it leads, as the system reads it and as it is shown.
struct LinkText {
    std::wstring target;
    std::wstring shown;
    bool relative = false;
};

bool readLink(HANDLE link, DWORD tag, LinkText& text) {
    std::vector<unsigned char> buffer(16 * 1024);
    DWORD got = 0;
    if (!DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(), static_cast<DWORD>(buffer.size()),
                         &got, nullptr) || got < 8) {
        return false;
    }
    // The reparse data: a tag, a length, then for these two tags the offsets and
    // lengths of the two names, a symbolic link's flags, and the names.
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(buffer[at] | (buffer[at + 1] << 8));
    };
    std::size_t names = 16;
    if (tag == tagSymbolicLink) {
        names = 20;
        text.relative = (buffer[16] & relativeLink) != 0;
    }
    const auto name = [&](std::size_t offset, std::size_t length) {
        if (names + offset + length > got) return std::wstring();
        const auto* start = reinterpret_cast<const wchar_t*>(buffer.data() + names + offset);
        return std::wstring(start, length / sizeof(wchar_t));
    };
    text.target = name(word(8), word(10));
    text.shown = name(word(12), word(14));
    if (text.shown.empty()) {
        text.shown = text.target;
        if (startsWithFolded(text.shown, L"\\??\\UNC\\")) text.shown = L"\\" + text.shown.substr(7);
        else if (startsWithFolded(text.shown, L"\\??\\")) text.shown = text.shown.substr(4);
    }
    return !text.target.empty();
}

bool sameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// A folder's path without the separator a root keeps ("C:\" stays).
std::wstring withoutSeparator(std::wstring path) {
    while (path.size() > 3 && isSeparator(path.back())) path.pop_back();
    return path;
}

class Walk {
public:
    explicit Walk(WalkFor purpose) : purpose_(purpose) {}

    Walked run(const std::wstring& path, int depth);
    Walked runFrom(Handle start, std::wstring shown, std::vector<std::wstring> names, bool folderOnly, int depth);

private:
    Walked failed(FileError error) {
        Walked walked;
        walked.error = error;
        return walked;
    }
    Walked refused(const std::wstring& link, const std::wstring& pointsTo, const std::wstring& owner);
    void enter(Handle handle, std::wstring shown);
    bool startOver(const std::wstring& native, std::wstring shown);
    FileError splice(const LinkText& text);
    Walked ended(Handle entry, const std::wstring& name);

    WalkFor purpose_;
    std::vector<Place> places_;
    std::deque<std::wstring> pending_;
    bool folderOnly_ = false;
    bool throughLink_ = false;
    int links_ = 0;
};

void Walk::enter(Handle handle, std::wstring shown) {
    Place place{std::move(handle), std::move(shown), {}};
    if (nt::underWine()) place.hostPath = withoutSeparator(nt::pathOf(place.handle.get()));
    places_.push_back(std::move(place));
}

Walked Walk::refused(const std::wstring& link, const std::wstring& pointsTo, const std::wstring& owner) {
    Walked walked = failed(FileError::unsafeLink);
    walked.refusedLink = RefusedLink{win32::narrow(link), win32::narrow(pointsTo), owner.empty() ? "" : accountName(owner)};
    return walked;
}

bool Walk::startOver(const std::wstring& native, std::wstring shown) {
    Handle root;
    if (!NT_SUCCESS(nt::openNative(native, FILE_READ_ATTRIBUTES, shareAll, FILE_DIRECTORY_FILE, root))) return false;
    places_.clear();
    enter(std::move(root), std::move(shown));
    return true;
}

// Puts the link's target in its place on the path: the names it gives come
// before the names still to walk, from its root or from the link's folder.
FileError Walk::splice(const LinkText& text) {
    std::vector<std::wstring> names;
    if (!text.relative) {
        Root root;
        if (!rootOf(text.target, root)) return FileError::other;
        if (!startOver(root.native, root.shown)) return FileError::notFound;
        names = namesOf(std::wstring_view(text.target).substr(root.length), false);
    } else {
        for (std::wstring& name : namesOf(text.target, false)) {
            if (name == L".") continue;
            if (name != L"..") {
                names.push_back(std::move(name));
            } else if (!names.empty()) {
                names.pop_back();
            } else if (places_.size() > 1) {
                places_.pop_back();
            } else if (!places_.front().shown.empty()) {
                continue;  // the root's parent is the root
            } else {
                // Above the current folder: where its full path leads, as Windows reads "..".
                Root root;
                const std::wstring current = withoutSeparator(nt::pathOf(places_.front().handle.get()));
                if (current.empty() || !rootOf(current, root) || !startOver(root.native, root.shown)) {
                    return FileError::other;
                }
                std::vector<std::wstring> parents = namesOf(std::wstring_view(current).substr(root.length), false);
                if (!parents.empty()) parents.pop_back();
                names.insert(names.begin(), parents.begin(), parents.end());
            }
        }
    }
    pending_.insert(pending_.begin(), names.begin(), names.end());
    throughLink_ = true;
    return FileError::none;
}

Walked Walk::ended(Handle entry, const std::wstring& name) {
    Walked walked;
    Place& folder = places_.back();
    walked.shown = joined(folder.shown, name);
    walked.folderShown = folder.shown.empty() || isSeparator(folder.shown.back()) ? folder.shown : folder.shown + L"\\";
    walked.name = name;
    walked.entry = std::move(entry);
    walked.throughLink = throughLink_;
    if (purpose_ == WalkFor::reading) {
        walked.folder = std::move(folder.handle);
    } else {
        // No delete sharing: while this handle is open, nobody renames, removes
        // or replaces the folder.
        const NTSTATUS status = nt::open(folder.handle.get(), L"",
                                         FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, FILE_DIRECTORY_FILE,
                                         walked.folder);
        if (!NT_SUCCESS(status)) return failed(nt::errorOf(status));
    }
    return walked;
}

Walked Walk::run(const std::wstring& path, int depth) {
    PathForm form = formOf(path);
    if (form.error != FileError::none) return failed(form.error);
    return runFrom(std::move(form.start), form.shown, std::move(form.names), form.folderOnly, depth);
}

Walked Walk::runFrom(Handle start, std::wstring shown, std::vector<std::wstring> names, bool folderOnly, int depth) {
    enter(std::move(start), std::move(shown));
    pending_.assign(names.begin(), names.end());
    folderOnly_ = folderOnly;
    if (pending_.empty()) return failed(FileError::isFolder);

    while (!pending_.empty()) {
        const std::wstring name = pending_.front();
        pending_.pop_front();
        const bool last = pending_.empty() && !folderOnly_;
        Place& folder = places_.back();
        const std::wstring shown = joined(folder.shown, name);

        ACCESS_MASK access = FILE_READ_ATTRIBUTES | READ_CONTROL;
        ULONG share = shareAll, options = FILE_OPEN_REPARSE_POINT;
        if (last && purpose_ == WalkFor::reading) {
            // Share mode read only: a program that is writing the file keeps us
            // out, and nobody can start writing it while we read.
            access = GENERIC_READ;
            share = FILE_SHARE_READ;
            options |= FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY;
        }
        Handle opened;
        NTSTATUS status = nt::open(folder.handle.get(), name, access, share, FILE_OPEN, options, opened);
        if (status == nt::statusAccessDenied && access != GENERIC_READ) {
            // Its owner and rights stay unknown, which refuses it where it is a link.
            access = FILE_READ_ATTRIBUTES;
            status = nt::open(folder.handle.get(), name, access, share, FILE_OPEN, options, opened);
        }
        if (!NT_SUCCESS(status)) {
            const bool missing = status == nt::statusNameNotFound || status == nt::statusNoSuchFile;
            if (last && purpose_ == WalkFor::writing && missing) return ended(Handle(), name);
            return failed(nt::errorOf(status));
        }
        DWORD attributes = 0, tag = 0;
        if (!nt::attributesOf(opened.get(), attributes, tag)) return failed(FileError::other);

        bool link = (tag & nameSurrogate) != 0;
        std::wstring hostPath;
        if (!link && nt::underWine() && !folder.hostPath.empty()) {
            hostPath = withoutSeparator(nt::pathOf(opened.get()));
            link = !hostPath.empty() && !sameText(hostPath, joined(folder.hostPath, name));
        }
        if (link) {
            if (++links_ > mostLinks) return failed(FileError::linkLoop);
            const std::wstring owner = ownerOf(opened.get(), shown);
            LinkText text;
            if (tag != 0) {
                if ((tag != tagMountPoint && tag != tagSymbolicLink) || !readLink(opened.get(), tag, text)) {
                    return failed(FileError::other);  // a kind of link the system itself does not follow here
                }
            } else {
                text.shown = hostPath;
            }
            if (!mayFollow(owner)) return refused(shown, text.shown, owner);
            if (tag != 0) {
                if (const FileError error = splice(text); error != FileError::none) return failed(error);
                continue;
            }
            // Wine has followed it already: the handle is what it leads to.
            throughLink_ = true;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                if (last) return failed(FileError::isFolder);
                enter(std::move(opened), hostPath);
                continue;
            }
            if (!last) return failed(FileError::notFound);
            if (purpose_ == WalkFor::reading) {
                Walked walked;
                walked.entry = std::move(opened);
                walked.shown = hostPath;
                walked.throughLink = true;
                return walked;
            }
            // A write needs the folder of the file it leads to: found by its
            // path, and taken only if the walk there ends on this very file.
            if (depth > 0) return failed(FileError::linkLoop);
            Walked there = Walk(purpose_).run(hostPath, depth + 1);
            nt::Identity reached, found;
            DWORD ignored = 0;
            if (there.error != FileError::none) return there;
            if (!there.entry.valid() || !nt::identityOf(opened.get(), reached, ignored) ||
                !nt::identityOf(there.entry.get(), found, ignored) || !(reached == found)) {
                return failed(FileError::targetChanged);
            }
            there.throughLink = true;
            return there;
        }
        if (tag != 0) {
            // A reparse point that is no link (a cloud file, a deduplicated or
            // compressed one): opened as the system opens it, and only if that is
            // the very file the name held.
            Handle plain;
            status = nt::open(folder.handle.get(), name, access, share, FILE_OPEN, options & ~FILE_OPEN_REPARSE_POINT,
                              plain);
            nt::Identity before, after;
            DWORD ignored = 0;
            if (!NT_SUCCESS(status)) return failed(nt::errorOf(status));
            if (!nt::identityOf(opened.get(), before, ignored) || !nt::identityOf(plain.get(), after, ignored) ||
                !(before == after)) {
                return failed(FileError::targetChanged);
            }
            opened = std::move(plain);
        }
        if (last) return ended(std::move(opened), name);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return failed(FileError::notFound);
        enter(std::move(opened), shown);
    }
    return failed(FileError::isFolder);
}

}  // namespace

Walked walkPath(const std::wstring& path, WalkFor purpose) { return Walk(purpose).run(path, 0); }

Walked walkPathFrom(HANDLE start, const std::wstring& shown, const std::wstring& name, WalkFor purpose) {
    Handle again;
    const NTSTATUS status = nt::open(start, L"", FILE_READ_ATTRIBUTES | READ_CONTROL, shareAll, FILE_OPEN,
                                     FILE_DIRECTORY_FILE, again);
    if (!NT_SUCCESS(status)) {
        Walked walked;
        walked.error = nt::errorOf(status);
        return walked;
    }
    return Walk(purpose).runFrom(std::move(again), shown, namesOf(name, true), false, 0);
}

}  // namespace c3ws::sys
