// The few questions the Windows file layer asks of the system while it walks a
// path and checks what it found: open a name relative to a folder it holds,
// what an object is, where a link leads, whose it is and who may change it, who
// runs the program. The walk, the rule for links and the checks before a write
// ask them only through here, so that they run unchanged on the system
// (nt_namespace.cpp) and on the tests' in-memory namespace, which can show what
// Wine cannot: junctions, symbolic links, owners, DACLs and network shares.
//
// No Windows header here: the walk is plain C++ and builds on every system.
// Values that are Windows' own (attributes, reparse tags, access masks) keep
// their Windows numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace c3ws::sys {

class FileNamespace;

// An object the namespace holds open: a folder, a file or a link. Closed by
// the namespace that opened it when it goes out of scope.
class Held {
public:
    Held() = default;
    Held(FileNamespace& owner, std::uintptr_t value) : owner_(&owner), value_(value) {}
    ~Held() { reset(); }
    Held(Held&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), value_(std::exchange(other.value_, 0)) {}
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            reset();
            owner_ = std::exchange(other.owner_, nullptr);
            value_ = std::exchange(other.value_, 0);
        }
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    bool valid() const { return owner_ != nullptr; }
    // The namespace's own value: on the system, the handle.
    std::uintptr_t value() const { return value_; }
    // Hands the object over: the caller closes it.
    std::uintptr_t release() {
        owner_ = nullptr;
        return std::exchange(value_, 0);
    }
    void reset();

private:
    FileNamespace* owner_ = nullptr;
    std::uintptr_t value_ = 0;
};

// How a name is opened.
enum class OpenAs {
    look,         // to see what it is, whose it is and where a link leads: a link itself
    lookThrough,  // the same, through a reparse point that is no link, as the system opens it
    read,         // its bytes, a file only, others kept from writing it meanwhile: a link itself
    readThrough,  // the same, through a reparse point that is no link
    holdFolder,   // a folder (an empty name: the folder itself), held so that nobody renames
                  // or removes it meanwhile
    probeAlone,   // a file about to be replaced, for deletion, sharing nothing: fails while
                  // anyone has it open
    probeWrite,   // the same file for writing, sharing everything: fails while it runs as a
                  // program
};

enum class Opening {
    opened,
    missing,  // the name is not in the folder
    shared,   // another program has it open in a way that keeps this open out
    mapped,   // it is mapped as a running program's image
    failed,   // anything else: Opened::error says what
};

struct Opened {
    Held held;
    Opening outcome = Opening::failed;
    FileError error = FileError::other;  // with failed
};

// What tells one file from another: the volume and the file's number on it.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct Facts {
    std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_* as the system gives them
    std::uint32_t reparseTag = 0;  // the reparse point's tag; 0 where it is none
};

inline constexpr std::uint32_t attributeReadOnly = 0x1;
inline constexpr std::uint32_t attributeFolder = 0x10;
inline constexpr std::uint32_t attributeReparsePoint = 0x400;

// One entry of a DACL.
struct AccessEntry {
    std::uint8_t type = 0;   // ACCESS_ALLOWED_ACE_TYPE (0), ACCESS_DENIED_ACE_TYPE (1), …
    std::uint8_t flags = 0;  // OBJECT_INHERIT_ACE (1), …, INHERIT_ONLY_ACE (8), INHERITED_ACE (0x10)
    std::uint32_t mask = 0;  // the rights it gives or takes
    std::wstring sid;        // to whom, as a SID string ("S-1-5-32-545"); empty where unreadable
};

struct Dacl {
    bool none = false;  // no DACL at all: everyone may do anything
    std::vector<AccessEntry> entries;
};

struct Security {
    std::optional<std::wstring> owner;  // as a SID string; none where it cannot be read
    std::optional<Dacl> dacl;           // none where it cannot be read
};

// Who runs the program.
struct Caller {
    std::wstring user;          // the user's SID
    std::wstring defaultOwner;  // the owner of what the program makes (Administrators, elevated)
    bool elevated = false;      // an administrator's full token
};

// A path in the full form the system gives it, and the current folder read in
// the same moment.
struct FullPath {
    std::wstring full;           // empty: no path the system takes
    std::wstring currentFolder;  // the current folder's path, ending in a separator
    Held current;                // the current folder, opened again; invalid where unknown
};

class FileNamespace {
public:
    virtual ~FileNamespace() = default;

    virtual FullPath fullPath(const std::wstring& path) = 0;
    // A root by its native name: "\??\C:\", "\??\UNC\server\share\".
    virtual Opened openRoot(const std::wstring& native) = 0;
    // A name in the folder held (no separator in it); an empty name: the folder itself.
    virtual Opened open(const Held& folder, std::wstring_view name, OpenAs as) = 0;
    virtual std::optional<Facts> factsOf(const Held& object) = 0;
    // The next three are asked only where the answer is needed, never of an
    // input before it is read: Wine reads the start of a file to answer them.
    virtual std::optional<FileIdentity> identityOf(const Held& object) = 0;
    // FileError::none for a file or folder on a disk; isPipe, isDevice otherwise.
    virtual FileError kindOf(const Held& object) = 0;
    // Whether the object lies on a network share.
    virtual bool remote(const Held& object) = 0;
    // A reparse point's data as FSCTL_GET_REPARSE_POINT gives it.
    virtual std::optional<std::vector<std::uint8_t>> reparseDataOf(const Held& object) = 0;
    virtual Security securityOf(const Held& object) = 0;
    virtual const Caller& caller() = 0;
    // The account's name ("DOMAIN\name"), or the SID string where it has none.
    virtual std::string accountName(const std::wstring& sid) = 0;

    // Under Wine the host's own links are followed by the system, showing no
    // reparse point: where the system places an object then tells.
    virtual bool followsHostLinks() = 0;
    // The path the system gives an object it holds, without "\\?\"; empty where none.
    virtual std::wstring placeOf(const Held& object) = 0;
    // Whether two names are one on this system (case folded as the file system folds it).
    virtual bool sameName(std::wstring_view a, std::wstring_view b) = 0;

    virtual void close(std::uintptr_t value) = 0;
};

inline void Held::reset() {
    if (owner_ != nullptr) owner_->close(std::exchange(value_, 0));
    owner_ = nullptr;
}

// The system's own namespace (Windows only).
FileNamespace& systemNamespace();

}  // namespace c3ws::sys
