// What the checks before a write refuse, and the words for a rename refused
// afterwards: another user's file where that user would keep a say over what
// replaced it; a read-only file, a folder, a name taken; and a file held open,
// running, read-only or protected.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win32/system/trust.h"
#include "tests/windows_files/walk_helpers.h"

namespace c3ws::wintest {
namespace {

using Node = MemoryNamespace::Node;

// Each case plants 1920x1080.exe in C:\Games\c3 with the case's owner and asks writeTarget about
// replacing it. Another user's file is refused where others may write the folder, and also in a
// private folder when the caller is elevated. The caller's own file, Administrators' file when
// elevated, and TrustedInstaller's file all pass.
TEST(WindowsTargetChecks, AnotherUsersFileIsReplacedOnlyWhereThatUserHasNoSay) {
    struct Case {
        const char* name;
        std::optional<std::wstring> owner;
        bool sharedFolder;  // Authenticated Users may make files in it
        bool elevated;
        FileError error;
        // On othersFile, writeTarget copies the refusal's owner text into Outcome.content. The
        // Users group comes out as its SID string, and an unreadable owner leaves the default
        // empty string.
        std::string named = {};  // the owner the refusal names
    };
    const Case cases[] = {
        {"another user's, in a folder others may write", otherUserSid, true, false, FileError::othersFile, "PC\\other"},
        {"another user's, in a private folder", otherUserSid, false, false, FileError::none},
        {"another user's, replaced by an administrator", otherUserSid, false, true, FileError::othersFile, "PC\\other"},
        {"the Users group's, in a folder others may write", usersSid, true, false, FileError::othersFile,
         "S-1-5-32-545"},
        {"an owner that cannot be read, in a folder others may write", std::nullopt, true, false,
         FileError::othersFile},
        {"the caller's own, in a folder others may write", callerSid, true, false, FileError::none},
        {"the caller's own, replaced elevated", callerSid, true, true, FileError::none},
        {"Administrators', replaced elevated", administratorsSid, true, true, FileError::none},
        {"TrustedInstaller's", trustedInstallerSid, true, true, FileError::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNamespace files;
        // An elevated caller gets Administrators as its default owner; the last test builds its
        // Caller the same way.
        files.who.elevated = c.elevated;
        if (c.elevated) files.who.defaultOwner = administratorsSid;
        Node& folder = files.folder(L"C:\\Games\\c3");
        if (c.sharedFolder) folder.security.dacl = underDriveRootDacl();
        Node& target = files.file(L"C:\\Games\\c3\\1920x1080.exe", "planted");
        // std::nullopt leaves the owner unreadable, and the cases expect that to be refused like
        // another user's file.
        target.security.owner = c.owner;
        const Outcome outcome = writeTarget(files, L"C:\\Games\\c3\\1920x1080.exe");
        EXPECT_EQ(outcome.error, c.error);
        if (c.error == FileError::othersFile) {
            EXPECT_EQ(outcome.content, c.named);
        }
    }
}

TEST(WindowsTargetChecks, RefuseWhatIsNoFileToReplace) {
    struct Case {
        const char* name;
        std::function<void(MemoryNamespace&)> setUp;
        // refuse turns an existing name into FileError::exists; replace goes on to check what is
        // at the name.
        sys::IfExists ifExists;
        FileError error;
        // Every case but the missing-folder one writes to C:\Games\out.exe, so this default spares
        // repeating it.
        std::wstring path = L"C:\\Games\\out.exe";
    };
    const Case cases[] = {
        {"a new name", [](MemoryNamespace&) {}, sys::IfExists::refuse, FileError::none},
        {"a name taken, not to be replaced",
         [](MemoryNamespace& f) { f.file(L"C:\\Games\\out.exe", "old"); }, sys::IfExists::refuse, FileError::exists},
        {"a read-only file", [](MemoryNamespace& f) { f.file(L"C:\\Games\\out.exe", "old").readOnly = true; },
         sys::IfExists::replace, FileError::readOnlyFile},
        {"a folder", [](MemoryNamespace& f) { f.folder(L"C:\\Games\\out.exe"); }, sys::IfExists::replace,
         FileError::isFolder},
        {"a folder being moved by another program",
         [](MemoryNamespace& f) { f.folder(L"C:\\Games").beingMoved = true; }, sys::IfExists::replace,
         FileError::folderMoved},
        {"a name in a missing folder", [](MemoryNamespace&) {}, sys::IfExists::replace, FileError::notFound,
         L"C:\\Nowhere\\out.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNamespace files;
        // C:\Games exists in every case before setUp runs, so only C:\Nowhere lacks its folder.
        // The beingMoved case marks this parent folder, not the target.
        files.folder(L"C:\\Games");
        c.setUp(files);
        EXPECT_EQ(writeTarget(files, c.path, c.ifExists).error, c.error);
    }
}

TEST(WindowsTargetChecks, ARefusedRenameIsNamedByWhatHoldsTheFile) {
    struct Case {
        const char* name;
        std::function<void(Node&)> setUp;
        bool existed;
        FileError reported;
        // reported is the error the rename came back with; said is the error whyNotReplaced should
        // turn it into.
        FileError said;
    };
    const Case cases[] = {
        {"held open by another program", [](Node& n) { n.heldByOther = true; }, true, FileError::accessDenied,
         FileError::inUse},
        {"running as a program", [](Node& n) { n.running = true; }, true, FileError::accessDenied,
         FileError::runningProgram},
        {"read-only", [](Node& n) { n.readOnly = true; }, true, FileError::accessDenied, FileError::readOnlyFile},
        {"its own rights forbid its removal", [](Node& n) { n.deniesDelete = true; }, true, FileError::accessDenied,
         FileError::protectedFile},
        {"a new name the folder refused after taking the temporary file", [](Node&) {}, false,
         FileError::accessDenied, FileError::other},
        {"any other refusal keeps its words", [](Node&) {}, true, FileError::diskFull, FileError::diskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNamespace files;
        // setUp sets the one flag on C:\Games\c3.exe that the case's refusal should be traced to.
        c.setUp(files.file(L"C:\\Games\\c3.exe", "game"));
        {
            sys::Opened folder = files.openRoot(L"\\??\\C:\\");
            sys::Opened games = files.open(folder.held, L"Games", sys::OpenAs::holdFolder);
            // whyNotReplaced takes the held folder, the name, whether a file was there before, and
            // the rename's error. accessDenied on an existing file is named by that file's flags,
            // accessDenied on a new name becomes other, and any other error comes back unchanged.
            EXPECT_EQ(sys::whyNotReplaced(files, games.held, L"c3.exe", c.existed, c.reported), c.said);
        }
        EXPECT_EQ(files.openCount(), 0);
    }
}

// isCallersOwn counts Administrators as the caller's own only when elevated; another user's SID
// and an empty, unreadable owner never count.
TEST(WindowsTargetChecks, ElevatedRunsRemoveTheLeftoversTheyMadeAsAdministrators) {
    struct Case {
        const char* name;
        bool elevated;
        std::wstring owner;
        bool own;
    };
    const Case cases[] = {
        {"the caller's, not elevated", false, callerSid, true},
        {"Administrators', not elevated", false, administratorsSid, false},
        {"Administrators', elevated", true, administratorsSid, true},
        {"another user's, elevated", true, otherUserSid, false},
        {"unreadable", true, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are the user's SID, the default owner and whether the caller is elevated. An
        // elevated run gets Administrators as its default owner, matching the first test.
        const sys::Caller caller{callerSid, c.elevated ? administratorsSid : callerSid, c.elevated};
        EXPECT_EQ(sys::isCallersOwn(caller, c.owner), c.own);
    }
}

}  // namespace
}  // namespace c3ws::wintest
