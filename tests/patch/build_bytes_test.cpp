// Every entry of the list built from one fixed input by the path the window and
// the command line take (render, table, decode), held against the bytes stated
// for it in tests/fixtures/build_bytes.txt, which was written apart from the
// tables and checked by hand against them.
#include "tests/fixtures/build_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "patch/build_image.h"
#include "tests/fixtures/sha256.h"

namespace c3ws {
namespace {

const fixtures::StatedBuilds& stated() { return fixtures::statedBuilds(); }

const Bytes& input() { return fixtures::statedInput(); }

std::string hex(std::size_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*zX", digits, value);
    return text;
}

TEST(StatedBuilds, TheInputAndEveryEntryOfTheListAreStated) {
    EXPECT_EQ(fixtures::sha256Hex(input()), stated().inputSha256);
    std::multiset<ResolutionItem> items;
    for (const fixtures::StatedBuild& build : stated().builds) items.insert(build.item);
    std::multiset<ResolutionItem> every;
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) every.insert(item);
    EXPECT_EQ(items, every);
}

TEST(StatedBuilds, EveryBuildHoldsItsStatedBytesAndNothingElseChanges) {
    constexpr int reportedPerItem = 20;
    for (const fixtures::StatedBuild& build : stated().builds) {
        const std::string name =
            "item " + std::to_string(build.item) + " (" + std::string(listText(build.item)) + ")";
        SCOPED_TRACE(name);
        QuietHost quiet;
        BuiltImage built = buildHexImage(input(), build.item, quiet);
        ASSERT_EQ(built.result, TableResult::applied);
        const std::span<std::uint8_t> found = hexImageToBytesInPlace(built.image);
        ASSERT_EQ(found.size(), input().size());

        const Bytes expected = fixtures::withRuns(input(), build);
        int differences = 0;
        for (std::size_t offset = 0; offset < expected.size(); ++offset) {
            if (found[offset] == expected[offset]) continue;
            if (++differences <= reportedPerItem) {
                ADD_FAILURE() << name << ": at 0x" << hex(offset, 5) << " expected " << hex(expected[offset], 2)
                              << (expected[offset] == input()[offset] ? " (the input's)" : "") << ", found "
                              << hex(found[offset], 2);
            }
        }
        if (differences > reportedPerItem) {
            ADD_FAILURE() << name << ": " << differences - reportedPerItem << " more bytes differ";
        }
        EXPECT_EQ(fixtures::sha256Hex(found), build.sha256) << name << ": digest of the whole build";
    }
}

}  // namespace
}  // namespace c3ws
