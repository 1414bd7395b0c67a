#include "cli/quoted_name.h"

#include "platform/console.h"
#include "platform/system.h"
#include "platform/utf8.h"

namespace c3ws::cli {
namespace {

void appendHex(std::string& out, std::string_view prefix, unsigned value, int digits) {
    static constexpr char hex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hex[(value >> shift) & 0xFu];
}

// Characters a terminal takes for a line break or a change of the text's
// direction, which would let a name rearrange the message around it.
bool breaksOrTurns(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendShown(std::string& out, char32_t c, bool backslashIsData) {
    if (utf8::isStrayByte(c)) return appendHex(out, "\\x", static_cast<unsigned>(c - utf8::strayByteBase), 2);
    switch (c) {
        case U'\a': out += "\\a"; return;
        case U'\b': out += "\\b"; return;
        case U'\t': out += "\\t"; return;
        case U'\n': out += "\\n"; return;
        case U'\v': out += "\\v"; return;
        case U'\f': out += "\\f"; return;
        case U'\r': out += "\\r"; return;
        case 0x1B: out += "\\e"; return;
        case U'”': out += "\\”"; return;
        case U'\\':
            out += backslashIsData ? "\\\\" : "\\";
            return;
        default: break;
    }
    if (c < 0x20 || c == 0x7F) return appendHex(out, "\\x", static_cast<unsigned>(c), 2);
    if ((c >= 0x80 && c < 0xA0) || breaksOrTurns(c)) return appendHex(out, "\\u", static_cast<unsigned>(c), 4);
    utf8::append(out, c);
}

}  // namespace

std::string quotedName(std::string_view name) {
    // On Windows the backslash is the separator of every path shown: written
    // as it is, "C:\游戏\c3.exe" reads as the user typed it.
    const bool backslashIsData = sys::pathSeparator() != '\\';
    std::string out = "“";
    for (const char32_t c : sys::charactersOfName(name)) appendShown(out, c, backslashIsData);
    out += "”";
    return out;
}

}  // namespace c3ws::cli
