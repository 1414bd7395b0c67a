/*
 * Converts between UTF-8 bytes and code points. firstCharacter answers an empty result for any
 * malformed start; decode then turns that one byte into strayByteBase plus its value, so every
 * input decodes. append encodes, writing U+FFFD for surrogates and values above 0x10FFFF.
 */
#include "platform/utf8.h"

namespace c3ws::utf8 {

Character firstCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};

    struct Form {
        std::size_t length;
        unsigned char leadBits;
        char32_t smallest;  // below it the form is overlong
    };
    Form form{};
    // 0xC0 and 0xC1 start only overlong forms, and leads above 0xF4 exceed 0x10FFFF, so these are
    // refused.
    if (lead >= 0xC2 && lead <= 0xDF) {
        form = {2, 0x1F, 0x80};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        form = {3, 0x0F, 0x800};
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        form = {4, 0x07, 0x10000};
    } else {
        return {};
    }
    const std::size_t length = form.length;
    char32_t value = lead & form.leadBits;
    // Truncated sequences at the end are refused.
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80) return {};
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    // Example: E0 80 80 decodes to 0, below 0x800, so the overlong form is refused; ED A0 80 gives
    // the surrogate 0xD800.
    if (value < form.smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

std::u32string decode(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    while (!text.empty()) {
        const Character c = firstCharacter(text);
        // Only this byte is consumed, so a bad byte never hides valid characters right after it.
        if (c.length == 0) {
            characters += strayByteBase + static_cast<unsigned char>(text.front());
            text.remove_prefix(1);
        } else {
            characters += c.value;
            text.remove_prefix(c.length);
        }
    }
    return characters;
}

void append(std::string& out, char32_t character) {
    const auto put = [&](unsigned value) { out += static_cast<char>(value); };
    if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) character = 0xFFFD;
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        // The length follows the value's size: 0xE9 gives C3 A9.
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

}  // namespace c3ws::utf8
