// inspect must tell an original from a build, a build from a mix of two builds
// and from a partial one, although tables share most bytes, and all of them
// from a file too short to be c3.exe, and say so in a first line a script can
// read and in an exit status of its own.
#include <gtest/gtest.h>

#include <span>

#include "patch/patch_table.h"
#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::testing {
namespace {

using fixtures::TemporaryFolder;

struct Report {
    int status = -1;
    std::string kind;                              // the first line
    std::map<ResolutionItem, std::string> states;  // by item, the state column
    std::string verdict;                           // the last line
};

Report inspect(const Bytes& file, const char* locale = chineseLocale) {
    const TemporaryFolder folder;
    fixtures::writeFile(folder.file("game.exe"), file);
    const CliRun run = runCli({"inspect", "--input", "game.exe"}, folder.path(), locale);
    EXPECT_EQ(run.err, "");
    Report report;
    report.status = run.status;
    const std::vector<std::string> lines = linesOf(run.out);
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3) return report;
    report.kind = lines[0];
    for (const std::string& line : lines) {
        // Table lines: index, resolution, state, entries, bytes, needed size.
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() != 6 || fields[0].find_first_not_of("0123456789") != std::string::npos) continue;
        report.states[std::stoi(fields[0])] = fields[2];
    }
    report.verdict = lines.back();
    return report;
}

// A file, and what inspect must say of it: status, first line, verdict.
struct KindCase {
    const char* name;
    Bytes file;
    int status;
    std::string kind;
    std::string verdictSays;
};

void expectKinds(std::span<const KindCase> cases) {
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Report report = inspect(c.file);
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(report.kind, c.kind);
        EXPECT_NE(report.verdict.find(c.verdictSays), std::string::npos) << report.verdict;
        EXPECT_EQ(report.states.size(), itemsWithTable().size());
    }
}

TEST(InspectCommand, TellsTheKindsOfALongEnoughFileApart) {
    const Bytes build10 = fixtures::expectedBuild(standIn(), 10);
    const KindCase cases[] = {
        {"the original", standIn(), 0, "original", "原版"},
        {"a build", fixtures::expectedBuild(standIn(), 7), 10, "build 7 1440x900", "这是 1440×900 的宽屏版"},
        {"a mix", fixtures::expectedBuild(build10, 6), 11, "mix 6 1366x768 10 1920x1080",
         "1366×768 的宽屏版，但还留有 1920×1080 宽屏版的补丁"},
        {"a partial build", fixtures::withFirstEntries(standIn(), 9, 4), 12, "partial", "最接近 1680×1050：带有 4/19 条"},
    };
    expectKinds(cases);
}

TEST(InspectCommand, OnlyTheTableOfABuildIsCarriedWhole) {
    for (const ResolutionItem item : itemsWithTable()) {
        SCOPED_TRACE(item);
        const Report report = inspect(fixtures::expectedBuild(standIn(), item));
        EXPECT_EQ(report.status, 10);
        for (const auto& [other, state] : report.states) {
            EXPECT_EQ(state == "全部带有", other == item) << other << ": " << state;
        }
    }
}

// A file shorter than every table needs is short, whatever it holds: an empty
// one, a few bytes, a build cut one byte before its table's end (it still holds
// all but the last entry). One byte more and it is what it holds.
TEST(InspectCommand, AFileShorterThanEveryTableIsShort) {
    ASSERT_EQ(requiredFileSize(6), 637'797u) << "6 is no longer the table that needs the least";
    Bytes build6 = fixtures::expectedBuild(standIn(), 6);
    build6.resize(637'797);
    Bytes cutBuild6 = build6;
    cutBuild6.pop_back();
    const Bytes fits6(standIn().begin(), standIn().begin() + 637'797);
    const KindCase cases[] = {
        {"empty", {}, 13, "short", "比每个补丁表所需的都短（最短的也需要 637797 字节）"},
        {"4096 bytes", Bytes(4096, 0x90), 13, "short", "不是游戏的 c3.exe"},
        {"a build cut one byte short", cutBuild6, 13, "short", "比每个补丁表所需的都短"},
        {"the shortest build", build6, 10, "build 6 1366x768", "这是 1366×768 的宽屏版"},
        {"long enough for one table, carrying none", fits6, 0, "original", "原版"},
    };
    expectKinds(cases);
    for (const KindCase& c : cases) EXPECT_EQ(inspect(c.file).states.at(2), "文件太短") << c.name;
}

TEST(InspectCommand, InEnglishTheFirstLineStaysTheSame) {
    const Report report = inspect(fixtures::expectedBuild(fixtures::expectedBuild(standIn(), 10), 6), englishLocale);
    EXPECT_EQ(report.status, 11);
    EXPECT_EQ(report.kind, "mix 6 1366x768 10 1920x1080");
    EXPECT_EQ(report.states.at(6), "all");
    EXPECT_EQ(report.states.at(10), "some");
    EXPECT_NE(report.verdict.find("a 1366×768 build with patches of the 1920×1080 build"), std::string::npos)
        << report.verdict;

    const Report empty = inspect({}, englishLocale);
    EXPECT_EQ(empty.status, 13);
    EXPECT_EQ(empty.kind, "short");
    EXPECT_EQ(empty.verdict, "verdict: shorter than every table needs (the least is 637797 bytes); not the game's c3.exe");
}

}  // namespace
}  // namespace c3ws::testing
