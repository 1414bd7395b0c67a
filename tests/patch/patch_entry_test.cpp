/*
 * Checks how one patch entry, an offset text and a byte text, reaches a rendered hex image. The
 * offset is parsed through the host's conversion, mapped to a text position by arithmetic, and its
 * bytes are written as digit pairs with one host turn per byte. applyPatch reports a write, a
 * refusal or a cancellation. CountingHost counts those turns and the bad-offset reports, and can
 * end a run. Image renders a file of 0x11 bytes with the cursor at its start, so any written pair
 * stands out against the "11" around it.
 */
#include "patch/patch_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "patch/build_image.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws {
namespace {

// Counts the host's turns and can stop the engine after a given number.
class CountingHost final : public EngineHost {
public:
    // pumps counts from 1, so the default stopAt of −1 is never reached and the host never stops;
    // stopAt n makes exactly the nth turn return false.
    bool processPendingEvents() override { return ++pumps != stopAt; }
    void reportBadOffset() override { ++badOffsets; }
    long pumps = 0;
    long stopAt = -1;
    int badOffsets = 0;
};

struct Image {
    explicit Image(std::size_t bytes) : text(render(bytes)) {}
    static std::string render(std::size_t bytes) {
        QuietHost quiet;
        return buildHexImage(std::vector<std::uint8_t>(bytes, 0x11), promptItem, quiet).image;
    }
    // The cursor starts at the text's beginning; applyPatch places each write from the entry's
    // offset, not from the cursor.
    WritePosition at() { return {text.data(), text.data(), text.data() + text.size()}; }
    std::string text;
};

// Only a lower-case "0x" counts as a prefix; "0X5600" reads as 0 and a leading space also gives 0.
// Reading stops at the first non-digit, so "12G4" gives 0x12. Only 32 bits are kept: "FFFFFFFF"
// becomes −1, and "100000005" (0x100000005) keeps its low 32 bits, which is 5.
TEST(ParseHexOffset, Texts) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    static constexpr Case cases[] = {
        {"9BAFE", 0x9BAFE},   {"0x9BAFE", 0x9BAFE}, {"5600", 0x5600},
        {"a4d7f", 0xA4D7F},   {"0X5600", 0},        {"", 0},
        {"XYZ", 0},           {"12G4", 0x12},       {" 5600", 0},
        {"7FFFFFFF", 0x7FFFFFFF}, {"FFFFFFFF", -1}, {"100000005", 5},
    };
    QuietHost quiet;
    for (const Case& c : cases) {
        EXPECT_EQ(parseHexOffset(c.text, quiet), c.value) << '"' << c.text << '"';
    }
}

TEST(ParseHexOffset, GoesThroughTheHostsConversionWithThePrefix) {
    // This host replaces the conversion, so the test sees exactly the text that parseHexOffset
    // hands to it.
    struct RecordingHost final : EngineHost {
        bool processPendingEvents() override { return true; }
        void reportBadOffset() override {}
        std::int32_t convertHexText(std::string_view text) override {
            seen.emplace_back(text);
            return 7;
        }
        std::vector<std::string> seen;
    } host;
    EXPECT_EQ(parseHexOffset("5600", host), 7);
    EXPECT_EQ(parseHexOffset("0x5600", host), 7);
    EXPECT_EQ(parseHexOffset("0X5600", host), 7);
    // "0x" is added unless the text already starts with lower-case "0x"; "0X5600" becomes
    // "0x0X5600", which the default conversion reads as 0, matching the 0 in the table above.
    EXPECT_EQ(host.seen, (std::vector<std::string>{"0x5600", "0x5600", "0x0X5600"}));
}

// Computed, not counted: no turn however far the offset, so an entry costs the
// same at 0x5600 as at 0xA4D7F.
TEST(OffsetToTextPosition, ThreeCharactersAByteWithoutATurn) {
    // The host is passed in only to prove that it gets no turn and no report.
    CountingHost host;
    struct Case {
        std::int32_t offset;
        std::int64_t position;
    };
    // The position is 3 × offset − 2, so offset 1 gives 1 and offset 2 gives 4; at 0x7FFFFFFF it
    // is 6442450939, beyond 32 bits, hence the 64-bit result.
    static constexpr Case cases[] = {
        {1, 1}, {2, 4}, {3, 7}, {0x5600, 3 * 0x5600 - 2},
        {0x7FFFFFFF, 3ll * 0x7FFFFFFF - 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offsetToTextPosition(c.offset, host), c.position) << c.offset;
    }
    EXPECT_EQ(host.pumps, 0);
    EXPECT_EQ(host.badOffsets, 0);
}

// Each offset below 1 is reported once and returned as it is, not mapped.
TEST(OffsetToTextPosition, OffsetsBelowOneAreReportedAndGivenBack) {
    for (const std::int32_t offset : {0, -1, -5}) {
        CountingHost host;
        EXPECT_EQ(offsetToTextPosition(offset, host), offset);
        EXPECT_EQ(host.badOffsets, 1) << offset;
    }
}

// Byte n starts at character 3n, for example 0x5600 × 3 = 66048, and only digits are written. Each
// item of the byte text gives one byte: lower case comes out upper case, "ABC" keeps "AB", "7"
// becomes "07", and "G1" becomes "01".
TEST(ApplyPatch, WritesDigitsAtThreeTimesTheOffsetAndNoSpace) {
    struct Case {
        const char* name;
        PatchEntry entry;
        std::size_t fileSize;
        std::size_t firstIndex;
        std::string written;  // the characters from firstIndex on afterwards
    };
    const Case cases[] = {
        {"offset 1", {"1", "AB"}, 4, 3, "AB"},
        {"offset 2", {"2", "AB"}, 4, 6, "AB"},
        {"5600 EB", {"5600", "EB"}, 0x5602, 66048, "EB"},
        {"run of three", {"2", "01 02 03"}, 6, 6, "01 02 03"},
        {"last byte of the file", {"3", "CD"}, 4, 9, "CD"},
        {"lower-case item comes out upper case", {"1", "eb"}, 3, 3, "EB"},
        {"long item gives its first two", {"1", "ABC"}, 3, 3, "AB"},
        {"one-character item is a low digit", {"1", "7"}, 3, 3, "07"},
        {"non-digit decodes as the reader would", {"1", "G1"}, 3, 3, "01"},
        {"doubled, leading and trailing spaces write nothing", {"1", " 01  02 "}, 4, 3, "01 02"},
    };
    for (const Case& c : cases) {
        Image image(c.fileSize);
        std::string expected = image.text;
        // Overlaying the expected digits on an unchanged copy makes any write outside them a
        // failure.
        expected.replace(c.firstIndex, c.written.size(), c.written);
        WritePosition at = image.at();
        QuietHost quiet;
        EXPECT_EQ(applyPatch(c.entry, at, quiet), PatchResult::written) << c.name;
        EXPECT_EQ(image.text, expected) << c.name;
        EXPECT_EQ(quiet.badOffsets, 0) << c.name;
    }
}

// A run is checked as a whole before anything is written. With offset 3 in a 4-byte file, byte 3
// would fit but byte 4 would not, so neither is written. Offsets that parse below 1 (0, none,
// "0X1", −1) are reported as bad offsets; a positive offset past the end is refused without a
// report.
TEST(ApplyPatch, RefusesEntriesOutsideTheImageWithoutWritingAnything) {
    struct Case {
        const char* name;
        PatchEntry entry;
        std::size_t fileSize;
        PatchResult result;
        int badOffsets;
    };
    static constexpr Case cases[] = {
        {"one past the last byte", {"4", "AA"}, 4, PatchResult::outsideImage, 0},
        {"run reaching one past the end", {"3", "AA BB"}, 4, PatchResult::outsideImage, 0},
        {"empty image", {"1", "AA"}, 0, PatchResult::outsideImage, 0},
        {"offset 0", {"0", "AA"}, 4, PatchResult::badOffset, 1},
        {"no number at all", {"XYZ", "AA"}, 4, PatchResult::badOffset, 1},
        {"0X prefix is no prefix", {"0X1", "AA"}, 4, PatchResult::badOffset, 1},
        {"negative", {"FFFFFFFF", "AA"}, 4, PatchResult::badOffset, 1},
        {"huge", {"7FFFFFFF", "AA"}, 4, PatchResult::outsideImage, 0},
    };
    for (const Case& c : cases) {
        Image image(c.fileSize);
        const std::string before = image.text;
        WritePosition at = image.at();
        QuietHost quiet;
        EXPECT_EQ(applyPatch(c.entry, at, quiet), c.result) << c.name;
        EXPECT_EQ(image.text, before) << c.name;
        EXPECT_EQ(quiet.badOffsets, c.badOffsets) << c.name;
    }
}

// Each entry is written as it comes, so where two entries cover the same byte the later one's
// digits stay.
TEST(ApplyPatch, LaterEntryWinsWhereTwoOverlap) {
    Image image(8);
    WritePosition at = image.at();
    QuietHost quiet;
    applyPatch({"2", "AA BB"}, at, quiet);
    applyPatch({"2", "CC DD EE"}, at, quiet);
    EXPECT_EQ(image.text, "11 11 CC DD EE 11 11 11");
}

// Offset A is byte 10, character 30.
TEST(ApplyPatch, GivesTheHostATurnPerByteAndStopsWhenTold) {
    Image image(16);
    WritePosition at = image.at();
    CountingHost host;
    // One turn for each byte written, so a run of three bytes takes three turns.
    EXPECT_EQ(applyPatch({"A", "01 02 03"}, at, host), PatchResult::written);
    EXPECT_EQ(host.pumps, 3);

    host.pumps = 0;
    // The count restarts at 0, so the second byte's turn is the one that returns false.
    host.stopAt = 2;  // the second byte's turn
    EXPECT_EQ(applyPatch({"A", "04 05 06"}, at, host), PatchResult::cancelled);
    EXPECT_EQ(host.pumps, 2);
    // The turn comes after its byte is written: bytes 04 and 05 are in place, the run stops before
    // its third byte, and byte 12 keeps 03 from the first call.
    EXPECT_EQ(image.text.substr(30, 8), "04 05 03");
}

// Runs of spaces give no empty items, and each item gives one byte by the same rules applyPatch
// uses; patchByteCount must agree with the number of bytes produced.
TEST(PatchBytes, NonEmptyItemsAndTheirValues) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"", {}},
        {"EB", {0xEB}},
        {"00 05 00", {0x00, 0x05, 0x00}},
        {"  00  05 ", {0x00, 0x05}},
        {"eb 7 ABC G1", {0xEB, 0x07, 0xAB, 0x01}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patchBytes(c.text), c.bytes) << '"' << c.text << '"';
        EXPECT_EQ(patchByteCount(c.text), c.bytes.size()) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace c3ws
