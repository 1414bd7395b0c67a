// A DACL as Windows stores it, read and rewritten as bytes: the ACL header,
// then entries of a type, flags, size, an access mask and a SID (with object
// GUIDs between for the object types). The layout is documented and the same
// on every Windows, so this is plain C++, and the tests give it bytes of
// their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys {

// A SID's bytes as its string ("S-1-5-32-544"); empty where they are no SID.
std::wstring sidText(std::span<const std::uint8_t> sid);

// The entries of an ACL, each with its SID as a string; false where the bytes
// are no ACL.
bool readAccessList(std::span<const std::uint8_t> acl, std::vector<AccessEntry>& entries);

// The ACL with every right to change the file (trust.h: rights::anyWrite)
// taken out of its own entries (not those inherited) that give it to someone
// outside the trusted set: what such an entry gave besides stays, an entry
// left with nothing goes. Empty where the bytes are no ACL.
std::vector<std::uint8_t> withoutOthersWrites(std::span<const std::uint8_t> acl, const Caller& caller);

}  // namespace c3ws::sys
