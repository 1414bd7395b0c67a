// What a reparse point's data says: for the two kinds of link the walk follows
// (a junction or volume mount point, a symbolic link) where it leads, as the
// system reads it and as it is shown; for any other kind only its tag. Read
// from the bytes FSCTL_GET_REPARSE_POINT gives, whose layout is documented and
// the same on every Windows, so this is plain C++.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace c3ws::sys {

inline constexpr std::uint32_t tagMountPoint = 0xA0000003;    // a junction or a volume's mount point
inline constexpr std::uint32_t tagSymbolicLink = 0xA000000C;
inline constexpr std::uint32_t tagAppExecLink = 0x8000001B;   // an app execution alias
inline constexpr std::uint32_t tagWslLink = 0xA000001D;       // a link made by WSL
inline constexpr std::uint32_t tagWslSocket = 0x80000023;     // WSL's special files
inline constexpr std::uint32_t tagWslPipe = 0x80000024;
inline constexpr std::uint32_t tagWslCharacterDevice = 0x80000025;
inline constexpr std::uint32_t tagWslBlockDevice = 0x80000026;

// A tag whose data names another file: a link of some kind.
constexpr bool namesAnotherFile(std::uint32_t tag) { return (tag & 0x20000000) != 0; }

struct LinkText {
    std::uint32_t tag = 0;
    std::wstring target;  // as the system reads it: "\??\C:\Games", "..\data"; links only
    std::wstring shown;   // as the user would write it: "C:\Games"; for an app alias the
                          // program it starts, for a WSL link its text
    bool relative = false;  // a symbolic link whose target starts from its own folder
};

// False where the data is cut short or names nothing; for a tag other than
// these, true with the tag alone.
bool readLinkText(std::span<const std::uint8_t> data, LinkText& text);

}  // namespace c3ws::sys
