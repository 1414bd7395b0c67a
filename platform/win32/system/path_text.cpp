#include "platform/win32/system/path_text.h"

#include "platform/utf8.h"

namespace c3ws::sys {
namespace {

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Only ASCII letters fold, so other cased letters must match exactly.
wchar_t folded(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "C:x" is drive-relative and not absolute, since it needs a separator after the colon.
bool isAbsolute(std::wstring_view path) {
    if (!path.empty() && isSeparator(path[0])) return true;
    return path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && isSeparator(path[2]);
}
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// An empty prefix matches any text.
bool startsWithFolded(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (folded(text[i]) != folded(prefix[i])) return false;
    }
    return true;
}

bool rootOf(std::wstring_view text, Root& root) {
    const auto driveAt = [&](std::size_t at) {
        // A bare "C:" is no root: a separator must follow the colon.
        return text.size() > at + 2 && isLetter(text[at]) && text[at + 1] == L':' && isSeparator(text[at + 2]);
    };
    // "\\server\share\" and its long forms: the share's root.
    const auto share = [&](std::size_t at, std::wstring_view shownPrefix) {
        const std::size_t server = text.find(L'\\', at);
        if (server == std::wstring_view::npos || server == at) return false;
        std::size_t end = text.find(L'\\', server + 1);
        if (end == server + 1) return false;
        if (end == std::wstring_view::npos) end = text.size();
        const std::wstring both(text.substr(at, end - at));
        root = {L"\\??\\UNC\\" + both + L"\\", end, std::wstring(shownPrefix) + both + L"\\", true};
        return true;
    };
    // Every prefix is four characters long, so the rest always starts at 4.
    for (const std::wstring_view prefix : {L"\\\\?\\", L"\\\\.\\", L"\\??\\"}) {
        if (!startsWithFolded(text, prefix)) continue;
        // The system's own "\??\" form, found in links, is shown as users write paths.
        const bool native = prefix == L"\\??\\";
        const std::wstring shownPrefix = native ? L"\\\\?\\" : std::wstring(text.substr(0, 4));
        const std::wstring_view rest = text.substr(4);
        if (driveAt(4)) {
            const std::wstring drive(text.substr(4, 3));
            root = {L"\\??\\" + drive, 7, native ? drive : std::wstring(text.substr(0, 7)), false};
            return true;
        }
        // The share's names start after "\\?\UNC\", at 8, and are shown in the plain "\\" form.
        if (startsWithFolded(rest, L"UNC\\")) return share(8, L"\\\\");
        if (startsWithFolded(rest, L"Volume{")) {
            const std::size_t end = text.find(L'\\', 4);
            if (end == std::wstring_view::npos) return false;
            // end - 3 keeps the separator after the volume name, so the native name ends in one
            // and the length is end + 1.
            root = {L"\\??\\" + std::wstring(text.substr(4, end - 3)), end + 1, shownPrefix + std::wstring(text.substr(4, end - 3)),
                    false};
            return true;
        }
        // Any other long form, such as a pipe or GLOBALROOT, has no disk root.
        return false;
    }
    if (driveAt(0)) {
        root = {L"\\??\\" + std::wstring(text.substr(0, 3)), 3, std::wstring(text.substr(0, 3)), false};
        return true;
    }
    if (text.size() > 2 && isSeparator(text[0]) && isSeparator(text[1])) return share(2, L"\\\\");
    return false;
}

// With slashSeparates false, "/" stays part of a name. "a\\b\" splits to {a, b}.
std::vector<std::wstring> namesOf(std::wstring_view rest, bool slashSeparates) {
    std::vector<std::wstring> names;
    std::wstring name;
    for (const wchar_t c : rest) {
        if (c == L'\\' || (slashSeparates && c == L'/')) {
            if (!name.empty()) names.push_back(std::move(name));
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back(std::move(name));
    return names;
}

std::wstring joined(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    return isSeparator(folder.back()) ? folder + name : folder + L"\\" + name;
}

std::wstring asFolder(const std::wstring& shown) {
    return shown.empty() || isSeparator(shown.back()) ? shown : shown + L"\\";
}

std::wstring withoutSeparator(std::wstring path) {
    while (path.size() > 3 && isSeparator(path.back())) path.pop_back();
    return path;
}

std::string utf8Of(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        // A high surrogate followed by a low one becomes one code point. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const auto low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        utf8::append(out, c);
    }
    return out;
}

}  // namespace c3ws::sys
