// The decoder's rules on texts long enough for its fast path, which takes the
// rendered layout several groups (two digits and a space) at a time and hands
// anything else to the general rules from the same place. Every case here is
// decoded both ways (a copy, and in place), and the expectations follow from
// the rules alone: spaces go wherever they stand, the rest pairs up from the
// start, a final odd character is ignored, any character other than a hex digit
// is worth 0.
#include "patch/hex_image.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace c3ws {
namespace {

std::string imageOf(const Bytes& bytes) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (k > 0) text += ' ';
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 15];
    }
    return text;
}

Bytes distinctBytes(std::size_t count) {
    Bytes bytes(count);
    for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<std::uint8_t>(k * 73 + 0x1F);
    return bytes;
}

// Compared as image texts, so that a failure shows the bytes in hex.
void expectDecodes(const std::string& text, const Bytes& expected) {
    EXPECT_EQ(imageOf(hexImageToBytes(text)), imageOf(expected)) << "decoding \"" << text << '"';
    std::string spent = text;
    const std::span<std::uint8_t> inPlace = hexImageToBytesInPlace(spent);
    EXPECT_EQ(imageOf(Bytes(inPlace.begin(), inPlace.end())), imageOf(expected))
        << "decoding in place \"" << text << '"';
}

// Up to 50 bytes: texts of every length to 151 characters, so across each
// multiple of the fast path's step (a group and four groups) and one either side.
TEST(HexImageDecodeLong, EveryLengthAcrossTheGroupBoundaries) {
    for (std::size_t count = 0; count <= 50; ++count) {
        const Bytes bytes = distinctBytes(count);
        const std::string image = imageOf(bytes);
        SCOPED_TRACE(testing::Message() << count << " bytes");
        expectDecodes(image, bytes);
        expectDecodes(image + " ", bytes);
        expectDecodes(image + "7", bytes);   // a final odd character is ignored
        expectDecodes(image + " 7", bytes);
        expectDecodes(" " + image, bytes);  // every group a place off
    }
}

TEST(HexImageDecodeLong, TheExampleOfAMissingSeparator) {
    expectDecodes("00 11 22 33445566", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    expectDecodes("00 11 22 33 44 55 66 77889900 AA", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                                        0x99, 0x00, 0xAA});
}

// 20 bytes: the first 16 in four steps of four groups, then three single
// groups, then the last byte; each separator stands at each place of a step.
constexpr std::size_t longCount = 20;

// Spaces go in as a char, insert(at, 1, ' '): GCC 12 at -O3 warns falsely
// (-Wrestrict) on inserting the literal " ", GCC bug 105651.

TEST(HexImageDecodeLong, SeparatorsMissingOrDoubledAnywhere) {
    const Bytes bytes = distinctBytes(longCount);
    const std::string image = imageOf(bytes);
    for (std::size_t k = 0; k + 1 < longCount; ++k) {
        const std::size_t at = 3 * k + 2;
        SCOPED_TRACE(testing::Message() << "the separator after byte " << k);
        expectDecodes(std::string(image).erase(at, 1), bytes);
        expectDecodes(std::string(image).insert(at, 1, ' '), bytes);
        expectDecodes(std::string(image).replace(at, 1, "\xA1\xA1"), bytes);  // GBK full-width space
    }
}

struct Stray {
    char character;
    std::uint8_t value;  // what it is worth as a digit
};

// Lower-case digits, and characters just outside each run of digits, past the
// end of the digit table, and control characters.
constexpr Stray strays[] = {
    {'a', 0xA}, {'c', 0xC}, {'f', 0xF}, {'0', 0x0}, {'9', 0x9}, {'A', 0xA}, {'F', 0xF},
    {'/', 0}, {':', 0}, {'@', 0}, {'G', 0}, {'`', 0}, {'g', 0}, {'z', 0}, {'~', 0}, {'\x7F', 0},
    {'\t', 0}, {'\r', 0}, {'-', 0},
};

// Every byte 11, so that a character standing in for a separator shows only
// where it pairs: it becomes the first digit of the next byte, each later byte
// stays 11 (its digits move along by one), and the last 1 is left over. After
// the last byte, the character is the one left over.
TEST(HexImageDecodeLong, AnyOtherCharacterAsASeparatorIsADigitOfTheNextPair) {
    const std::string image = imageOf(Bytes(longCount, 0x11));
    for (const Stray& stray : strays) {
        for (std::size_t k = 0; k < longCount; ++k) {
            SCOPED_TRACE(testing::Message() << "code " << int{stray.character} << " after byte " << k);
            std::string text = image;
            if (k + 1 < longCount) {
                text[3 * k + 2] = stray.character;
            } else {
                text += stray.character;
            }
            Bytes expected(longCount, 0x11);
            if (k + 1 < longCount) expected[k + 1] = static_cast<std::uint8_t>(stray.value << 4 | 1);
            expectDecodes(text, expected);
        }
    }
}

TEST(HexImageDecodeLong, LowerCaseAndInvalidDigitsAtEveryPlace) {
    const std::string image = imageOf(Bytes(longCount, 0x11));
    for (const Stray& stray : strays) {
        for (std::size_t k = 0; k < longCount; ++k) {
            for (const bool high : {true, false}) {
                SCOPED_TRACE(testing::Message() << "code " << int{stray.character} << " as the "
                                                << (high ? "first" : "second") << " digit of byte " << k);
                std::string text = image;
                text[3 * k + (high ? 0 : 1)] = stray.character;
                Bytes expected(longCount, 0x11);
                expected[k] = static_cast<std::uint8_t>(high ? stray.value << 4 | 1 : 0x10 | stray.value);
                expectDecodes(text, expected);
            }
        }
    }
}

TEST(HexImageDecodeLong, SpacesInsideOrInPlaceOfADigitAnywhere) {
    const Bytes bytes = distinctBytes(longCount);
    const std::string image = imageOf(bytes);
    const std::string ones = imageOf(Bytes(longCount, 0x11));
    for (std::size_t k = 0; k < longCount; ++k) {
        SCOPED_TRACE(testing::Message() << "byte " << k);
        expectDecodes(std::string(image).insert(3 * k + 1, 1, ' '), bytes);
        // One digit fewer: the pairs close up and the last byte is lost.
        for (const std::string_view space : {std::string_view(" "), std::string_view("\xA1\xA1")}) {
            for (const std::size_t digit : {0u, 1u}) {
                SCOPED_TRACE(testing::Message() << "digit " << digit << " a space of " << space.size() << " bytes");
                expectDecodes(std::string(ones).replace(3 * k + digit, 1, space), Bytes(longCount - 1, 0x11));
            }
        }
    }
}

}  // namespace
}  // namespace c3ws
