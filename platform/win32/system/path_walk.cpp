#include "platform/win32/system/path_walk.h"

#include <cstdio>
#include <deque>
#include <vector>

#include "platform/win32/system/link_rule.h"
#include "platform/win32/system/link_text.h"
#include "platform/win32/system/path_form.h"
#include "platform/win32/system/path_text.h"
#include "platform/win32/system/trust.h"

namespace c3ws::sys {
namespace {

// As many links as the system itself follows on one path; more are a loop.
constexpr int mostLinks = 63;

// A folder the walk has reached, and how the user is shown it.
struct Place {
    Held held;
    std::wstring shown;
    std::wstring hostPath;  // under Wine: where the system places it
};

// A name still to walk, or the point where the names of the current folder's
// own path end.
struct Step {
    std::wstring name;
    bool reachesCurrent = false;
};

std::wstring tagText(std::uint32_t tag) {
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%08X", static_cast<unsigned>(tag));
    return std::wstring(L"reparse tag ") + text;
}

class Walk {
public:
    Walk(FileNamespace& files, WalkFor purpose) : files_(files), purpose_(purpose) {}

    Walked run(PathForm form, int depth);
    Walked runFrom(const Held& start, std::wstring shown, const std::wstring& name);

private:
    Walked loop();
    Walked failed(FileError error) {
        Walked walked;
        walked.error = error;
        return walked;
    }
    Walked refused(FileError error, LinkRefusal why, const std::wstring& link, const std::wstring& pointsTo,
                   const std::wstring& owner = {}, const std::wstring& changedBy = {});
    void enter(Held held, std::wstring shown);
    bool startOver(const Root& root);
    std::optional<Walked> followLink(const std::wstring& shown, Held link, const Facts& facts);
    std::optional<Walked> followHostLink(const std::wstring& shown, Held opened, const Facts& facts, bool last);
    std::optional<Walked> splice(const std::wstring& shown, const LinkText& text);
    Walked ended(Held entry, const std::wstring& name);
    bool sameObject(const Held& a, const Held& b);
    bool namesLeft() const;

    FileNamespace& files_;
    WalkFor purpose_;
    std::vector<Place> places_;
    std::deque<Step> pending_;
    Held current_;
    bool folderOnly_ = false;
    bool onShare_ = false;  // the walk started at, or a link led to, a share's root
    bool throughLink_ = false;
    int links_ = 0;
    int depth_ = 0;
};

void Walk::enter(Held held, std::wstring shown) {
    Place place{std::move(held), std::move(shown), {}};
    if (files_.followsHostLinks()) place.hostPath = withoutSeparator(files_.placeOf(place.held));
    places_.push_back(std::move(place));
}

Walked Walk::refused(FileError error, LinkRefusal why, const std::wstring& link, const std::wstring& pointsTo,
                     const std::wstring& owner, const std::wstring& changedBy) {
    Walked walked = failed(error);
    RefusedLink refusal{utf8Of(link), utf8Of(pointsTo), owner.empty() ? "" : files_.accountName(owner), why};
    if (!changedBy.empty()) refusal.changedBy = files_.accountName(changedBy);
    walked.refusedLink = std::move(refusal);
    return walked;
}

bool Walk::startOver(const Root& root) {
    Opened opened = files_.openRoot(root.native);
    if (opened.outcome != Opening::opened) return false;
    places_.clear();
    enter(std::move(opened.held), root.shown);
    onShare_ = root.share;
    return true;
}

bool Walk::sameObject(const Held& a, const Held& b) {
    const std::optional<FileIdentity> first = files_.identityOf(a), second = files_.identityOf(b);
    return first && second && *first == *second;
}

bool Walk::namesLeft() const {
    for (const Step& step : pending_) {
        if (!step.reachesCurrent) return true;
    }
    return false;
}

// Puts the link's target in its place on the path: the names it gives come
// before the names still to walk, from a root, from the root of the volume the
// walk is on ("\…"), or from the link's folder.
std::optional<Walked> Walk::splice(const std::wstring& shown, const LinkText& text) {
    std::vector<std::wstring> names;
    if (!text.relative) {
        Root root;
        if (!rootOf(text.target, root)) {
            return refused(FileError::unfollowableLink, LinkRefusal::outsideDrives, shown, text.shown);
        }
        if (!startOver(root)) return failed(FileError::notFound);
        names = namesOf(std::wstring_view(text.target).substr(root.length), false);
    } else {
        if (isSeparator(text.target.front())) places_.resize(1);
        for (std::wstring& name : namesOf(text.target, false)) {
            if (name == L".") continue;
            if (name != L"..") {
                names.push_back(std::move(name));
            } else if (!names.empty()) {
                names.pop_back();
            } else if (places_.size() > 1) {
                places_.pop_back();
            }
            // Above a root is the root itself, as Windows reads "C:\..".
        }
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) pending_.push_front({std::move(*name)});
    throughLink_ = true;
    return std::nullopt;
}

// A junction, mount point or symbolic link (a tag that names another file).
std::optional<Walked> Walk::followLink(const std::wstring& shown, Held link, const Facts& facts) {
    if (++links_ > mostLinks) return failed(FileError::linkLoop);
    const std::optional<std::vector<std::uint8_t>> data = files_.reparseDataOf(link);
    LinkText text;
    if (!data || !readLinkText(*data, text)) {
        return refused(FileError::unsafeLink, LinkRefusal::unreadable, shown, tagText(facts.reparseTag));
    }
    const std::wstring pointsTo = text.shown.empty() ? tagText(text.tag) : text.shown;
    if (onShare_ || files_.remote(link)) return refused(FileError::unsafeLink, LinkRefusal::onShare, shown, pointsTo);
    if (text.tag != tagMountPoint && text.tag != tagSymbolicLink) {
        return refused(FileError::unfollowableLink, LinkRefusal::unknownKind, shown, pointsTo);
    }
    const Security security = files_.securityOf(link);
    const LinkVerdict verdict = judgeLink(files_.caller(), security, files_.securityOf(places_.back().held));
    if (verdict.refusal) {
        const std::wstring owner = security.owner.value_or(L"");
        const bool changer = *verdict.refusal == LinkRefusal::othersMayChange;
        return refused(FileError::unsafeLink, *verdict.refusal, shown, pointsTo, owner, changer ? verdict.who : L"");
    }
    return splice(shown, text);
}

// Under Wine: a host link the system has followed already; the object opened
// is what it leads to.
std::optional<Walked> Walk::followHostLink(const std::wstring& shown, Held opened, const Facts& facts, bool last) {
    if (++links_ > mostLinks) return failed(FileError::linkLoop);
    const std::wstring hostPath = withoutSeparator(files_.placeOf(opened));
    const Security security = files_.securityOf(opened);
    if (!security.owner) return refused(FileError::unsafeLink, LinkRefusal::unreadable, shown, hostPath);
    if (!isTrusted(files_.caller(), *security.owner)) {
        return refused(FileError::unsafeLink, LinkRefusal::othersLink, shown, hostPath, *security.owner);
    }
    throughLink_ = true;
    if ((facts.attributes & attributeFolder) != 0) {
        if (last) return failed(FileError::isFolder);
        enter(std::move(opened), hostPath);
        return std::nullopt;
    }
    if (!last) return failed(FileError::notFound);
    if (purpose_ == WalkFor::reading) {
        Walked walked;
        walked.entry = std::move(opened);
        walked.shown = hostPath;
        walked.throughLink = true;
        return walked;
    }
    // The folder of the file it leads to: found by its path, and taken only
    // if the walk there ends on this very file.
    if (depth_ > 0) return failed(FileError::linkLoop);
    Walk there(files_, WalkFor::writing);
    Walked found = there.run(formOf(files_, hostPath), depth_ + 1);
    if (found.error != FileError::none) return found;
    if (!found.entry.valid() || !sameObject(opened, found.entry)) return failed(FileError::targetChanged);
    found.throughLink = true;
    if (purpose_ == WalkFor::readingWithFolder) found.entry = std::move(opened);
    return found;
}

Walked Walk::ended(Held entry, const std::wstring& name) {
    Walked walked;
    Place& folder = places_.back();
    walked.shown = joined(folder.shown, name);
    walked.folderShown = asFolder(folder.shown);
    walked.name = name;
    walked.entry = std::move(entry);
    walked.throughLink = throughLink_;
    if (purpose_ == WalkFor::readingWithFolder) walked.folder = std::move(folder.held);
    if (purpose_ == WalkFor::writing) {
        // Held without delete sharing: while it is open, nobody renames,
        // removes or replaces the folder. One that is being moved right now
        // has it open for deletion.
        Opened held = files_.open(folder.held, L"", OpenAs::holdFolder);
        if (held.outcome == Opening::shared) return failed(FileError::folderMoved);
        if (held.outcome != Opening::opened) return failed(held.error);
        if (!sameObject(held.held, folder.held)) return failed(FileError::folderMoved);
        walked.folder = std::move(held.held);
    }
    return walked;
}

Walked Walk::run(PathForm form, int depth) {
    depth_ = depth;
    if (form.error != FileError::none) return failed(form.error);
    enter(std::move(form.start), form.shown);
    onShare_ = form.share;
    folderOnly_ = form.folderOnly;
    for (std::size_t i = 0; i < form.names.size(); ++i) {
        if (form.current.valid() && i == form.toCurrent) pending_.push_back({{}, true});
        pending_.push_back({std::move(form.names[i])});
    }
    current_ = std::move(form.current);
    if (!namesLeft()) return failed(FileError::isFolder);
    return loop();
}

Walked Walk::runFrom(const Held& start, std::wstring shown, const std::wstring& name) {
    Opened again = files_.open(start, L"", OpenAs::look);
    if (again.outcome != Opening::opened) return failed(again.outcome == Opening::missing ? FileError::folderMoved : again.error);
    onShare_ = files_.remote(again.held);
    enter(std::move(again.held), std::move(shown));
    for (std::wstring& part : namesOf(name, true)) pending_.push_back({std::move(part)});
    if (!namesLeft()) return failed(FileError::isFolder);
    return loop();
}

Walked Walk::loop() {
    while (!pending_.empty()) {
        Step step = std::move(pending_.front());
        pending_.pop_front();
        if (step.reachesCurrent) {
            // The current folder's own path, walked under the rule, must lead
            // to the folder the system holds as current; names after it are
            // shown as the user gave them.
            if (!sameObject(places_.back().held, current_)) return failed(FileError::folderMoved);
            places_.back().shown.clear();
            continue;
        }
        const std::wstring& name = step.name;
        const bool last = !namesLeft() && !folderOnly_;
        const bool reading = last && purpose_ != WalkFor::writing;
        Place& folder = places_.back();
        const std::wstring shown = joined(folder.shown, name);

        Opened opened = files_.open(folder.held, name, reading ? OpenAs::read : OpenAs::look);
        switch (opened.outcome) {
            case Opening::opened: break;
            case Opening::missing:
                if (last && purpose_ == WalkFor::writing) return ended(Held(), name);
                return failed(FileError::notFound);
            case Opening::shared:
            case Opening::mapped: return failed(FileError::inUse);
            case Opening::failed: return failed(opened.error);
        }
        const std::optional<Facts> facts = files_.factsOf(opened.held);
        if (!facts) return failed(FileError::other);
        const std::uint32_t tag = facts->reparseTag;

        if (namesAnotherFile(tag)) {
            if (auto stop = followLink(shown, std::move(opened.held), *facts)) return std::move(*stop);
            continue;
        }
        if (tag == 0 && files_.followsHostLinks() && !folder.hostPath.empty()) {
            const std::wstring hostPath = withoutSeparator(files_.placeOf(opened.held));
            if (!hostPath.empty() && !files_.sameName(hostPath, joined(folder.hostPath, name))) {
                if (auto stop = followHostLink(shown, std::move(opened.held), *facts, last)) return std::move(*stop);
                continue;
            }
        }
        if (tag != 0) {
            // A reparse point that is no link. WSL's special files are what
            // they stand for; an app alias is opened by no file call; any other
            // (a cloud file, a deduplicated or compressed one) is opened as the
            // system opens it, and only if that is the very file the name held.
            switch (tag) {
                case tagWslPipe: return failed(FileError::isPipe);
                case tagWslSocket: return failed(FileError::isSocket);
                case tagWslCharacterDevice:
                case tagWslBlockDevice: return failed(FileError::isDevice);
                case tagAppExecLink: {
                    LinkText text;
                    const auto data = files_.reparseDataOf(opened.held);
                    const bool named = data && readLinkText(*data, text) && !text.shown.empty();
                    return refused(FileError::unfollowableLink, LinkRefusal::unknownKind, shown,
                                   named ? text.shown : tagText(tag));
                }
                default: break;
            }
            Opened plain = files_.open(folder.held, name, reading ? OpenAs::readThrough : OpenAs::lookThrough);
            switch (plain.outcome) {
                case Opening::opened: break;
                case Opening::missing: return failed(FileError::targetChanged);
                case Opening::shared:
                case Opening::mapped: return failed(FileError::inUse);
                case Opening::failed:
                    // No driver here opens that kind (STATUS_IO_REPARSE_TAG_NOT_HANDLED).
                    if (plain.error != FileError::other) return failed(plain.error);
                    return refused(FileError::unfollowableLink, LinkRefusal::unknownKind, shown, tagText(tag));
            }
            if (!sameObject(opened.held, plain.held)) return failed(FileError::targetChanged);
            opened.held = std::move(plain.held);
        }
        if (last) return ended(std::move(opened.held), name);
        if ((facts->attributes & attributeFolder) == 0) return failed(FileError::notFound);
        enter(std::move(opened.held), shown);
    }
    return failed(FileError::isFolder);
}

}  // namespace

Walked walkPath(FileNamespace& files, const std::wstring& path, WalkFor purpose) {
    return Walk(files, purpose).run(formOf(files, path), 0);
}

Walked walkPathFrom(FileNamespace& files, const Held& folder, const std::wstring& shown, const std::wstring& name,
                    WalkFor purpose) {
    return Walk(files, purpose).runFrom(folder, shown, name);
}

}  // namespace c3ws::sys
