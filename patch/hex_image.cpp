#include "patch/hex_image.h"

#include <cstring>

namespace c3ws {
namespace {

// Two characters at once, by the 16-bit number their two bytes make in memory
// order (first character in the low byte): the byte value they decode to, with
// plainPair set when both are ASCII characters other than a space, the only
// pairs the rendered image holds.
using PairTable = std::array<std::uint16_t, 256 * 256>;
constexpr std::uint16_t plainPair = 0x100;

// A hexadecimal digit's value; 0 for any other character.
constexpr std::uint8_t hexDigitValue(int c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return 0;
}

}  // namespace

const std::array<std::uint8_t, 103> nibbleTable = [] {
    std::array<std::uint8_t, 103> table{};
    for (int c = 0; c < 103; ++c) table[static_cast<std::size_t>(c)] = hexDigitValue(c);
    return table;
}();

constexpr std::array<HexGroup, 256> makeHexGroups() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<HexGroup, 256> groups{};
    for (int v = 0; v < 256; ++v) groups[static_cast<std::size_t>(v)] = {digits[v >> 4], digits[v & 15], ' ', ' '};
    return groups;
}

const std::array<HexGroup, 256> hexGroups = makeHexGroups();

namespace {

constexpr PairTable makePairTable() {
    PairTable table{};
    const auto plain = [](int c) { return c < 0x80 && c != ' '; };
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const bool both = plain(first) && plain(second);
            table[static_cast<std::size_t>(second << 8 | first)] = static_cast<std::uint16_t>(
                (both ? plainPair : 0) | (hexDigitValue(first) << 4 | hexDigitValue(second)));
        }
    }
    return table;
}

constexpr PairTable pairTable = makePairTable();

}  // namespace

void renderHexText(std::span<const std::uint8_t> bytes, char* out) {
    if (bytes.empty()) return;
    // Each group's fourth character lands on the next group's first digit,
    // which that group then writes; the last byte has no separator after it.
    const std::size_t last = bytes.size() - 1;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < last; ++k) std::memcpy(out + 3 * k, hexGroups[bytes[k]].data(), 4);
    std::memcpy(out + 3 * last, hexGroups[bytes[last]].data(), 2);
}

bool writePair(WritePosition& at, HexPair pair) {
    if (at.imageCursor < at.imageStart || at.imageEnd - at.imageCursor < 2) return false;
    at.imageCursor[0] = pair[0];
    at.imageCursor[1] = pair[1];
    at.imageCursor += 3;
    return true;
}

HexImage uninitialisedHexImage(std::size_t byteCount) {
    HexImage image;
#if defined(__cpp_lib_string_resize_and_overwrite)
    // The length is our own, not the one the callback is given: libstdc++ 12
    // passes the capacity it grew to.
    const std::size_t length = hexImageLength(byteCount);
    image.resize_and_overwrite(length, [length](char*, std::size_t) { return length; });
#else
    image.resize(hexImageLength(byteCount));
#endif
    return image;
}

std::span<std::uint8_t> hexImageToBytesInPlace(std::string& text) {
    constexpr unsigned char space = 0x20;
    constexpr unsigned char fullWidthSpaceByte = 0xA1;  // A1 A1 in GBK

    auto* const bytes = reinterpret_cast<std::uint8_t*>(text.data());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    std::size_t count = 0;

    // The image as rendered: two ASCII characters other than a space, then a
    // space. A pair and the space after it decode at once; anything else goes
    // to the general loop, which carries on from the same place.
    const auto pairAt = [&](std::size_t i) {
        return pairTable[static_cast<std::size_t>(p[i + 1] << 8 | p[i])];
    };
    // Four groups a step, with one test for all of them, while twelve characters are left.
    while (end - p >= 12) {
        const std::uint16_t a = pairAt(0), b = pairAt(3), c = pairAt(6), d = pairAt(9);
        const int separators = (p[2] ^ space) | (p[5] ^ space) | (p[8] ^ space) | (p[11] ^ space);
        if (!(a & b & c & d & plainPair) || separators != 0) break;
        bytes[count] = static_cast<std::uint8_t>(a);
        bytes[count + 1] = static_cast<std::uint8_t>(b);
        bytes[count + 2] = static_cast<std::uint8_t>(c);
        bytes[count + 3] = static_cast<std::uint8_t>(d);
        count += 4;
        p += 12;
    }
    while (end - p >= 3) {
        const std::uint16_t pair = pairAt(0);
        if (!(pair & plainPair) || p[2] != space) break;
        bytes[count++] = static_cast<std::uint8_t>(pair);
        p += 3;
    }

    int high = -1;  // the pending first digit of a pair, -1 for none
    const auto take = [&](unsigned char code) {
        const std::uint8_t nibble = nibbleOf(code);
        if (high < 0) {
            high = nibble;
        } else {
            bytes[count++] = static_cast<std::uint8_t>(high << 4 | nibble);
            high = -1;
        }
    };
    while (p != end) {
        const unsigned char c = *p++;
        if (c == space) continue;
        if (c < 0x80) {
            take(c);
            continue;
        }
        // A GBK lead byte: it and the byte after it are one character. A lead
        // byte with nothing after it is dropped.
        if (p == end) break;
        const unsigned char trail = *p++;
        if (c == fullWidthSpaceByte && trail == fullWidthSpaceByte) continue;
        take(c);
        take(trail);
    }
    // A pending digit is the last character of an odd count: ignored.
    return {bytes, count};
}

Bytes hexImageToBytes(std::string_view text) {
    std::string copy(text);
    const std::span<std::uint8_t> bytes = hexImageToBytesInPlace(copy);
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace c3ws
