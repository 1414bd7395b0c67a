#include "platform/posix/path_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/posix/errors.h"
#include "platform/posix/link_rule.h"
#include "platform/posix/user_name.h"

namespace c3ws::sys {
namespace {

// As many links as the kernel follows in one lookup before it gives up with ELOOP.
constexpr int mostLinks = 40;

// A link of /proc whose text is being walked, and the file it stands for.
struct StandsFor {
    struct stat file {};
    RefusedLink link;
};

// One step of the walk: a name, or the point where a /proc link's text ends
// and must have led to the file that link stands for.
struct Step {
    std::string name;
    std::optional<StandsFor> check;
};

class Pending {
public:
    // The names of path, then the check if any, ahead of what is pending.
    void pushFront(const std::string& path, std::optional<StandsFor> check = std::nullopt) {
        std::deque<Step> steps;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::size_t end = slash == std::string::npos ? path.size() : slash;
            steps.push_back({path.substr(start, end - start), std::nullopt});
            ++names_;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (check) steps.push_back({{}, std::move(check)});
        steps_.insert(steps_.begin(), steps.begin(), steps.end());
    }

    bool empty() const { return steps_.empty(); }
    Step popFront() {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (!step.check) --names_;
        return step;
    }
    // No name is left, only checks of /proc links whose text ends with the last name.
    bool noNameLeft() const { return names_ == 0; }
    const std::deque<Step>& steps() const { return steps_; }

private:
    std::deque<Step> steps_;
    std::size_t names_ = 0;
};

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

Walked failed(FileError error, std::optional<RefusedLink> link = std::nullopt) {
    Walked walked;
    walked.error = error;
    walked.refusedLink = std::move(link);
    return walked;
}

// The folder, readable where this user may list it, so that it can be flushed,
// its flags read and its own leftovers found; else as it was reached.
Descriptor forUse(Descriptor folder) {
    Descriptor readable(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.valid() ? std::move(readable) : std::move(folder);
}

bool onProc(int folder) {
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The inode of procfs's own root: its links (self, thread-self, net) are the caller's.
constexpr ino_t procRoot = 1;

// Whether a link of /proc in that folder belongs to a process of this mount
// namespace: /proc/PID or /proc/PID/task/TID (root, cwd), or the fd folder
// below either. errno where that cannot be told, else 0.
int inThisMountNamespace(int folder, bool& same) {
    struct stat at {};
    if (::fstat(folder, &at) != 0) return errno;
    if (at.st_ino == procRoot) {
        same = true;
        return 0;
    }
    struct stat theirs {}, ours {};
    if (::fstatat(folder, "ns/mnt", &theirs, 0) != 0 && ::fstatat(folder, "../ns/mnt", &theirs, 0) != 0) {
        return errno;
    }
    if (::stat("/proc/thread-self/ns/mnt", &ours) != 0 && ::stat("/proc/self/ns/mnt", &ours) != 0) return errno;
    same = sameFile(theirs, ours);
    return 0;
}

// Why a /proc link whose text led elsewhere, or nowhere, is not followed.
Walked refusedProcLink(const StandsFor& standsFor) {
    const mode_t mode = standsFor.file.st_mode;
    if (S_ISFIFO(mode)) return failed(FileError::isPipe);
    if (S_ISSOCK(mode)) return failed(FileError::isSocket);
    if (standsFor.file.st_nlink == 0) return failed(FileError::deletedFile, standsFor.link);
    return failed(FileError::linkElsewhere, standsFor.link);
}

// The checks still pending once the last name is reached: every /proc link
// whose text ended there must stand for what was reached (nothing: a name
// that does not exist).
std::optional<Walked> checksFail(const Pending& pending, const struct stat* reached) {
    for (const Step& step : pending.steps()) {
        if (step.check && (reached == nullptr || !sameFile(*reached, step.check->file))) {
            return refusedProcLink(*step.check);
        }
    }
    return std::nullopt;
}

}  // namespace

Walked walkPath(const std::string& path) {
    if (path.empty()) return failed(FileError::notFound);
    // An absolute path starts at the root, which walkPathFrom opens itself.
    if (path.front() == '/') return walkPathFrom(Descriptor(), "", path);
    return walkPathFrom(Descriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), "", path);
}

Walked walkPathFrom(Descriptor start, std::string startShown, const std::string& path) {
    if (path.empty()) return failed(FileError::notFound);
    Pending pending;
    pending.pushFront(path);
    Descriptor folder = path.front() == '/' ? openRoot() : std::move(start);
    if (!folder.valid()) return failed(errorFrom(errno));
    // The folders walked so far, as the user would write them: for messages only.
    std::string walked = path.front() == '/' ? "/" : std::move(startShown);
    int links = 0;
    bool lastWasLink = false;

    while (!pending.empty()) {
        Step step = pending.popFront();
        if (step.check) {
            // A /proc link's text led to a folder on the way: it must be the one it stands for.
            struct stat reached {};
            if (::fstat(folder.get(), &reached) != 0) return failed(errorFrom(errno));
            if (!sameFile(reached, step.check->file)) return refusedProcLink(*step.check);
            continue;
        }
        std::string& name = step.name;
        const bool last = pending.noNameLeft();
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

        Descriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (last && errno == ENOENT) {
                if (auto refused = checksFail(pending, nullptr)) return std::move(*refused);
                Walked target;
                target.folder = forUse(std::move(folder));
                target.folderPath = std::move(walked);
                target.name = std::move(name);
                target.reachedThroughLink = lastWasLink;
                target.linkFollowed = links > 0;
                return target;
            }
            const int failure = errno;
            // A /proc link's text that names nothing ("pipe:[4026]", a deleted
            // file's old name) is refused for what the link stands for.
            if (failure == ENOENT || failure == ENOTDIR) {
                if (auto refused = checksFail(pending, nullptr)) return std::move(*refused);
            }
            return failed(errorFrom(failure));
        }
        struct stat info {};
        if (::fstat(entry.get(), &info) != 0) return failed(errorFrom(errno));

        if (S_ISLNK(info.st_mode)) {
            const std::optional<std::string> text = linkText(entry.get(), static_cast<std::size_t>(info.st_size));
            if (!text) return failed(errorFrom(errno));
            // The owner's name only for a refusal: a lookup of the user database
            // (NSS, perhaps a network directory) is too dear for every link followed.
            if (const std::optional<LinkRefusal> why = linkRefusal(info)) {
                // An unmapped owner has no name here: the number it shows is everyone's.
                const std::string owner = *why == LinkRefusal::othersLink ? userName(info.st_uid) : std::string();
                return failed(FileError::unsafeLink, RefusedLink{walked + name, *text, owner, *why});
            }
            if (++links > mostLinks) return failed(FileError::linkLoop);

            std::optional<StandsFor> check;
            if (onProc(folder.get())) {
                // What the kernel's own lookup of the link reaches, which is what it stands for.
                struct stat file {};
                if (::fstatat(folder.get(), name.c_str(), &file, 0) != 0) return failed(errorFrom(errno));
                check = StandsFor{file, RefusedLink{walked + name, *text, {}}};
                // A folder's text is a path in its process's mounts. Another mount
                // namespace may share the root folder, or any folder on the way,
                // and still mount other file systems below it: the names after
                // the link would be looked up in this namespace's mounts instead.
                if (S_ISDIR(file.st_mode)) {
                    bool same = false;
                    if (const int failure = inThisMountNamespace(folder.get(), same); failure != 0) {
                        return failed(errorFrom(failure));
                    }
                    if (!same) return failed(FileError::linkElsewhere, check->link);
                }
            }
            if (text->empty()) return check ? refusedProcLink(*check) : failed(FileError::notFound);
            pending.pushFront(*text, std::move(check));
            if (text->front() == '/') {
                folder = openRoot();
                if (!folder.valid()) return failed(errorFrom(errno));
                walked.assign(1, '/');
            }
            if (last) lastWasLink = true;
            continue;
        }

        if (last) {
            if (auto refused = checksFail(pending, &info)) return std::move(*refused);
            Walked target;
            target.folder = forUse(std::move(folder));
            target.folderPath = std::move(walked);
            target.name = std::move(name);
            target.entry = std::move(entry);
            target.info = info;
            target.reachedThroughLink = lastWasLink;
            target.linkFollowed = links > 0;
            return target;
        }
        if (!S_ISDIR(info.st_mode)) {
            if (auto refused = checksFail(pending, nullptr)) return std::move(*refused);
            return failed(FileError::notFound);
        }
        folder = std::move(entry);
        walked += name + "/";
    }
    return failed(FileError::notFound);  // not reached: the last name returns above
}

}  // namespace c3ws::sys
