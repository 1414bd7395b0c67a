/*
 * Reads a DACL's raw bytes as little-endian numbers. entriesOf checks the header's size and count
 * and cuts out each entry by its own size field, sidStart finds where an entry's SID begins, and
 * sidText turns SID bytes into their string form. readAccessList turns every entry into an
 * AccessEntry. withoutOthersWrites copies the header, then rewrites or drops each entry, and last
 * writes the new size and count back into that copied header.
 */
#include "platform/win32/system/access_list.h"

#include "platform/win32/system/trust.h"

namespace c3ws::sys {
namespace {

constexpr std::size_t aclHeader = 8;  // revision, padding, size (2), count (2), padding (2)
constexpr std::size_t aceHeader = 4;  // type, flags, size (2)
constexpr std::uint8_t inherited = 0x10;  // INHERITED_ACE

// Builds a little-endian number from size bytes starting at at; e.g. bytes 0x34 0x12 give 0x1234.
// The caller must already know that at + size lies inside bytes.
std::uint32_t number(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Stores the low size bytes of value, low byte first; the vector must already be long enough.
void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool isObjectType(std::uint8_t type) {
    return (type >= 0x5 && type <= 0x8) || type == 0xB || type == 0xC || type == 0xE || type == 0xF;
}

// Where an entry's SID starts, after its mask and, for the object types, its
// flags and GUIDs; 0 where the entry is too short.
std::size_t sidStart(std::span<const std::uint8_t> ace) {
    // The mask takes the four bytes after the header, so the SID, or an object entry's flags,
    // starts at byte 8.
    std::size_t at = aceHeader + 4;
    if (isObjectType(ace[0])) {
        if (ace.size() < at + 4) return 0;
        const std::uint32_t present = number(ace, at, 4);
        // Flag values 1 and 2 each add a 16-byte GUID; with both set the SID starts at 8 + 4 + 32
        // = 44.
        at += 4 + ((present & 1) != 0 ? 16 : 0) + ((present & 2) != 0 ? 16 : 0);
    }
    // Offset 0 can never be a SID's start, so it serves as "no readable SID".
    return at < ace.size() ? at : 0;
}

// The entries' spans; false where the sizes do not add up.
bool entriesOf(std::span<const std::uint8_t> acl, std::vector<std::span<const std::uint8_t>>& entries) {
    if (acl.size() < aclHeader) return false;
    // The ACL's own size, not the span's length, bounds the entries, so any trailing bytes are
    // ignored.
    const std::size_t size = number(acl, 2, 2), count = number(acl, 4, 2);
    if (size < aclHeader || size > acl.size()) return false;
    std::size_t at = aclHeader;
    for (std::size_t i = 0; i < count; ++i) {
        if (at + aceHeader > size) return false;
        const std::size_t length = number(acl, at + 2, 2);
        // Every entry must hold at least its header and mask, so the walk always moves forward and
        // the mask read later stays in range.
        if (length < aceHeader + 4 || at + length > size) return false;
        entries.push_back(acl.subspan(at, length));
        at += length;
    }
    return true;
}

}  // namespace

std::wstring sidText(std::span<const std::uint8_t> sid) {
    // The layout is revision 1, a sub-authority count, a 6-byte big-endian authority, then 4 bytes
    // per sub-authority; a count of 2 needs 16 bytes.
    if (sid.size() < 8 || sid[0] != 1) return {};
    const std::size_t count = sid[1];
    if (sid.size() < 8 + 4 * count) return {};
    std::uint64_t authority = 0;
    for (std::size_t i = 2; i < 8; ++i) authority = authority << 8 | sid[i];
    std::wstring text = L"S-1-";
    // An authority below 2^32 prints in decimal; a larger one prints as 0x with twelve hex digits,
    // covering all 48 bits.
    if (authority < (std::uint64_t{1} << 32)) {
        text += std::to_wstring(authority);
    } else {
        constexpr wchar_t digits[] = L"0123456789ABCDEF";
        std::wstring hex;
        for (int shift = 44; shift >= 0; shift -= 4) hex += digits[(authority >> shift) & 0xF];
        text += L"0x" + hex;
    }
    for (std::size_t i = 0; i < count; ++i) text += L"-" + std::to_wstring(number(sid, 8 + 4 * i, 4));
    return text;
}

bool readAccessList(std::span<const std::uint8_t> acl, std::vector<AccessEntry>& entries) {
    std::vector<std::span<const std::uint8_t>> spans;
    if (!entriesOf(acl, spans)) return false;
    for (const std::span<const std::uint8_t> ace : spans) {
        AccessEntry entry{ace[0], ace[1], number(ace, aceHeader, 4), {}};
        if (const std::size_t at = sidStart(ace); at != 0) entry.sid = sidText(ace.subspan(at));
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<std::uint8_t> withoutOthersWrites(std::span<const std::uint8_t> acl, const Caller& caller) {
    std::vector<std::span<const std::uint8_t>> spans;
    if (!entriesOf(acl, spans)) return {};
    // The header is copied as it stands; its size and count fields are rewritten once the kept
    // entries are known.
    std::vector<std::uint8_t> kept(acl.begin(), acl.begin() + aclHeader);
    std::size_t count = 0;
    for (const std::span<const std::uint8_t> ace : spans) {
        std::vector<std::uint8_t> entry(ace.begin(), ace.end());
        const std::size_t at = sidStart(ace);
        const AccessEntry read{ace[0], ace[1], number(ace, aceHeader, 4), at != 0 ? sidText(ace.subspan(at)) : L""};
        // Entries flagged as inherited are copied unchanged; the others are cut only where
        // trust.h's checks find rights granted to a SID outside the trusted set.
        if ((read.flags & inherited) == 0 && grantsHere(read) && !isTrusted(caller, read.sid)) {
            const std::uint32_t mask = fileRightsOf(read.mask) & ~(rights::anyWrite | rights::genericAll |
                                                                    rights::genericWrite | rights::deleteChild);
            // An entry left with no rights is dropped and not counted, so the ACL shrinks.
            if (mask == 0) continue;
            put(entry, aceHeader, mask, 4);
        }
        kept.insert(kept.end(), entry.begin(), entry.end());
        ++count;
    }
    // kept now holds exactly the header and the kept entries, so its length is the new ACL size.
    put(kept, 2, static_cast<std::uint32_t>(kept.size()), 2);
    put(kept, 4, static_cast<std::uint32_t>(count), 2);
    return kept;
}

}  // namespace c3ws::sys
