#include "patch/file_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <stdexcept>

#include "patch/patch_table.h"
#include "tests/fixtures/build_bytes.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws {

void PrintTo(FileKind kind, std::ostream* out) {
    constexpr const char* names[] = {"original", "build", "mix", "partial"};
    *out << names[static_cast<int>(kind)];
}

namespace {

const std::vector<ResolutionItem> itemsWithTables = itemsWithTable();

// The original is the stand-in, long enough for every table.
const Bytes& original() {
    static const Bytes bytes = fixtures::pseudoRandomBytes();
    return bytes;
}

// Builds that may follow one another: the later table writes at every place the
// earlier one does. Every other pair of different items would mix two builds.
bool cleanSuccession(ResolutionItem from, ResolutionItem to) {
    auto in = [](ResolutionItem item, std::initializer_list<ResolutionItem> items) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    if (from == to) return true;
    if (in(from, {2, 3})) return in(to, {2, 3, 4});
    if (in(from, {7, 8})) return in(to, {7, 8, 9, 10});
    if (in(from, {9, 10})) return in(to, {9, 10});
    return false;
}

TEST(FileKind, BuildingFromAnotherBuildIsRefusedExactlyWhereItWouldMix) {
    for (const ResolutionItem from : itemsWithTables) {
        const Bytes build = fixtures::expectedBuild(original(), from);
        for (const ResolutionItem to : itemsWithTables) {
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            const bool clean = cleanSuccession(from, to);
            // What the naive build would give, against a build of the original.
            const bool sameAsFromOriginal =
                fixtures::expectedBuild(build, to) == fixtures::expectedBuild(original(), to);
            EXPECT_EQ(sameAsFromOriginal, clean);
            EXPECT_EQ(tableCovers(to, from), clean);
            const auto conflict = conflictingBuild(build, to);
            if (clean) {
                EXPECT_FALSE(conflict.has_value()) << "refused as a build of " << *conflict;
            } else {
                EXPECT_EQ(conflict, std::optional<ResolutionItem>(from));
            }
        }
    }
}

TEST(FileKind, NothingToRefuseForTheOriginalOrATargetWithoutTable) {
    for (const ResolutionItem to : {0, 1, 2, 5, 6, 10, 11, -1}) {
        EXPECT_FALSE(conflictingBuild(original(), to).has_value()) << to;
    }
    const Bytes build = fixtures::expectedBuild(original(), 10);
    for (const ResolutionItem to : {0, 1, 5, 11, -1}) {
        EXPECT_FALSE(conflictingBuild(build, to).has_value()) << to;
    }
}

const TableCarry& carryOf(const FileClassification& kind, ResolutionItem item) {
    return *std::find_if(kind.tables.begin(), kind.tables.end(),
                         [item](const TableCarry& table) { return table.item == item; });
}

TEST(FileKind, TellsOriginalBuildMixAndPartialApart) {
    const Bytes build10 = fixtures::expectedBuild(original(), 10);
    const Bytes build6 = fixtures::expectedBuild(original(), 6);
    Bytes cutBuild10 = build10;
    cutBuild10.resize(0xA4D7F + 10);  // ends inside the table's farthest entry
    struct Case {
        const char* name;
        Bytes file;
        FileKind kind;
        std::optional<ResolutionItem> buildOf;
        std::optional<ResolutionItem> mixedWith;
    };
    const Case cases[] = {
        {"the original", original(), FileKind::original, {}, {}},
        {"an empty file", {}, FileKind::original, {}, {}},
        {"a build of 6", build6, FileKind::build, 6, {}},
        {"a build of 10", build10, FileKind::build, 10, {}},
        {"a build of 10 made over by 6", fixtures::expectedBuild(build10, 6), FileKind::mix, 6, 10},
        {"a build of 6 made over by 10", fixtures::expectedBuild(build6, 10), FileKind::mix, 10, 6},
        {"a build of 2 made over by 4", fixtures::expectedBuild(fixtures::expectedBuild(original(), 2), 4),
         FileKind::build, 4, {}},
        {"five entries of 7", fixtures::withFirstEntries(original(), 7, 5), FileKind::partial, {}, {}},
        {"a build of 10 cut short", cutBuild10, FileKind::partial, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileClassification kind = classifyFile(c.file);
        EXPECT_EQ(kind.kind, c.kind);
        EXPECT_EQ(kind.buildOf, c.buildOf);
        EXPECT_EQ(kind.mixedWith, c.mixedWith);
        ASSERT_EQ(kind.tables.size(), itemsWithTables.size());
    }
}

TEST(FileKind, CountsWholeEntriesAndReadsOnlyInsideTheFile) {
    const FileClassification partial = classifyFile(fixtures::withFirstEntries(original(), 7, 5));
    EXPECT_EQ(carryOf(partial, 7).entriesCarried, 5u);
    EXPECT_FALSE(carryOf(partial, 7).all());

    // The entry at 9BAFE is written twice; only the bytes of the second count,
    // so a build carries all of its table's entries that leave bytes behind.
    const FileClassification build = classifyFile(fixtures::expectedBuild(original(), 2));
    const TableCarry& table2 = carryOf(build, 2);
    EXPECT_EQ(table2.entriesCarried, table2.entries);
    EXPECT_EQ(table2.entries, patchTableFor(2).size() - 1);
    EXPECT_EQ(table2.bytesPresent, table2.bytes);
    for (const TableCarry& table : build.tables) {
        EXPECT_EQ(table.neededSize, requiredFileSize(table.item)) << table.item;
    }

    Bytes cut = fixtures::expectedBuild(original(), 9);
    cut.resize(0xA4D7F + 70);  // one byte short of the last entry
    const FileClassification cutKind = classifyFile(cut);
    const TableCarry& table9 = carryOf(cutKind, 9);
    EXPECT_TRUE(table9.fileTooShort);
    EXPECT_EQ(table9.entriesCarried, table9.entries - 1);
    EXPECT_EQ(table9.bytesPresent, table9.bytes - 1);
}

// Hostile originals: files that already hold many of the tables' bytes where
// they write, as a real c3.exe may by chance, but no whole entry. They are laid
// out from the stated builds (tests/fixtures/build_bytes.txt), not from the
// tables under test; each run there is the part of one entry that stays.

// A run written but for one byte, which gets a value the run does not have
// there. Which byte is left out turns with `turn`, so over many runs every
// position is the missing one somewhere. A 1-byte run is not written at all.
void writeAllButOne(Bytes& file, const fixtures::ByteRun& run, std::size_t turn) {
    const std::size_t missing = turn % run.bytes.size();
    for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        const std::uint8_t value = run.bytes[i];
        file[run.offset + i] = i == missing ? static_cast<std::uint8_t>(~value) : value;
    }
}

Bytes withAllButOneOfEachRun(const fixtures::StatedBuild& build) {
    Bytes file = fixtures::statedInput();
    for (std::size_t i = 0; i < build.runs.size(); ++i) writeAllButOne(file, build.runs[i], i);
    return file;
}

// At every place any table writes, the all-but-one of one table's run there,
// the tables taking turns from place to place.
Bytes withAllButOneOfEveryPlace() {
    std::map<std::size_t, std::vector<const fixtures::ByteRun*>> runsAt;
    for (const fixtures::StatedBuild& build : fixtures::statedBuilds().builds) {
        for (const fixtures::ByteRun& run : build.runs) runsAt[run.offset].push_back(&run);
    }
    Bytes file = fixtures::statedInput();
    std::size_t turn = 0;
    for (const auto& [offset, runs] : runsAt) {
        writeAllButOne(file, *runs[turn % runs.size()], turn);
        ++turn;
    }
    return file;
}

void writeWhole(Bytes& file, const fixtures::ByteRun& run) {
    std::copy(run.bytes.begin(), run.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(run.offset));
}

const fixtures::ByteRun& runAt(ResolutionItem item, std::size_t offset) {
    for (const fixtures::ByteRun& run : fixtures::statedBuild(item).runs) {
        if (run.offset == offset) return run;
    }
    throw std::out_of_range("no run");
}

void expectWholeEntries(const FileClassification& kind, std::initializer_list<ResolutionItem> oneEach) {
    for (const TableCarry& table : kind.tables) {
        const bool listed = std::find(oneEach.begin(), oneEach.end(), table.item) != oneEach.end();
        EXPECT_EQ(table.entriesCarried, listed ? 1u : 0u) << "whole entries of item " << table.item;
    }
}

TEST(FileKind, ManyBytesOfTheTablesButNoWholeEntryIsTheOriginal) {
    for (const ResolutionItem item : itemsWithTables) {
        SCOPED_TRACE(testing::Message() << "every entry of item " << item << " but one byte");
        const FileClassification kind = classifyFile(withAllButOneOfEachRun(fixtures::statedBuild(item)));
        EXPECT_EQ(kind.kind, FileKind::original);
        EXPECT_EQ(kind.buildOf, std::nullopt);
        expectWholeEntries(kind, {});
    }
    SCOPED_TRACE("at every place, every byte but one of one table's entry");
    const FileClassification kind = classifyFile(withAllButOneOfEveryPlace());
    EXPECT_EQ(kind.kind, FileKind::original);
    expectWholeEntries(kind, {});
}

TEST(FileKind, OneWholeEntryMakesAPartialBuild) {
    for (const ResolutionItem item : itemsWithTables) {
        const fixtures::StatedBuild& build = fixtures::statedBuild(item);
        Bytes file = fixtures::statedInput();
        for (const fixtures::ByteRun& run : build.runs) {
            SCOPED_TRACE(testing::Message() << "item " << item << ", the entry at 0x" << std::hex
                                            << std::uppercase << run.offset);
            writeWhole(file, run);
            EXPECT_EQ(classifyFile(file).kind, FileKind::partial);
            std::copy_n(fixtures::statedInput().begin() + static_cast<std::ptrdiff_t>(run.offset),
                        run.bytes.size(), file.begin() + static_cast<std::ptrdiff_t>(run.offset));
        }
    }

    // Single whole entries of four tables, each its table's own, amid the bytes
    // of every table at every place.
    Bytes file = withAllButOneOfEveryPlace();
    writeWhole(file, runAt(3, 0x6955E));
    writeWhole(file, runAt(6, 0x81A52));
    writeWhole(file, runAt(9, 0x9C635));
    writeWhole(file, runAt(10, 0x65415));
    const FileClassification kind = classifyFile(file);
    EXPECT_EQ(kind.kind, FileKind::partial);
    EXPECT_EQ(kind.buildOf, std::nullopt);
    expectWholeEntries(kind, {3, 6, 9, 10});
}

}  // namespace
}  // namespace c3ws
