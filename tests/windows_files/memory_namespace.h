// A Windows namespace held in memory, for the tests of the Windows file
// layer's walk, link rule and checks (file_namespace.h): drives and network
// shares; folders, files, junctions and symbolic links with any text; reparse
// points that are no link; an owner and a DACL on every object; the current
// folder; who runs the program. It answers the walk's questions as Windows
// answers them, so that the branches players run on Windows run here, where
// Wine can make no reparse point and knows one user only.
//
// Reparse data is laid out here from the documented format, apart from the
// layer's own reader. Every object the layer opens is counted, so a test can
// say that it closed them all.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/system/file_namespace.h"

namespace c3ws::wintest {

using sys::AccessEntry;
using sys::Caller;
using sys::Dacl;
using sys::Security;

// SIDs the tests use.
inline const std::wstring callerSid = L"S-1-5-21-1000-2000-3000-1001";
inline const std::wstring otherUserSid = L"S-1-5-21-1000-2000-3000-1002";
inline const std::wstring administratorsSid = L"S-1-5-32-544";
inline const std::wstring systemSid = L"S-1-5-18";
inline const std::wstring trustedInstallerSid = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
inline const std::wstring usersSid = L"S-1-5-32-545";
inline const std::wstring authenticatedUsersSid = L"S-1-5-11";
inline const std::wstring everyoneSid = L"S-1-1-0";

// Access masks as Windows' tools name them.
inline constexpr std::uint32_t fullControl = 0x1F01FF;
inline constexpr std::uint32_t modify = 0x1301BF;
inline constexpr std::uint32_t readAndExecute = 0x1200A9;

inline constexpr std::uint8_t allowEntry = 0, denyEntry = 1;
inline constexpr std::uint8_t inheritedEntry = 0x10, inheritOnlyEntry = 0x8;

// The DACL of a folder only its user and the system may change.
Dacl privateDacl(const std::wstring& user = callerSid);
// The DACL a folder made under C:\ inherits: Authenticated Users may modify it.
Dacl underDriveRootDacl();

class MemoryNamespace final : public sys::FileNamespace {
public:
    enum class Kind { folder, file, junction, symbolicLink, reparseFile };
    struct Volume;

    struct Node {
        Kind kind = Kind::folder;
        std::wstring name;
        std::map<std::wstring, std::unique_ptr<Node>> children;  // by name folded to lower case
        std::string content;
        // A link: its text as the system reads it and as it is shown.
        std::wstring target, shown;
        bool relative = false;     // a symbolic link whose text starts from its folder
        bool folderLink = false;   // a symbolic link made for a folder
        std::uint32_t tag = 0;     // a reparse point that is no link
        std::vector<std::uint8_t> data;  // its data after the tag and length
        bool openable = true;      // the system opens it (a cloud file), or not (an app alias)
        bool readOnly = false;
        bool heldByOther = false;  // another program has it open, sharing nothing
        bool deniesDelete = false;  // its own rights keep the caller from removing it
        bool running = false;      // its image is mapped: a running program
        bool beingMoved = false;   // a folder another program has open for deletion
        Security security;
        std::uint64_t index = 0;
        Volume* volume = nullptr;
    };

    struct Volume {
        std::wstring native;  // "\??\C:\", "\??\UNC\server\share\"
        std::uint64_t serial = 0;
        bool remote = false;
        std::unique_ptr<Node> root;
    };

    MemoryNamespace();

    // Made with the folders that lead to them, each private to the caller;
    // paths as "C:\Games\c3.exe" or "\\server\share\game". A share is remote;
    // remoteDrive makes a drive letter remote too (a mapped network drive).
    Node& folder(const std::wstring& path);
    Node& file(const std::wstring& path, const std::string& content);
    Node& junction(const std::wstring& path, const std::wstring& target);  // "\??\D:\real"
    Node& symbolicLink(const std::wstring& path, const std::wstring& target, bool relative, bool folderLink = false);
    Node& reparseFile(const std::wstring& path, std::uint32_t tag, std::vector<std::uint8_t> data = {},
                      bool openable = true);
    void remoteDrive(wchar_t letter);
    Node& at(const std::wstring& path);  // an object made before

    // The current folder's path as the system keeps it, and the folder it
    // holds as current: the one at that path, or at heldAt (the path behind
    // the links on it, or another folder since put in its place).
    void setCurrentFolder(const std::wstring& path, const std::wstring& heldAt = {});
    Caller who{callerSid, callerSid, false};
    std::map<std::wstring, std::string> names;  // account names by SID

    int openCount() const;  // objects the layer holds open now
    std::string contentOf(const sys::Held& held) const;
    Node* nodeOf(const sys::Held& held) const;

    sys::FullPath fullPath(const std::wstring& path) override;
    sys::Opened openRoot(const std::wstring& native) override;
    sys::Opened open(const sys::Held& folder, std::wstring_view name, sys::OpenAs as) override;
    std::optional<sys::Facts> factsOf(const sys::Held& object) override;
    std::optional<sys::FileIdentity> identityOf(const sys::Held& object) override;
    bool remote(const sys::Held& object) override;
    sys::FileError kindOf(const sys::Held&) override { return sys::FileError::none; }
    std::optional<std::vector<std::uint8_t>> reparseDataOf(const sys::Held& object) override;
    Security securityOf(const sys::Held& object) override;
    const Caller& caller() override { return who; }
    std::string accountName(const std::wstring& sid) override;
    bool followsHostLinks() override { return false; }
    std::wstring placeOf(const sys::Held& object) override;
    bool sameName(std::wstring_view a, std::wstring_view b) override;
    void close(std::uintptr_t value) override;

private:
    Volume& volumeOf(const std::wstring& path, std::size_t& rest);
    Node& make(const std::wstring& path, Kind kind);
    sys::Held hold(Node& node);
    std::wstring pathOf(const Node& node) const;

    std::vector<std::unique_ptr<Volume>> volumes_;
    std::map<const Node*, Node*> parents_;
    std::vector<Node*> opened_;  // by held value - 1; null once closed
    std::wstring currentFolder_;
    Node* currentFolderHeld_ = nullptr;
    std::uint64_t nextIndex_ = 1;
};

}  // namespace c3ws::wintest
