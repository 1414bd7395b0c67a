// The hex text image of an executable: every byte as two upper-case hex digits,
// one space between bytes, no line break. File offset k is text position 3k.
//
// The image is built in place: the working buffer is allocated once at its final
// size, rendered whole (digits and separators), and the patches' pairs are
// written into it through a WritePosition. Nothing here writes outside the
// buffer it was given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace c3ws {

using HexImage = std::string;
using Bytes = std::vector<std::uint8_t>;

// Exactly two characters: the digits of one byte, high nibble first.
using HexPair = std::array<char, 2>;

// Every byte's place in the image: its two digits and the separator after it,
// padded to four characters so that a group is copied in one store.
using HexGroup = std::array<char, 4>;
extern const std::array<HexGroup, 256> hexGroups;

inline HexPair byteToHexPair(std::uint8_t value) {
    return {hexGroups[value][0], hexGroups[value][1]};
}

// Renders bytes as image text into out, which has room for exactly
// hexImageLength(bytes.size()) characters; digits and separators alike are
// written, so out need not be prepared.
void renderHexText(std::span<const std::uint8_t> bytes, char* out);

// Digit values by character code 0..102 ('f'); every other code there is 0.
// Codes above 102 are outside the table and decode as 0 as well.
extern const std::array<std::uint8_t, 103> nibbleTable;

inline std::uint8_t nibbleOf(unsigned char code) {
    return code < nibbleTable.size() ? nibbleTable[code] : 0;
}

// Where the next pair of an image under construction goes. imageStart is the first
// character of the working buffer, imageEnd one past its last.
struct WritePosition {
    char* imageStart = nullptr;
    char* imageCursor = nullptr;
    char* imageEnd = nullptr;
};

// Copies the pair to imageCursor and the character after it, then advances the
// cursor by 3 to the next byte's digits. A pair that would not fit wholly inside
// the image is not written (false).
bool writePair(WritePosition& at, HexPair pair);

// A text of the image's length for byteCount bytes whose characters are left for
// the caller to write: where the library allows, the buffer is not filled first.
HexImage uninitialisedHexImage(std::size_t byteCount);

// Length of the image of byteCount bytes.
constexpr std::size_t hexImageLength(std::size_t byteCount) {
    return byteCount == 0 ? 0 : 3 * byteCount - 1;
}

// Decodes a text back to bytes. ASCII spaces and GBK full-width spaces (A1 A1)
// are dropped wherever they stand; the rest is paired from the start, high
// nibble first. A final unpaired character is ignored. Never fails.
Bytes hexImageToBytes(std::string_view text);

// The same, into the text's own storage, which the bytes take over from the
// front (each byte takes the place of at least two characters, so no character
// is overwritten before it is read). The span is the bytes; the text is spent.
std::span<std::uint8_t> hexImageToBytesInPlace(std::string& text);

}  // namespace c3ws
