#include "platform/win32/system/link_text.h"

#include "platform/win32/system/path_text.h"

namespace c3ws::sys {
namespace {

constexpr std::uint32_t symbolicLinkRelative = 1;  // SYMLINK_FLAG_RELATIVE

// The data: a tag (4 bytes), its length (2), two reserved; then for the links
// the offset and length of the name the system reads and of the name shown (2
// each), a symbolic link's flags (4), and the names in UTF-16.
constexpr std::size_t header = 8;

std::uint32_t number(std::span<const std::uint8_t> data, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
    return value;
}

bool nameAt(std::span<const std::uint8_t> data, std::size_t names, std::size_t offset, std::size_t length,
            std::wstring& name) {
    if (length % 2 != 0 || names + offset + length > data.size()) return false;
    name.clear();
    for (std::size_t at = names + offset; at < names + offset + length; at += 2) {
        name += static_cast<wchar_t>(number(data, at, 2));
    }
    return true;
}

// An app alias: a version (4 bytes), then NUL-ended UTF-16 strings: the
// package, the app, the program it starts.
bool readAppAlias(std::span<const std::uint8_t> data, LinkText& text) {
    std::size_t at = header + 4;
    for (int field = 0; field < 3; ++field) {
        std::wstring value;
        for (;; at += 2) {
            if (at + 2 > data.size()) return false;
            const auto unit = static_cast<wchar_t>(number(data, at, 2));
            if (unit == 0) break;
            value += unit;
        }
        at += 2;
        if (field == 2) text.shown = std::move(value);
    }
    return true;
}

// A WSL link: a version (4 bytes), then its text in UTF-8 (shown byte by byte
// beyond ASCII: it is only named in a refusal).
bool readWslLink(std::span<const std::uint8_t> data, LinkText& text) {
    if (data.size() < header + 4) return false;
    for (std::size_t at = header + 4; at < data.size(); ++at) text.shown += static_cast<wchar_t>(data[at]);
    return true;
}

}  // namespace

bool readLinkText(std::span<const std::uint8_t> data, LinkText& text) {
    if (data.size() < header) return false;
    text = {};
    text.tag = number(data, 0, 4);
    if (text.tag == tagAppExecLink) return readAppAlias(data, text);
    if (text.tag == tagWslLink) return readWslLink(data, text);
    if (text.tag != tagMountPoint && text.tag != tagSymbolicLink) return true;
    const std::size_t names = header + (text.tag == tagSymbolicLink ? 12 : 8);
    if (data.size() < names) return false;
    if (text.tag == tagSymbolicLink) text.relative = (number(data, header + 8, 4) & symbolicLinkRelative) != 0;
    if (!nameAt(data, names, number(data, header, 2), number(data, header + 2, 2), text.target) ||
        !nameAt(data, names, number(data, header + 4, 2), number(data, header + 6, 2), text.shown) ||
        text.target.empty()) {
        return false;
    }
    if (text.shown.empty()) {
        text.shown = text.target;
        if (startsWithFolded(text.shown, L"\\??\\UNC\\")) text.shown = L"\\" + text.shown.substr(7);
        else if (startsWithFolded(text.shown, L"\\??\\")) text.shown = text.shown.substr(4);
    }
    return true;
}

}  // namespace c3ws::sys
