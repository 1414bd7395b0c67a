/*
 * Checks the hex image text in both directions: rendering bytes as upper-case pairs joined by
 * single spaces, writing one pair into a rendered image through a WritePosition, and decoding text
 * back to bytes under the lenient rules. render goes through buildHexImage for promptItem, and
 * every expectation below assumes that this changes no byte, so its result is the plain layout.
 * The decoder cases cover the copy and the in-place forms, and the last test pins the nibble table
 * the decoder reads each character through.
 */
#include "patch/hex_image.h"

#include <gtest/gtest.h>

#include "patch/build_image.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws {
namespace {

// Builds the image without applying any table; the round trips below fail if promptItem changed a
// byte.
std::string render(const Bytes& bytes) {
    QuietHost quiet;
    return buildHexImage(bytes, promptItem, quiet).image;
}

// Each byte becomes its high nibble's digit, then its low nibble's digit, for example 0x4D to '4'
// then 'D'; 0x0F keeps its leading zero and 0x10 its trailing one.
TEST(HexImageRender, ByteToPairIsTwoUpperCaseDigitsHighNibbleFirst) {
    struct Case {
        std::uint8_t value;
        const char* pair;
    };
    static constexpr Case cases[] = {
        {0x00, "00"}, {0x0F, "0F"}, {0x10, "10"}, {0xAB, "AB"}, {0xFF, "FF"}, {0x4D, "4D"},
    };
    for (const Case& c : cases) {
        const HexPair pair = byteToHexPair(c.value);
        EXPECT_EQ(std::string(pair.begin(), pair.end()), c.pair) << int{c.value};
    }
}

// The empty input gives the empty text, and one byte gives a pair with no separator.
TEST(HexImageRender, LayoutOfSmallImages) {
    EXPECT_EQ(render({}), "");
    EXPECT_EQ(render({0x0F}), "0F");
    EXPECT_EQ(render({0x0A, 0xFF, 0x00}), "0A FF 00");
    // Around the sizes where a string's storage moves from inside it to the heap.
    for (std::size_t size = 0; size <= 40; ++size) {
        const Bytes bytes(size, 0x5A);
        const std::string image = render(bytes);
        // hexImageLength must match the rendered size at every size, for example 3 bytes give "0A
        // FF 00", which is 8 characters, that is 3 × 3 − 1.
        EXPECT_EQ(image.size(), hexImageLength(size)) << size << " bytes";
        EXPECT_EQ(hexImageToBytes(image), bytes) << size << " bytes";
    }
}

// An odd byte count leaves the last group unfinished, so the layout is checked up to the text's
// very end.
TEST(HexImageRender, EveryThirdCharacterIsASpaceAndTheRestUpperCaseDigits) {
    const Bytes bytes = fixtures::pseudoRandomBytes(4099);
    const std::string image = render(bytes);
    // For 4099 bytes that is 12296 characters; ASSERT stops the test here so that the loop never
    // reads a text of the wrong length.
    ASSERT_EQ(image.size(), 3 * bytes.size() - 1);
    for (std::size_t p = 0; p < image.size(); ++p) {
        const char c = image[p];
        // Separators stand at positions 2, 5, 8 and so on, one after each pair.
        if (p % 3 == 2) {
            ASSERT_EQ(c, ' ') << "position " << p;
        } else {
            // ASSERT instead of EXPECT, so that a broken layout reports its first bad position
            // rather than thousands.
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << "position " << p;
        }
    }
}

TEST(HexImageRender, RoundTripsThroughTheDecoder) {
    for (const std::size_t size : {1u, 2u, 3u, 255u, 256u, 65537u}) {
        const Bytes bytes = fixtures::pseudoRandomBytes(size, static_cast<std::uint32_t>(size));
        EXPECT_EQ(hexImageToBytes(render(bytes)), bytes) << size << " bytes";
    }
}

// The three pointers are the image's start, the cursor and the end; the cursor here starts at the
// second pair, index 3.
TEST(HexImageWritePair, WritesTwoCharactersAndAdvancesByThree) {
    std::string image = "00 00 00";
    WritePosition at{image.data(), image.data() + 3, image.data() + image.size()};
    EXPECT_TRUE(writePair(at, {'A', 'B'}));
    EXPECT_EQ(image, "00 AB 00");
    // The cursor moves past the pair and its separator to the next pair's first digit, and the
    // separator itself is never written.
    EXPECT_EQ(at.imageCursor, image.data() + 6);
    EXPECT_TRUE(writePair(at, {'C', 'D'}));
    EXPECT_EQ(image, "00 AB CD");
}

TEST(HexImageWritePair, RefusesAPairThatWouldLeaveTheImage) {
    std::string image = "00 00";
    const std::string before = image;
    // With the cursor at index 4 of a five-character text, the pair would need index 5 as well, so
    // nothing is written.
    WritePosition past{image.data(), image.data() + 4, image.data() + image.size()};
    EXPECT_FALSE(writePair(past, {'F', 'F'}));
    // A default WritePosition has no image at all and must be refused in the same way.
    WritePosition empty{};
    EXPECT_FALSE(writePair(empty, {'F', 'F'}));
    EXPECT_EQ(image, before);
}

TEST(HexImageDecode, Rules) {
    struct Case {
        const char* name;
        std::string text;
        Bytes bytes;
    };
    // The case names treat this two-byte sequence as a single space that the decoder skips, just
    // like ' '.
    const std::string fullWidthSpace = "\xA1\xA1";
    const Case cases[] = {
        {"empty", "", {}},
        {"spaces only", "   ", {}},
        {"full-width spaces only", fullWidthSpace + fullWidthSpace, {}},
        {"plain image", "4D 5A 90", {0x4D, 0x5A, 0x90}},
        {"no spaces", "4D5A", {0x4D, 0x5A}},
        {"space inside a pair", "4 D5A", {0x4D, 0x5A}},
        {"runs, leading and trailing spaces", "  4D   5A  ", {0x4D, 0x5A}},
        {"full-width spaces between and inside", "4" + fullWidthSpace + "D" + fullWidthSpace + "5A",
         {0x4D, 0x5A}},
        {"lower case", "ab", {0xAB}},
        {"mixed case", "aB Ab", {0xAB, 0xAB}},
        {"odd final character ignored", "4D5", {0x4D}},
        {"single character gives nothing", "7", {}},
        {"single character among spaces", "  7 ", {}},
        {"non-digit within the table is 0", "4G", {0x40}},
        {"CR LF forms a pair of its own", "4D\r\n5A", {0x4D, 0x00, 0x5A}},
        {"tab counts as a character", "\t1", {0x01}},
        {"codes past the table are 0", "z1~F", {0x01, 0x0F}},
        {"DEL is 0", "\x7F" "1", {0x01}},
        {"GBK character is two characters of value 0", "\xB0\xA1" "12", {0x00, 0x12}},
        {"GBK lead byte swallows a space after it", "\x81 1", {0x00}},
        {"lone high byte at the end is dropped", "12\xB0", {0x12}},
        {"A1 followed by another byte stays", "\xA1\xA2", {0x00}},
        // Rendered pairs decode three characters at a time until the text stops
        // looking rendered; the rules then go on from the same place.
        {"a rendered start, then a space inside a pair", "4D 5A 9 0", {0x4D, 0x5A, 0x90}},
        {"a rendered start, then a GBK character", "4D \xB0\xA1 12", {0x4D, 0x00, 0x12}},
        {"a rendered start, then a doubled space", "4D  5A", {0x4D, 0x5A}},
        {"a rendered start, then an odd character", "4D 5A 9", {0x4D, 0x5A}},
    };
    // Only the copying decoder is used here; the same rules for the in-place form are checked one
    // test below on a rendered image.
    for (const Case& c : cases) {
        EXPECT_EQ(hexImageToBytes(c.text), c.bytes) << c.name;
    }
}

// The bytes take the text's own storage; what the text held is spent.
TEST(HexImageDecode, InPlaceGivesTheSameBytesInTheTextsStorage) {
    // Byte k is written at index k and comes from characters at index 2k or later, so in place the
    // writes never overtake text still to be read.
    const Bytes bytes = fixtures::pseudoRandomBytes(1000, 5);
    std::string image = render(bytes);
    const std::span<std::uint8_t> decoded = hexImageToBytesInPlace(image);
    // The span must start at the string's own storage, so no separate buffer is allocated.
    EXPECT_EQ(static_cast<const void*>(decoded.data()), static_cast<const void*>(image.data()));
    EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), bytes);
}

// All 256 codes are checked: '0'–'9' give 0–9, 'A'–'F' and 'a'–'f' give 10–15, and everything
// else, including codes 128–255, gives 0; for example 'c' (99) gives 12 and 'G' gives 0.
TEST(HexImageDecode, NibbleTableCoversExactlyTheHexDigits) {
    for (int code = 0; code < 256; ++code) {
        const bool digit = code >= '0' && code <= '9';
        const bool upper = code >= 'A' && code <= 'F';
        const bool lower = code >= 'a' && code <= 'f';
        const int expected = digit ? code - '0' : upper ? code - 'A' + 10 : lower ? code - 'a' + 10 : 0;
        EXPECT_EQ(nibbleOf(static_cast<unsigned char>(code)), expected) << "code " << code;
    }
}

}  // namespace
}  // namespace c3ws
