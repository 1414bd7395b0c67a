/*
 * Keeps volumes as trees of nodes in memory and answers, for a walk's system layer, the same
 * questions the file system would: open a name within a held folder, a node's facts, identity,
 * reparse data, security, remoteness and path. Tests build the tree with folder, file, junction,
 * symbolicLink and reparseFile, which create missing parent folders on the way. The walk starts
 * from openRoot or fullPath and goes one name at a time with open; each handle is a one-based
 * index into opened_, and close empties its slot, so openCount shows handles left open. Names
 * compare case-folded in A to Z only, and a link is never followed here: open throws if asked to.
 */
#include "tests/windows_files/memory_namespace.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/system/link_text.h"
#include "platform/win32/system/path_text.h"

namespace c3ws::wintest {
namespace {

using sys::Held;
using sys::Opened;
using sys::OpenAs;
using sys::Opening;

// Only ASCII A to Z are lowered; every other character is compared exactly. This folding keys
// children and matches volume roots.
std::wstring folded(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

// Low byte first; bits above 16 are dropped, so 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Two little-endian halves, low half first: 0x00010002 becomes 02 00 01 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A link's data as FSCTL_GET_REPARSE_POINT lays it out: the tag, the length of
// what follows, two reserved bytes; offsets and lengths of the substitute and
// print names; for a symbolic link its flags; then both names in UTF-16, each
// ending in a NUL that the lengths leave out.
std::vector<std::uint8_t> linkData(std::uint32_t tag, const std::wstring& target, const std::wstring& shown,
                                   bool relative) {
    std::vector<std::uint8_t> names;
    for (const wchar_t c : target) put16(names, static_cast<std::uint32_t>(c));
    put16(names, 0);
    // Byte offset of the print name, past the substitute name and its NUL: a target of eight
    // characters takes 16 bytes plus 2, so shownAt is 18.
    const std::size_t shownAt = names.size();
    for (const wchar_t c : shown) put16(names, static_cast<std::uint32_t>(c));
    put16(names, 0);
    std::vector<std::uint8_t> body;
    // The substitute name starts at offset 0, and both lengths count bytes without the NUL.
    put16(body, 0);
    put16(body, static_cast<std::uint32_t>(target.size() * 2));
    put16(body, static_cast<std::uint32_t>(shownAt));
    put16(body, static_cast<std::uint32_t>(shown.size() * 2));
    // Only a symbolic link carries the flags word; 1 marks a relative target.
    if (tag == sys::tagSymbolicLink) put32(body, relative ? 1 : 0);
    body.insert(body.end(), names.begin(), names.end());
    std::vector<std::uint8_t> data;
    put32(data, tag);
    // The length counts only what follows the eight-byte header.
    put16(data, static_cast<std::uint32_t>(body.size()));
    put16(data, 0);
    data.insert(data.end(), body.begin(), body.end());
    return data;
}

Opened opened(Held held) {
    Opened result;
    result.outcome = Opening::opened;
    result.held = std::move(held);
    return result;
}

// The error defaults to other for outcomes such as missing or shared, where the caller reads the
// outcome and not the error.
Opened failedWith(Opening outcome, sys::FileError error = sys::FileError::other) {
    Opened result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

// A reparseFile is not a link here, so opening through one is allowed.
bool isLink(const MemoryNamespace::Node& node) {
    return node.kind == MemoryNamespace::Kind::junction || node.kind == MemoryNamespace::Kind::symbolicLink;
}

}  // namespace

// Every entry is marked inherited; the owner's full control sits beside SYSTEM's and
// Administrators'.
Dacl privateDacl(const std::wstring& user) {
    return {false,
            {{allowEntry, inheritedEntry, fullControl, systemSid},
             {allowEntry, inheritedEntry, fullControl, administratorsSid},
             {allowEntry, inheritedEntry, fullControl, user}}};
}

// What an installer's folder under a drive root gets: Users may read and execute, Authenticated
// Users may modify.
Dacl underDriveRootDacl() {
    return {false,
            {{allowEntry, inheritedEntry, fullControl, systemSid},
             {allowEntry, inheritedEntry, fullControl, administratorsSid},
             {allowEntry, inheritedEntry, readAndExecute, usersSid},
             {allowEntry, inheritedEntry, modify, authenticatedUsersSid}}};
}

// Only otherUserSid has a display name; accountName gives any other SID as its text.
MemoryNamespace::MemoryNamespace() { names[otherUserSid] = "PC\\other"; }

// A volume is made on the first path naming its root and found again by case-folded root; rest
// gets the root's length so callers can cut it off. A path with no root throws.
MemoryNamespace::Volume& MemoryNamespace::volumeOf(const std::wstring& path, std::size_t& rest) {
    sys::Root root;
    if (!sys::rootOf(path, root)) throw std::invalid_argument("no root in the path");
    rest = root.length;
    for (const auto& volume : volumes_) {
        if (folded(volume->native) == folded(root.native)) return *volume;
    }
    auto volume = std::make_unique<Volume>();
    volume->native = root.native;
    // Counting from the number of volumes gives each volume its own serial, so identities from
    // different volumes never match.
    volume->serial = 0x1000 + volumes_.size();
    volume->remote = root.share;
    volume->root = std::make_unique<Node>();
    volume->root->index = nextIndex_++;
    volume->root->volume = volume.get();
    volume->root->security = {callerSid, privateDacl()};
    volumes_.push_back(std::move(volume));
    return *volumes_.back();
}

// Walks the names from the volume root, making each missing one; names that already exist are kept
// as they are, so making an existing path returns the old node with its old kind and security.
MemoryNamespace::Node& MemoryNamespace::make(const std::wstring& path, Kind kind) {
    std::size_t rest = 0;
    Volume& volume = volumeOf(path, rest);
    Node* node = volume.root.get();
    const std::vector<std::wstring> names = sys::namesOf(std::wstring_view(path).substr(rest), true);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // Keyed by the folded name while the node keeps the name as given, so "Games" and "games"
        // are one node, reported as first written.
        auto& slot = node->children[folded(names[i])];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->kind = last ? kind : Kind::folder;
            slot->name = names[i];
            slot->index = nextIndex_++;
            slot->volume = &volume;
            slot->security = {callerSid, privateDacl()};
            // Recorded so pathOf can climb from any node back to its volume root.
            parents_[slot.get()] = node;
        }
        node = slot.get();
    }
    return *node;
}

MemoryNamespace::Node& MemoryNamespace::folder(const std::wstring& path) { return make(path, Kind::folder); }

MemoryNamespace::Node& MemoryNamespace::file(const std::wstring& path, const std::string& content) {
    Node& node = make(path, Kind::file);
    node.content = content;
    return node;
}

MemoryNamespace::Node& MemoryNamespace::junction(const std::wstring& path, const std::wstring& target) {
    Node& node = make(path, Kind::junction);
    node.target = target;
    return node;
}

// folderLink makes open treat the link as a folder and factsOf add the folder attribute.
MemoryNamespace::Node& MemoryNamespace::symbolicLink(const std::wstring& path, const std::wstring& target,
                                                     bool relative, bool folderLink) {
    Node& node = make(path, Kind::symbolicLink);
    node.target = target;
    node.relative = relative;
    node.folderLink = folderLink;
    return node;
}

// When openable is false, opening through the node fails, as for a reparse point the system cannot
// open.
MemoryNamespace::Node& MemoryNamespace::reparseFile(const std::wstring& path, std::uint32_t tag,
                                                    std::vector<std::uint8_t> data, bool openable) {
    Node& node = make(path, Kind::reparseFile);
    node.tag = tag;
    node.data = std::move(data);
    node.openable = openable;
    return node;
}

// Sets the flag on the volume, so nodes on that drive count as remote whether made before or after
// this call.
void MemoryNamespace::remoteDrive(wchar_t letter) {
    std::size_t rest = 0;
    volumeOf(std::wstring(1, letter) + L":\\", rest).remote = true;
}

// Looks up each name without following links and throws when one is missing.
MemoryNamespace::Node& MemoryNamespace::at(const std::wstring& path) {
    std::size_t rest = 0;
    Node* node = volumeOf(path, rest).root.get();
    for (const std::wstring& name : sys::namesOf(std::wstring_view(path).substr(rest), true)) {
        const auto found = node->children.find(folded(name));
        if (found == node->children.end()) throw std::invalid_argument("no such object");
        node = found->second.get();
    }
    return *node;
}

// heldAt lets the handle for the current folder belong to another node than the text path names;
// empty means the same path.
void MemoryNamespace::setCurrentFolder(const std::wstring& path, const std::wstring& heldAt) {
    currentFolder_ = sys::asFolder(path);
    currentFolderHeld_ = &at(heldAt.empty() ? path : heldAt);
}

// Slots are never reused, so this counts handles opened and not yet closed.
int MemoryNamespace::openCount() const {
    return static_cast<int>(std::count_if(opened_.begin(), opened_.end(), [](Node* node) { return node != nullptr; }));
}

// A handle's value is one plus its slot in opened_; zero, out of range or closed all give nullptr.
MemoryNamespace::Node* MemoryNamespace::nodeOf(const Held& held) const {
    if (!held.valid() || held.value() == 0 || held.value() > opened_.size()) return nullptr;
    return opened_[held.value() - 1];
}

std::string MemoryNamespace::contentOf(const Held& held) const {
    const Node* node = nodeOf(held);
    return node != nullptr ? node->content : std::string("(closed)");
}

// The value is the new size, so the first handle is 1 and 0 never names a node.
Held MemoryNamespace::hold(Node& node) {
    opened_.push_back(&node);
    return Held(*this, opened_.size());
}

// Closing a handle twice, or one never given out, throws so a test sees the fault.
void MemoryNamespace::close(std::uintptr_t value) {
    if (value == 0 || value > opened_.size() || opened_[value - 1] == nullptr) {
        throw std::logic_error("closed twice, or never opened");
    }
    opened_[value - 1] = nullptr;
}

// The chain ends at the root; rbegin()+1 skips the root, whose name is empty, and the
// four-character prefix is cut from the volume's native form.
std::wstring MemoryNamespace::pathOf(const Node& node) const {
    std::vector<const Node*> chain;
    for (const Node* at = &node; at != nullptr;) {
        chain.push_back(at);
        const auto parent = parents_.find(at);
        at = parent == parents_.end() ? nullptr : parent->second;
    }
    std::wstring path = node.volume->native.substr(4);  // "C:\", "UNC\server\share\"
    // "UNC\server\share\" becomes "\\server\share\" by putting one backslash before the text after
    // "UNC".
    if (sys::startsWithFolded(path, L"UNC\\")) path = L"\\" + path.substr(3);
    for (auto at = chain.rbegin() + 1; at != chain.rend(); ++at) path = sys::joined(path, (*at)->name);
    return path;
}

// As GetFullPathName: slashes become backslashes, the current folder or drive
// is put before a path without its root, "." and ".." are taken out by the
// text and trailing dots and spaces dropped from each name; "\\?\" paths stay
// as they are.
sys::FullPath MemoryNamespace::fullPath(const std::wstring& path) {
    sys::FullPath result;
    result.currentFolder = currentFolder_;
    // Every call opens a new handle to the current folder, which the caller must close.
    if (currentFolderHeld_ != nullptr) result.current = hold(*currentFolderHeld_);
    if (sys::startsWithFolded(path, L"\\\\?\\")) {
        result.full = path;
        return result;
    }
    std::wstring text = path;
    std::replace(text.begin(), text.end(), L'/', L'\\');
    // "C:" or "C:x" is drive-relative: with the current folder C:\Games\, "C:c3" becomes
    // C:\Games\c3, while "D:c3" becomes D:\c3.
    if (text.size() >= 2 && text[1] == L':' && (text.size() == 2 || text[2] != L'\\')) {
        const bool sameDrive = !currentFolder_.empty() && folded(currentFolder_.substr(0, 1)) == folded(text.substr(0, 1));
        text = (sameDrive ? currentFolder_ : text.substr(0, 2) + L"\\") + text.substr(2);
    } else if (!text.empty() && text[0] == L'\\' && (text.size() < 2 || text[1] != L'\\')) {
        text = currentFolder_.substr(0, 2) + text;
    } else if (text.empty() || text[0] != L'\\') {
        text = currentFolder_ + text;
    }
    sys::Root root;
    // Text with no root gives an empty full path.
    if (!sys::rootOf(text, root)) return result;
    std::vector<std::wstring> kept;
    for (std::wstring name : sys::namesOf(std::wstring_view(text).substr(root.length), false)) {
        if (name == L".") continue;
        if (name == L"..") {
            // ".." at the root is dropped, not an error.
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
        if (!name.empty()) kept.push_back(name);
    }
    result.full = sys::asFolder(text.substr(0, root.length));
    for (std::size_t i = 0; i < kept.size(); ++i) result.full += (i == 0 ? L"" : L"\\") + kept[i];
    // A trailing backslash on the input is kept, unless no names remain.
    if (text.back() == L'\\' && !kept.empty()) result.full += L'\\';
    return result;
}

// Matches the volume's native root case-folded; an unknown root is notFound.
Opened MemoryNamespace::openRoot(const std::wstring& native) {
    for (const auto& volume : volumes_) {
        if (folded(volume->native) == folded(native)) return opened(hold(*volume->root));
    }
    return failedWith(Opening::failed, sys::FileError::notFound);
}

// A junction may serve as the folder, and an empty name reopens that folder itself.
Opened MemoryNamespace::open(const Held& folderHeld, std::wstring_view name, OpenAs as) {
    Node* folder = nodeOf(folderHeld);
    if (folder == nullptr) throw std::logic_error("open in a folder not held");
    if (folder->kind != Kind::folder && !(folder->kind == Kind::junction)) {
        return failedWith(Opening::failed, sys::FileError::notFound);
    }
    Node* node = folder;
    if (!name.empty()) {
        // A separator inside a name is a caller bug, not a missing file, so it throws.
        if (name.find_first_of(L"\\/") != std::wstring_view::npos) throw std::logic_error("a path where a name goes");
        const auto found = folder->children.find(folded(name));
        // Missing, not failed, so the walk can tell a name that is absent from one that cannot be
        // opened.
        if (found == folder->children.end()) return failedWith(Opening::missing);
        node = found->second.get();
    }
    const bool isFolder = node->kind == Kind::folder || node->kind == Kind::junction ||
                          (node->kind == Kind::symbolicLink && node->folderLink);
    switch (as) {
        case OpenAs::look: break;
        case OpenAs::lookThrough:
        case OpenAs::readThrough:
            // The layer must never let the system follow a link, so asking to open through one
            // throws.
            if (isLink(*node)) throw std::logic_error("the layer let the system follow a link");
            if (node->kind == Kind::reparseFile && !node->openable) return failedWith(Opening::failed);
            // lookThrough stops here; readThrough falls on into the read checks.
            if (as == OpenAs::lookThrough) break;
            [[fallthrough]];
        case OpenAs::read:
            // Reading refuses folders, and reports shared when another holder has the file.
            if (isFolder) return failedWith(Opening::failed, sys::FileError::isFolder);
            if (node->heldByOther) return failedWith(Opening::shared);
            break;
        case OpenAs::holdFolder:
            if (!isFolder) return failedWith(Opening::failed, sys::FileError::notFound);
            if (node->beingMoved) return failedWith(Opening::shared);
            break;
        case OpenAs::probeAlone:
            if (node->heldByOther) return failedWith(Opening::shared);
            if (node->deniesDelete) return failedWith(Opening::failed, sys::FileError::accessDenied);
            break;
        case OpenAs::probeWrite:
            // A running file reports mapped, distinct from read-only's access denied.
            if (node->running) return failedWith(Opening::mapped);
            if (node->readOnly) return failedWith(Opening::failed, sys::FileError::accessDenied);
            break;
    }
    return opened(hold(*node));
}

// Junctions always report folder and reparse point with the mount-point tag; read-only is added on
// top of any kind.
std::optional<sys::Facts> MemoryNamespace::factsOf(const Held& object) {
    const Node* node = nodeOf(object);
    if (node == nullptr) return std::nullopt;
    sys::Facts facts;
    switch (node->kind) {
        case Kind::folder: facts.attributes = sys::attributeFolder; break;
        case Kind::file: break;
        case Kind::junction:
            facts.attributes = sys::attributeFolder | sys::attributeReparsePoint;
            facts.reparseTag = sys::tagMountPoint;
            break;
        case Kind::symbolicLink:
            facts.attributes = sys::attributeReparsePoint | (node->folderLink ? sys::attributeFolder : 0);
            facts.reparseTag = sys::tagSymbolicLink;
            break;
        case Kind::reparseFile:
            facts.attributes = sys::attributeReparsePoint;
            facts.reparseTag = node->tag;
            break;
    }
    if (node->readOnly) facts.attributes |= sys::attributeReadOnly;
    return facts;
}

// Serial and index together identify a node, since indexes count up across the whole namespace.
std::optional<sys::FileIdentity> MemoryNamespace::identityOf(const Held& object) {
    const Node* node = nodeOf(object);
    if (node == nullptr) return std::nullopt;
    return sys::FileIdentity{node->volume->serial, node->index};
}

// A closed or unknown handle reports not remote.
bool MemoryNamespace::remote(const Held& object) {
    const Node* node = nodeOf(object);
    return node != nullptr && node->volume->remote;
}

// Links are serialized by linkData; a reparseFile gets the same eight-byte header before its
// stored bytes, and folders and files give nothing.
std::optional<std::vector<std::uint8_t>> MemoryNamespace::reparseDataOf(const Held& object) {
    const Node* node = nodeOf(object);
    if (node == nullptr) return std::nullopt;
    if (node->kind == Kind::junction) return linkData(sys::tagMountPoint, node->target, node->shown, false);
    if (node->kind == Kind::symbolicLink) {
        return linkData(sys::tagSymbolicLink, node->target, node->shown, node->relative);
    }
    if (node->kind != Kind::reparseFile) return std::nullopt;
    std::vector<std::uint8_t> data;
    put32(data, node->tag);
    put16(data, static_cast<std::uint32_t>(node->data.size()));
    put16(data, 0);
    data.insert(data.end(), node->data.begin(), node->data.end());
    return data;
}

// A closed or unknown handle gets a default-made Security.
Security MemoryNamespace::securityOf(const Held& object) {
    const Node* node = nodeOf(object);
    return node != nullptr ? node->security : Security{};
}

std::string MemoryNamespace::accountName(const std::wstring& sid) {
    const auto found = names.find(sid);
    if (found != names.end()) return found->second;
    return sys::utf8Of(sid);
}

// Empty when the handle is closed or unknown.
std::wstring MemoryNamespace::placeOf(const Held& object) {
    const Node* node = nodeOf(object);
    return node != nullptr ? pathOf(*node) : std::wstring();
}

// Case-folded as everywhere else here, so "C3.EXE" and "c3.exe" are the same name.
bool MemoryNamespace::sameName(std::wstring_view a, std::wstring_view b) { return folded(a) == folded(b); }

}  // namespace c3ws::wintest
