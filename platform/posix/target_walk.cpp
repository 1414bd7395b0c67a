/*
 * Walks a path with a queue of names still to visit and one folder descriptor, opening each name
 * relative to that folder without the kernel following any link. A link's text is read and its
 * names are put ahead of the rest, so the walk goes on inside it, and an absolute link restarts at
 * the root. The last name ends the walk whether it exists or not, and the folder is handed back
 * reopened for reading where that works.
 */
#include "platform/posix/target_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/posix/errors.h"
#include "platform/posix/user_name.h"

namespace c3ws::sys {
namespace {

// As many links as the kernel follows in one lookup before it gives up with ELOOP.
constexpr int mostLinks = 40;

// Splits on every slash and keeps empty names: "a//b/" gives "a", "", "b", "", so a trailing empty
// name marks a folder, and a leading slash gives an empty first name that the walk skips.
void pushFront(std::deque<std::string>& pending, const std::string& path) {
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        names.emplace_back(path, start, end - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    pending.insert(pending.begin(), names.begin(), names.end());
}

// Starts one byte above the size fstat reported. A result that fills the buffer may be cut short,
// so the buffer doubles and the read is tried again.
std::optional<std::string> linkText(int link, std::size_t size) {
    std::string text(size + 1, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);  // the link grew since it was looked at
    }
}

Descriptor openRoot() { return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

WalkedTarget failed(FileError error) {
    WalkedTarget walked;
    walked.error = error;
    return walked;
}

// The folder, readable where this user may list it, so that it can be flushed
// and its own leftovers found; else as it was reached.
Descriptor forUse(Descriptor folder) {
    Descriptor readable(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.valid() ? std::move(readable) : std::move(folder);
}

}  // namespace

// The effective user's own links are always followed. Another user's link is followed only outside
// a folder that is both sticky and world-writable, or where that folder's owner owns the link.
bool mayFollowLink(const struct stat& link, const struct stat& folder) {
    if (link.st_uid == ::geteuid()) return true;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & shared) != shared) return true;
    return folder.st_uid == link.st_uid;
}

WalkedTarget walkToTarget(const std::string& path) {
    if (path.empty()) return failed(FileError::notFound);

    std::deque<std::string> pending;
    pushFront(pending, path);
    // A relative path starts at the working directory and an absolute one at the root.
    Descriptor folder = path.front() == '/' ? openRoot() : Descriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return failed(errorFrom(errno));
    // The folders walked so far, as the user would write them: for messages only.
    std::string walked = path.front() == '/' ? "/" : "";
    int links = 0;
    bool lastWasLink = false;

    while (!pending.empty()) {
        std::string name = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        // Empty names come from doubled or trailing slashes. ".." is opened from the folder
        // actually reached, which after a link is the link's target folder, not the folder the
        // text suggests.
        if (name.empty() || name == "." || name == "..") {
            if (name == "..") {
                Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!up.valid()) return failed(errorFrom(errno));
                folder = std::move(up);
                walked += "../";
            }
            // "dir/", "dir/." and "dir/.." name a folder, never a file in it.
            if (last) return failed(FileError::isFolder);
            continue;
        }

        // With O_PATH, O_NOFOLLOW opens a link itself instead of failing, so fstat below can tell
        // it is a link.
        Descriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            // Only a missing last name is a target still to be made; a missing folder on the way
            // fails.
            if (last && errno == ENOENT) {
                WalkedTarget target;
                target.folder = forUse(std::move(folder));
                target.name = std::move(name);
                target.reachedThroughLink = lastWasLink;
                return target;
            }
            return failed(errorFrom(errno));
        }
        struct stat info {};
        if (::fstat(entry.get(), &info) != 0) return failed(errorFrom(errno));

        if (S_ISLNK(info.st_mode)) {
            struct stat folderInfo {};
            if (::fstat(folder.get(), &folderInfo) != 0) return failed(errorFrom(errno));
            const std::optional<std::string> text = linkText(entry.get(), static_cast<std::size_t>(info.st_size));
            if (!text) return failed(errorFrom(errno));
            if (!mayFollowLink(info, folderInfo)) {
                WalkedTarget refused = failed(FileError::unsafeLink);
                refused.refusedLink = RefusedLink{walked + name, *text, userName(info.st_uid)};
                return refused;
            }
            // Counted over the whole walk, so the 41st link followed fails with linkLoop.
            if (++links > mostLinks) return failed(FileError::linkLoop);
            if (text->empty()) return failed(FileError::notFound);
            // The link's names are walked before the ones that came after it in the path.
            pushFront(pending, *text);
            if (text->front() == '/') {
                folder = openRoot();
                if (!folder.valid()) return failed(errorFrom(errno));
                walked.assign(1, '/');
            }
            // Stays set while the link's own names are walked, so a link that was the path's last
            // name is remembered even though the name finally returned is never a link.
            if (last) lastWasLink = true;
            continue;
        }

        if (last) {
            WalkedTarget target;
            target.folder = forUse(std::move(folder));
            target.name = std::move(name);
            target.entry = std::move(entry);
            target.info = info;
            target.reachedThroughLink = lastWasLink;
            return target;
        }
        // A file that is not a folder in the middle of the path counts as not found.
        if (!S_ISDIR(info.st_mode)) return failed(FileError::notFound);
        folder = std::move(entry);
        walked += name + "/";
    }
    return failed(FileError::notFound);  // not reached: the last name returns above
}

}  // namespace c3ws::sys
