/*
 * Tests buildHexImage and offsetToTextPosition through hosts of the test's own: one that counts
 * its turns and stops at a chosen one, and one whose hex conversion shifts every offset. Each is
 * set against the quiet host on turns, stops, images and the length check.
 */
#include "patch/build_image.h"

#include <gtest/gtest.h>

#include "tests/fixtures/fixtures.h"

namespace c3ws {
namespace {

class StoppingHost final : public EngineHost {
public:
    explicit StoppingHost(long stopAt) : stopAt_(stopAt) {}
    // The call that brings pumps_ to stopAt_ returns false, so a stop at N leaves pumps() at N; 1L
    // << 40 is never reached here.
    bool processPendingEvents() override { return ++pumps_ < stopAt_; }
    void reportBadOffset() override {}
    long pumps() const { return pumps_; }

private:
    long stopAt_;
    long pumps_ = 0;
};

TEST(BuildHexImage, HostGetsATurnAfterEveryByteRenderedAndWritten) {
    const Bytes file = fixtures::pseudoRandomBytes(requiredFileSize(6));
    StoppingHost host(1L << 40);
    ASSERT_EQ(buildHexImage(file, 6, host).result, TableResult::applied);
    long written = 0;
    for (const PatchEntry& entry : patchTableFor(6)) written += static_cast<long>(patchByteCount(entry.bytesText));
    // One turn per input byte rendered plus one per byte the table's entries write.
    EXPECT_EQ(host.pumps(), static_cast<long>(file.size()) + written);
}

TEST(BuildHexImage, StopsAndGivesNoImageWhenTheHostSaysSo) {
    const Bytes file = fixtures::pseudoRandomBytes(requiredFileSize(2));
    // The stops fall early in rendering, later in rendering, and five turns past the last rendered
    // byte, among the writing turns.
    for (const long stopAt : {1L, 1000L, static_cast<long>(file.size()) + 5}) {
        StoppingHost host(stopAt);
        const BuiltImage built = buildHexImage(file, 2, host);
        EXPECT_EQ(built.result, TableResult::cancelled) << stopAt;
        EXPECT_TRUE(built.image.empty()) << stopAt;
        // No turn is taken after the host says stop.
        EXPECT_EQ(host.pumps(), stopAt);
    }
}

// The window's hosts take turns, the command line's doesn't: both must get the
// same image from every table.
TEST(BuildHexImage, HostsWithAndWithoutTurnsGetTheSameImage) {
    const Bytes file = fixtures::pseudoRandomBytes(requiredFileSize(9) + 3);
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        StoppingHost withTurns(1L << 40);
        QuietHost withoutTurns;
        EXPECT_EQ(buildHexImage(file, item, withTurns).image, buildHexImage(file, item, withoutTurns).image)
            << "item " << item;
    }
}

TEST(OffsetToTextPosition, HostWithoutTurnsGetsTheSamePositions) {
    QuietHost quiet;
    for (const std::int32_t offset : {-3, 0, 1, 2, 3, 0x5600, 0xA4D7F, 0x7FFFFFFF}) {
        // Offsets above 1 map to 3 * offset - 2, e.g. 2 to 4 and 0x5600 to 66046; the 64-bit
        // product lets 0x7FFFFFFF give 6442450939 without overflow.
        const std::int64_t expected = offset <= 1 ? offset : 3 * std::int64_t{offset} - 2;
        EXPECT_EQ(offsetToTextPosition(offset, quiet), expected) << offset;
    }
    // Exactly two of the eight offsets are reported to the host as bad.
    EXPECT_EQ(quiet.badOffsets, 2);
}

TEST(BuildHexImage, EmptyFile) {
    QuietHost quiet;
    // For items 0, 1 and 5 an empty file gives an empty applied image, while item 2 refuses it as
    // too short.
    for (const ResolutionItem item : {0, 1, 5}) {
        const BuiltImage built = buildHexImage({}, item, quiet);
        EXPECT_EQ(built.result, TableResult::applied) << item;
        EXPECT_EQ(built.image, "") << item;
    }
    EXPECT_EQ(buildHexImage({}, 2, quiet).result, TableResult::fileTooShort);
}

// The length check reads the offsets with the host's conversion, the one the
// entries are then written with: a check by another conversion could pass a
// file whose last entry does not fit.
TEST(BuildHexImage, TheLengthIsJudgedWithTheHostsConversion) {
    class ShiftingHost final : public EngineHost {
    public:
        bool processPendingEvents() override { return true; }
        bool takesTurns() const override { return false; }
        void reportBadOffset() override {}
        std::int32_t convertHexText(std::string_view text) override {
            return portableHexTextToInt(text) + 16;
        }
    };
    // Through ShiftingHost every offset reads 16 higher, so the table needs need + 16 bytes and
    // the file's need + 15 is one short; the quiet host needs only need and applies the table.
    const std::size_t need = requiredFileSize(7);
    const Bytes file = fixtures::pseudoRandomBytes(need + 15);
    ShiftingHost shifting;
    const BuiltImage built = buildHexImage(file, 7, shifting);
    EXPECT_EQ(built.result, TableResult::fileTooShort);
    EXPECT_EQ(built.requiredSize, need + 16);
    QuietHost quiet;
    EXPECT_EQ(buildHexImage(file, 7, quiet).result, TableResult::applied);
}

TEST(BuildHexImage, TooShortFileIsRefusedBeforeAnythingIsRendered) {
    StoppingHost host(1L << 40);
    const Bytes file = fixtures::pseudoRandomBytes(1000);
    EXPECT_EQ(buildHexImage(file, 7, host).result, TableResult::fileTooShort);
    // No turn was given, so the length was judged before any byte was rendered.
    EXPECT_EQ(host.pumps(), 0);
}

}  // namespace
}  // namespace c3ws
