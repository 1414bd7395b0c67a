// UTF-8 read and written by hand, for the few places that must tell a valid
// character from a stray byte themselves: the names the command line shows and
// the text it hands to a terminal. Neutral code, the same on every system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace c3ws::utf8 {

// A byte that begins no character of the name's encoding is kept as the
// character 0xDC00 + byte: a lone low surrogate, which no valid decoding ever
// gives, so the byte can be shown for what it is ("\xff") and never mistaken
// for a character.
inline constexpr char32_t strayByteBase = 0xDC00;
constexpr bool isStrayByte(char32_t c) { return c >= strayByteBase && c <= strayByteBase + 0xFF; }

struct Character {
    char32_t value = 0;
    std::size_t length = 0;  // bytes taken; 0 when the text does not start with a valid character
};

// The character the text starts with. Overlong forms, surrogates, values above
// U+10FFFF and sequences cut short are not valid.
Character firstCharacter(std::string_view text);

// Every character of the text, a byte that begins none as a stray byte.
std::u32string decode(std::string_view text);

// The character's UTF-8 bytes. A surrogate (a stray byte among them) has none
// and is written as U+FFFD: show a stray byte before appending.
void append(std::string& out, char32_t character);

}  // namespace c3ws::utf8
