// Whose junctions and symbolic links the Windows walk follows: its owner must
// be trusted, and nobody else may change where it points, by a grant on the
// link or by one on its folder that lets them remove it; and no link on a
// network share is followed at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/windows_files/walk_helpers.h"

namespace c3ws::wintest {
namespace {

using Node = MemoryNamespace::Node;

// C:\Games is a folder made under C:\ by an installer: Authenticated Users may
// modify what is in it. Its "c3" is a junction to the game's real folder.
struct GameFolder {
    // The namespace owns every node; games and link are references to nodes inside it, so they
    // stay valid only as long as this GameFolder does.
    MemoryNamespace files;
    Node& games;
    Node& link;

    // Making the junction after the folder reuses C:\Games, and make gives each new node the
    // caller's private security, which the next two lines overwrite.
    GameFolder()
        : games(files.folder(L"C:\\Games")), link(files.junction(L"C:\\Games\\c3", L"\\??\\D:\\real\\c3")) {
        // The baseline case expects the link to be followed under this DACL, so Authenticated
        // Users' modify on the folder alone must not count as letting them replace the link.
        games.security = {administratorsSid, underDriveRootDacl()};
        // Owned by Administrators and private to them: the baseline every case changes one thing
        // from.
        link.security = {administratorsSid, privateDacl(administratorsSid)};
        // The target exists only on D:, so a followed read returns "game" and reports the D: path.
        files.file(L"D:\\real\\c3\\c3.exe", "game");
    }
};

// The DACL is taken by value, so a case extends a copy and never the baseline; the entry goes
// last, after any deny entry already there.
Dacl withEntry(Dacl dacl, AccessEntry entry) {
    dacl.entries.push_back(std::move(entry));
    return dacl;
}

// Each case is a fresh GameFolder changed by its setUp, then walked both to read
// C:\Games\c3\c3.exe and to write a new file beside it; read and write must agree, both following
// the junction or both refusing it for the same reason.
TEST(WindowsLinks, FollowedOnlyWhereTrustedAndChangedByNoOneElse) {
    struct Case {
        const char* name;
        std::function<void(GameFolder&)> setUp;
        std::optional<LinkRefusal> refusal;  // none: followed
        std::string who = {};                // as the refusal names the owner, or who else may change it
    };
    // Names in who come from accountName: otherUserSid maps to "PC\\other" in the MemoryNamespace
    // constructor, and every other SID is reported as its SID text.
    const Case cases[] = {
        {"the caller's own, private", [](GameFolder& g) { g.link.security = {callerSid, privateDacl()}; }, {}},
        {"Administrators', private to them", [](GameFolder&) {}, {}},
        {"SYSTEM's", [](GameFolder& g) { g.link.security.owner = systemSid; }, {}},
        {"TrustedInstaller's", [](GameFolder& g) { g.link.security.owner = trustedInstallerSid; }, {}},
        {"another user's", [](GameFolder& g) { g.link.security.owner = otherUserSid; }, LinkRefusal::othersLink,
         "PC\\other"},
        {"the Users group's", [](GameFolder& g) { g.link.security.owner = usersSid; }, LinkRefusal::othersLink,
         "S-1-5-32-545"},
        {"an installer's empty folder turned into a junction: it inherits Authenticated Users' modify",
         [](GameFolder& g) { g.link.security.dacl = underDriveRootDacl(); }, LinkRefusal::othersMayChange,
         "S-1-5-11"},
        {"write-attributes alone granted to Users",
         [](GameFolder& g) { g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, 0x100, usersSid}); },
         LinkRefusal::othersMayChange, "S-1-5-32-545"},
        {"write-data alone granted to another user",
         [](GameFolder& g) { g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, 0x2, otherUserSid}); },
         LinkRefusal::othersMayChange, "PC\\other"},
        {"change-permissions granted to Everyone",
         [](GameFolder& g) {
             g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, 0x40000, everyoneSid});
         },
         LinkRefusal::othersMayChange, "S-1-1-0"},
        {"take-ownership granted to another user",
         [](GameFolder& g) {
             g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, 0x80000, otherUserSid});
         },
         LinkRefusal::othersMayChange, "PC\\other"},
        {"delete granted to another user",
         [](GameFolder& g) {
             g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, 0x10000, otherUserSid});
         },
         LinkRefusal::othersMayChange, "PC\\other"},
        {"generic write granted to Users",
         [](GameFolder& g) {
             g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, 0x40000000, usersSid});
         },
         LinkRefusal::othersMayChange, "S-1-5-32-545"},
        {"generic all granted to Users by a conditional entry",
         [](GameFolder& g) {
             // Entry type 0x9 is not allowEntry, yet the case name calls it a conditional grant,
             // and the refusal shows such an entry is still counted.
             g.link.security.dacl = withEntry(*g.link.security.dacl, {0x9, 0, 0x10000000, usersSid});
         },
         LinkRefusal::othersMayChange, "S-1-5-32-545"},
        {"a grant behind a deny entry of the same still counts",
         [](GameFolder& g) {
             // The deny for Users comes first in the list, yet the allow for the same right still
             // makes Users able to change the link, so entry order does not cancel a grant.
             g.link.security.dacl = Dacl{false,
                                         {{denyEntry, 0, 0x2, usersSid},
                                          {allowEntry, 0, fullControl, administratorsSid},
                                          {allowEntry, 0, 0x2, usersSid}}};
         },
         LinkRefusal::othersMayChange, "S-1-5-32-545"},
        {"no DACL at all: everyone may change it", [](GameFolder& g) { g.link.security.dacl = Dacl{true, {}}; },
         LinkRefusal::othersMayChange, "S-1-1-0"},
        {"read and execute granted to Users",
         [](GameFolder& g) {
             // Read and execute gives no way to change the link, so the walk follows it.
             g.link.security.dacl = withEntry(*g.link.security.dacl, {allowEntry, 0, readAndExecute, usersSid});
         },
         {}},
        {"modify for Authenticated Users that only passes on to new files",
         [](GameFolder& g) {
             // An inherit-only entry applies only to objects made later, not to the link itself,
             // so modify here does not refuse the link.
             g.link.security.dacl =
                 withEntry(*g.link.security.dacl, {allowEntry, inheritOnlyEntry | 0x3, modify, authenticatedUsersSid});
         },
         {}},
        {"its folder lets Users remove what is in it",
         [](GameFolder& g) { g.games.security.dacl = withEntry(underDriveRootDacl(), {allowEntry, 0, 0x40, usersSid}); },
         LinkRefusal::othersMayChange, "S-1-5-32-545"},
        {"its folder gives another user full control",
         [](GameFolder& g) {
             // Full control on the parent folder lets another user remove and recreate the link,
             // so the refusal names that user, not the link's owner.
             g.games.security.dacl = withEntry(underDriveRootDacl(), {allowEntry, 0, fullControl, otherUserSid});
         },
         LinkRefusal::othersMayChange, "PC\\other"},
        {"an owner that cannot be read", [](GameFolder& g) { g.link.security.owner.reset(); },
         LinkRefusal::unreadable},
        {"a DACL that cannot be read", [](GameFolder& g) { g.link.security.dacl.reset(); }, LinkRefusal::unreadable},
        {"its folder's DACL cannot be read", [](GameFolder& g) { g.games.security.dacl.reset(); },
         LinkRefusal::unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Running each case both unelevated and elevated checks that the verdict does not depend
        // on elevation.
        for (const bool elevated : {false, true}) {
            SCOPED_TRACE(elevated ? "elevated" : "not elevated");
            GameFolder game;
            game.files.who.elevated = elevated;
            // Set before setUp and before the walk, so the two walks below already see
            // Administrators as the elevated caller's default owner.
            if (elevated) game.files.who.defaultOwner = administratorsSid;
            c.setUp(game);
            const Outcome read = readPath(game.files, L"C:\\Games\\c3\\c3.exe");
            // The new name does not exist yet; through the junction it lands at
            // D:\real\c3\1920x1080.exe, and throughLink records that a link was crossed.
            const Outcome write = writeTarget(game.files, L"C:\\Games\\c3\\1920x1080.exe");
            if (!c.refusal) {
                EXPECT_EQ(read.error, FileError::none);
                EXPECT_EQ(read.content, "game");
                EXPECT_EQ(read.shown, "D:\\real\\c3\\c3.exe");
                EXPECT_EQ(write.error, FileError::none);
                EXPECT_EQ(write.shown, "D:\\real\\c3\\1920x1080.exe");
                EXPECT_TRUE(write.throughLink);
                continue;
            }
            for (const Outcome& outcome : {read, write}) {
                EXPECT_EQ(outcome.error, FileError::unsafeLink);
                ASSERT_TRUE(outcome.link.has_value());
                EXPECT_EQ(outcome.link->why, *c.refusal);
                EXPECT_EQ(outcome.link->path, "C:\\Games\\c3");
                EXPECT_EQ(outcome.link->pointsTo, "D:\\real\\c3");
                // For othersMayChange the account checked is whoever else may change the link; for
                // othersLink it is the owner.
                const std::string& named =
                    *c.refusal == LinkRefusal::othersMayChange ? outcome.link->changedBy : outcome.link->owner;
                // Unreadable cases set no who, since an unreadable owner or DACL gives no account
                // to name.
                if (*c.refusal != LinkRefusal::unreadable) {
                    EXPECT_EQ(named, c.who);
                }
            }
        }
    }
}

// A symbolic link to a file is judged as a junction is, as the last name too.
TEST(WindowsLinks, AFileLinkAsTheLastNameIsJudgedAlike) {
    // With others false the Users entry grants a zero mask, which is nothing, so only the true
    // pass adds a grant.
    for (const bool others : {false, true}) {
        SCOPED_TRACE(others ? "Users may rewrite it" : "private");
        MemoryNamespace files;
        files.file(L"D:\\real\\c3.exe", "game");
        // Here the link is itself the last name in the path, not a folder crossed on the way.
        Node& link = files.symbolicLink(L"C:\\Games\\c3.exe", L"\\??\\D:\\real\\c3.exe", false);
        link.security = {administratorsSid, withEntry(privateDacl(), {allowEntry, 0, others ? 0x100u : 0u, usersSid})};
        const Outcome read = readPath(files, L"C:\\Games\\c3.exe");
        // writeTarget is given the link itself, so the write must judge that final link as a read
        // does.
        const Outcome write = writeTarget(files, L"C:\\Games\\c3.exe");
        for (const Outcome& outcome : {read, write}) {
            if (!others) {
                EXPECT_EQ(outcome.error, FileError::none);
                EXPECT_EQ(outcome.content, "game");
                continue;
            }
            EXPECT_EQ(outcome.error, FileError::unsafeLink);
            ASSERT_TRUE(outcome.link.has_value());
            EXPECT_EQ(outcome.link->why, LinkRefusal::othersMayChange);
            EXPECT_EQ(outcome.link->path, "C:\\Games\\c3.exe");
        }
    }
}

// On a share the server decides where a link leads: no link there is followed,
// whoever owns it, while plain folders and files on it are used as any.
TEST(WindowsLinks, NoneFollowedOnANetworkShare) {
    struct Case {
        const char* name;
        std::function<void(MemoryNamespace&)> setUp;
        std::wstring path;
        std::string linkNamed;  // empty: read as any file
    };
    const Case cases[] = {
        {"a junction on a share",
         [](MemoryNamespace& f) { f.junction(L"\\\\server\\games\\c3", L"\\??\\C:\\Windows\\System32"); },
         L"\\\\server\\games\\c3\\c3.exe", "\\\\server\\games\\c3"},
        {"a symbolic link to a file on a share",
         [](MemoryNamespace& f) { f.symbolicLink(L"\\\\server\\games\\c3.exe", L"\\??\\C:\\secret.txt", false); },
         L"\\\\server\\games\\c3.exe", "\\\\server\\games\\c3.exe"},
        {"a junction on a mapped network drive",
         [](MemoryNamespace& f) {
             // The remote flag lives on the Z: volume, so the junction made on that drive is
             // reported remote.
             f.remoteDrive(L'Z');
             f.junction(L"Z:\\c3", L"\\??\\C:\\Windows");
         },
         L"Z:\\c3\\c3.exe", "Z:\\c3"},
        {"a junction on a share a local link led to",
         [](MemoryNamespace& f) {
             // The local link to the share is the caller's own and private, so it is followed; the
             // refusal must then name the junction by its share path, not by the C:\net path that
             // led there.
             f.symbolicLink(L"C:\\net", L"\\??\\UNC\\server\\games", false, true);
             f.junction(L"\\\\server\\games\\c3", L"\\??\\C:\\Windows");
         },
         L"C:\\net\\c3\\c3.exe", "\\\\server\\games\\c3"},
        {"a plain file on a share", [](MemoryNamespace& f) { f.file(L"\\\\server\\games\\c3\\c3.exe", "game"); },
         L"\\\\server\\games\\c3\\c3.exe", ""},
        {"a plain file on a share a trusted local link leads to",
         [](MemoryNamespace& f) {
             f.symbolicLink(L"C:\\net", L"\\??\\UNC\\server\\games", false, true);
             f.file(L"\\\\server\\games\\c3\\c3.exe", "game");
         },
         L"C:\\net\\c3\\c3.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNamespace files;
        // These local files are where the links on the share point; the check that content is
        // never "local" shows no refused walk reached them.
        files.file(L"C:\\Windows\\c3\\c3.exe", "local");
        files.file(L"C:\\Windows\\System32\\c3.exe", "local");
        files.file(L"C:\\secret.txt", "local");
        // Every link here is the caller's own and private to them, which
        // anywhere else would be followed: on a share that says nothing.
        c.setUp(files);
        const Outcome read = readPath(files, c.path);
        const Outcome write = writeTarget(files, c.path);
        // An empty linkNamed marks a plain file on a share, which must be read and written like
        // any other.
        if (c.linkNamed.empty()) {
            EXPECT_EQ(read.error, FileError::none);
            EXPECT_EQ(read.content, "game");
            EXPECT_EQ(write.error, FileError::none);
            continue;
        }
        for (const Outcome& outcome : {read, write}) {
            EXPECT_EQ(outcome.error, FileError::unsafeLink);
            ASSERT_TRUE(outcome.link.has_value());
            EXPECT_EQ(outcome.link->why, LinkRefusal::onShare);
            EXPECT_EQ(outcome.link->path, c.linkNamed);
            EXPECT_NE(outcome.content, "local");
        }
    }
}

}  // namespace
}  // namespace c3ws::wintest
