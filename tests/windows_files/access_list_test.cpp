// DACLs read from Windows' own bytes, and the one a replaced file passes on:
// its own entries kept, but no right to change the file left to anyone outside
// the trusted set. The bytes are typed out here, apart from the code that
// reads and writes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/system/access_list.h"
#include "platform/win32/system/path_text.h"
#include "tests/windows_files/memory_namespace.h"

namespace c3ws::wintest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// SIDs as Windows stores them: revision 1, the count of sub-authorities, the
// authority (6 bytes, big-endian), the sub-authorities (4 bytes each, little-endian).
const Bytes administrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};        // S-1-5-32-544
const Bytes users = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x21, 0x02, 0, 0};                 // S-1-5-32-545
const Bytes authenticated = {1, 1, 0, 0, 0, 0, 0, 5, 11, 0, 0, 0};                           // S-1-5-11
const Bytes caller = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0, 0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0,
                      0xB8, 0x0B, 0, 0, 0xE9, 0x03, 0, 0};                                     // S-1-5-21-1000-2000-3000-1001
const Bytes other = {1, 5, 0, 0, 0, 0, 0, 5, 21, 0, 0, 0, 0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0,
                     0xB8, 0x0B, 0, 0, 0xEA, 0x03, 0, 0};                                      // …-1002

// An entry: its type, flags and size, the mask, then what follows it (the SID;
// for an object entry, flags and GUIDs first).
Bytes entry(std::uint8_t type, std::uint8_t flags, std::uint32_t mask, const Bytes& rest) {
    const std::size_t size = 8 + rest.size();
    Bytes bytes = {type, flags, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                   static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8),
                   static_cast<std::uint8_t>(mask >> 16), static_cast<std::uint8_t>(mask >> 24)};
    for (const std::uint8_t byte : rest) bytes.push_back(byte);
    return bytes;
}

// An object entry: the mask, then flags saying which GUIDs follow, one GUID, the SID.
Bytes objectEntry(std::uint32_t mask, const Bytes& sid) {
    Bytes rest(4 + 16, 0xAB);
    rest[0] = 1;  // the object type's GUID follows
    rest[1] = rest[2] = rest[3] = 0;
    for (const std::uint8_t byte : sid) rest.push_back(byte);
    return entry(0x5, 0, mask, rest);
}

Bytes acl(const std::vector<Bytes>& entries) {
    Bytes bytes = {2, 0, 0, 0, static_cast<std::uint8_t>(entries.size()), 0, 0, 0};
    for (const Bytes& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
    bytes[2] = static_cast<std::uint8_t>(bytes.size());
    bytes[3] = static_cast<std::uint8_t>(bytes.size() >> 8);
    return bytes;
}

TEST(WindowsAccessLists, SidsReadAsWindowsWritesThem) {
    EXPECT_EQ(sys::utf8Of(sys::sidText(administrators)), "S-1-5-32-544");
    EXPECT_EQ(sys::utf8Of(sys::sidText(caller)), "S-1-5-21-1000-2000-3000-1001");
    EXPECT_EQ(sys::utf8Of(sys::sidText(Bytes{1, 1, 0, 0, 0, 0, 0, 0})), "");  // cut short
    EXPECT_EQ(sys::utf8Of(sys::sidText(Bytes{1, 0, 0x01, 0, 0, 0, 0, 0})), "S-1-0x010000000000");
}

TEST(WindowsAccessLists, EntriesReadWithTheirSids) {
    std::vector<sys::AccessEntry> read;
    ASSERT_TRUE(sys::readAccessList(acl({entry(0, 0x10, modify, authenticated), objectEntry(0x2, users)}), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].flags, 0x10);
    EXPECT_EQ(read[0].mask, modify);
    EXPECT_EQ(sys::utf8Of(read[0].sid), "S-1-5-11");
    EXPECT_EQ(read[1].type, 0x5);
    EXPECT_EQ(sys::utf8Of(read[1].sid), "S-1-5-32-545");

    Bytes cut = acl({entry(0, 0, fullControl, caller)});
    cut[2] = static_cast<std::uint8_t>(cut.size() + 4);  // says it is longer than it is
    EXPECT_FALSE(sys::readAccessList(cut, read));
}

TEST(WindowsAccessLists, AReplacedFileKeepsNoOnesWayToChangeIt) {
    const sys::Caller who{callerSid, callerSid, false};
    const Bytes before = acl({
        entry(1, 0, 0x2, other),                        // a deny entry: kept as it is
        entry(0, 0, fullControl, other),                // another user's full control: read and execute left
        entry(0, 0, 0x10000000, users),                 // generic all for Users: read and execute left
        entry(0, 0, 0x2 | 0x100, other),                // write-data and write-attributes alone: gone
        entry(0, 0, readAndExecute, users),             // reading only: kept
        entry(0, 0, fullControl, caller),               // the caller's: kept
        entry(0, 0, fullControl, administrators),       // Administrators': kept
        entry(0, 0x10, modify, authenticated),          // inherited from the folder: comes from the folder
        objectEntry(0x40000, other),                    // an object entry giving change-permissions: gone
    });
    const Bytes after = acl({
        entry(1, 0, 0x2, other),
        entry(0, 0, readAndExecute, other),
        entry(0, 0, readAndExecute, users),
        entry(0, 0, readAndExecute, users),
        entry(0, 0, fullControl, caller),
        entry(0, 0, fullControl, administrators),
        entry(0, 0x10, modify, authenticated),
    });
    EXPECT_EQ(sys::withoutOthersWrites(before, who), after);
    EXPECT_TRUE(sys::withoutOthersWrites(Bytes{2, 0, 0x40, 0, 1, 0, 0, 0}, who).empty());  // no ACL
}

}  // namespace
}  // namespace c3ws::wintest
