/*
 * Checks the patch table of each resolution item and what applying it does to an image. finalBytes
 * replays a table into a map from byte offset to the last value written there, and the other tests
 * compare against that map. The checks cover the entry count and required file size per item, the
 * text format of each entry, the width and height values at their offsets, how two similar tables
 * differ, and that building an image changes only table bytes. Further checks show a file one byte
 * short is refused whole, and applying a table twice changes nothing more.
 */
#include "patch/patch_table.h"

#include <gtest/gtest.h>

#include <map>

#include "patch/build_image.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws {
namespace {

// Built once, before any test runs, and shared by every loop over the items that have tables.
const std::vector<ResolutionItem> itemsWithTables = itemsWithTable();

// Where each item's table leaves which byte, entry by entry.
std::map<std::size_t, std::uint8_t> finalBytes(ResolutionItem item) {
    std::map<std::size_t, std::uint8_t> bytes;
    for (const PatchEntry& entry : patchTableFor(item)) {
        // Offsets are bare hex with no prefix, which EveryTextIsWellFormed checks, so base 16
        // reads them as they stand.
        std::size_t at = std::stoul(std::string(entry.offsetText), nullptr, 16);
        const std::string text(entry.bytesText);
        // Steps of three rely on the single-space layout; a later entry at the same offset
        // overwrites the map's value, so the map keeps what the table finally leaves.
        for (std::size_t i = 0; i < text.size(); i += 3) {
            bytes[at++] = static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16));
        }
    }
    return bytes;
}

// The low byte is at `at` and the high byte at `at + 1`, for example 0x56 then 0x05 gives 0x0556,
// which is 1366. A missing offset throws from at().
std::uint16_t little16(const std::map<std::size_t, std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// Items without a table, including −1 outside the list, have no entries and a required size of 0;
// for item 6, 0x9BB40 + 37 means its last byte is 0x9BB40 + 36.
TEST(PatchTables, ShapeOfEveryTable) {
    struct Case {
        ResolutionItem item;
        std::size_t entries;
        std::size_t requiredSize;  // one past the farthest byte
    };
    static constexpr Case cases[] = {
        {0, 0, 0},           {1, 0, 0},           {2, 20, 0xA4D7F + 40}, {3, 20, 0xA4D7F + 40},
        {4, 20, 0xA4D7F + 41}, {5, 0, 0},         {6, 18, 0x9BB40 + 37}, {7, 20, 0xA4D7F + 41},
        {8, 20, 0xA4D7F + 41}, {9, 20, 0xA4D7F + 71}, {10, 20, 0xA4D7F + 71}, {11, 0, 0},
        {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(patchTableFor(c.item).size(), c.entries) << "item " << c.item;
        EXPECT_EQ(requiredFileSize(c.item), c.requiredSize) << "item " << c.item;
    }
}

TEST(PatchTables, EveryTextIsWellFormed) {
    for (const ResolutionItem item : itemsWithTables) {
        for (const PatchEntry& entry : patchTableFor(item)) {
            SCOPED_TRACE(testing::Message() << "item " << item << " at " << entry.offsetText);
            // Offsets are 4 or 5 upper-case hex digits and never below 0x5600.
            EXPECT_GE(entry.offsetText.size(), 4u);
            EXPECT_LE(entry.offsetText.size(), 5u);
            EXPECT_EQ(entry.offsetText.find_first_not_of("0123456789ABCDEF"), std::string_view::npos);
            EXPECT_GE(std::stoul(std::string(entry.offsetText), nullptr, 16), 0x5600u);
            // "XX XX ... XX": upper-case pairs, single spaces.
            ASSERT_EQ(entry.bytesText.size() % 3, 2u);
            for (std::size_t i = 0; i < entry.bytesText.size(); ++i) {
                const char c = entry.bytesText[i];
                if (i % 3 == 2) {
                    EXPECT_EQ(c, ' ');
                } else {
                    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
                }
            }
        }
    }
}

// The tables carry the resolution in little-endian pairs at fixed places; a typo
// in any of them shows up here.
TEST(PatchTables, WidthAndHeightStandWhereTheGameReadsThem) {
    struct Case {
        ResolutionItem item;
        std::uint16_t width, height, widthAt9BAFE;
    };
    // For item 6 the value expected at 0x9BAFE and 0x9BB40 differs from its width; for the other
    // items the two are the same.
    static constexpr Case cases[] = {
        {2, 1280, 768, 1280},  {3, 1280, 800, 1280}, {4, 1280, 960, 1280}, {6, 1360, 768, 1366},
        {7, 1440, 900, 1440},  {8, 1600, 900, 1600}, {9, 1680, 1050, 1680}, {10, 1920, 1080, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        const auto bytes = finalBytes(c.item);
        // At these two offsets the width is followed, five bytes later, by the height.
        for (const std::size_t at : {0x65415u, 0x65620u}) {
            EXPECT_EQ(little16(bytes, at), c.width);
            EXPECT_EQ(little16(bytes, at + 5), c.height);
        }
        for (const std::size_t at : {0x6955Eu, 0x81A6Eu, 0x81B6Du, 0x826C2u}) {
            EXPECT_EQ(little16(bytes, at), c.width) << std::hex << at;
        }
        EXPECT_EQ(little16(bytes, 0x9BAFE), c.widthAt9BAFE);
        EXPECT_EQ(little16(bytes, 0x9BB40), c.widthAt9BAFE);
        // Every listed item must leave 0xEB at these three offsets.
        for (const std::size_t at : {0x5600u, 0x5632u, 0x2C5BAu}) EXPECT_EQ(bytes.at(at), 0xEB);
    }
}

// Both tables must cover the same number of offsets. Outside the two seven-byte rows and the
// 14-byte row they must match byte for byte, and EXPECT_NE ensures they are not identical.
TEST(PatchTables, TablesOf1280x768And1280x800DifferOnlyInTheirFirstSizeRows) {
    const auto a = finalBytes(2);
    const auto b = finalBytes(3);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [at, value] : a) {
        const bool sizeRow = (at >= 0x65415 && at < 0x65415 + 7) ||
                             (at >= 0x65620 && at < 0x65620 + 7) ||
                             (at >= 0x6955E && at < 0x6955E + 14);
        if (!sizeRow) {
            // at() throws if item 3 lacks an offset that item 2 writes, which fails the test as
            // well.
            EXPECT_EQ(b.at(at), value) << std::hex << at;
        }
    }
    EXPECT_NE(a, b);
}

TEST(ApplyPatchTable, ChangesExactlyTheTablesBytes) {
    // 0xA4D7F + 100 bytes is longer than any table's required size (at most 0xA4D7F + 71), so
    // every item is applied.
    const Bytes file = fixtures::pseudoRandomBytes(0xA4D7F + 100);
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        QuietHost quiet;
        const BuiltImage built = buildHexImage(file, item, quiet);
        ASSERT_EQ(built.result, TableResult::applied);
        const Bytes decoded = hexImageToBytes(built.image);
        EXPECT_EQ(decoded, fixtures::expectedBuild(file, item));
        std::size_t changedOrWritten = 0;
        // A table byte equal to the file's byte already there counts as unchanged, hence at most
        // the table's count of offsets, not exactly that count.
        for (std::size_t k = 0; k < file.size(); ++k) changedOrWritten += decoded[k] != file[k];
        EXPECT_LE(changedOrWritten, finalBytes(item).size());
        EXPECT_EQ(quiet.badOffsets, 0);
    }
}

TEST(ApplyPatchTable, Item6EndsWithTheRunAt9BAFEAndTouchesNothingBehind9BB40) {
    // Eight bytes past the required size, so the loop below can show those bytes are left as they
    // were.
    const Bytes file = fixtures::pseudoRandomBytes(0x9BB40 + 37 + 8);
    QuietHost quiet;
    const Bytes decoded = hexImageToBytes(buildHexImage(file, 6, quiet).image);
    EXPECT_EQ(decoded[0x9BAFE], 0x56);
    EXPECT_EQ(decoded[0x9BAFF], 0x05);
    // The last byte this table writes is at 0x9BB40 + 36, one below its required size.
    EXPECT_EQ(decoded[0x9BB40 + 36], 0x90);
    for (std::size_t k = 0x9BB40 + 37; k < file.size(); ++k) EXPECT_EQ(decoded[k], file[k]);
}

// Exactly the required size is enough; one byte fewer refuses the build, reports the size needed
// and returns no image.
TEST(ApplyPatchTable, ALongEnoughFileAndOneByteShort) {
    for (const ResolutionItem item : itemsWithTables) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        const std::size_t need = requiredFileSize(item);
        QuietHost quiet;
        const Bytes exact = fixtures::pseudoRandomBytes(need);
        const BuiltImage fits = buildHexImage(exact, item, quiet);
        ASSERT_EQ(fits.result, TableResult::applied);
        EXPECT_EQ(hexImageToBytes(fits.image), fixtures::expectedBuild(exact, item));

        const Bytes shorter(exact.begin(), exact.end() - 1);
        const BuiltImage refused = buildHexImage(shorter, item, quiet);
        EXPECT_EQ(refused.result, TableResult::fileTooShort);
        EXPECT_EQ(refused.requiredSize, need);
        EXPECT_TRUE(refused.image.empty());
    }
}

TEST(ApplyPatchTable, ATooShortImageIsLeftUntouched) {
    // Called on its own on a rendered image: the whole table is refused up front,
    // so not even the entries that would fit are written.
    const Bytes file = fixtures::pseudoRandomBytes(0x70000);
    QuietHost quiet;
    // Rendered without any table, so that the image holds the file's bytes as they are.
    std::string image = buildHexImage(file, promptItem, quiet).image;
    const std::string before = image;
    WritePosition at{image.data(), image.data(), image.data() + image.size()};
    // Item 10 needs 0xA4D7F + 71 bytes, more than 0x70000, so it is refused although its entries
    // below 0x70000 would fit.
    EXPECT_EQ(applyPatchTable(10, at, quiet), TableResult::fileTooShort);
    EXPECT_EQ(image, before);
}

TEST(ApplyPatchTable, ApplyingTwiceChangesNothingMore) {
    // The file is exactly as long as item 9 requires, so the second application is not refused for
    // size.
    const Bytes file = fixtures::pseudoRandomBytes(requiredFileSize(9));
    QuietHost quiet;
    std::string image = buildHexImage(file, 9, quiet).image;
    const std::string once = image;
    WritePosition at{image.data(), image.data(), image.data() + image.size()};
    // The table writes fixed values at fixed offsets, so a second pass rewrites the same digits.
    EXPECT_EQ(applyPatchTable(9, at, quiet), TableResult::applied);
    EXPECT_EQ(image, once);
}

}  // namespace
}  // namespace c3ws
