// Which word of the command line is an option, which is an option's value, and
// where -h and --help mean help: where an option may stand, never as a value
// ("--input -h" reads the file named -h) and never after "--", which ends the
// options.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::testing {
namespace {

using fixtures::TemporaryFolder;

enum class Answer {
    help,     // the help on stdout, status 0
    written,  // the 1920×1080 build in `file`, status 0
    kind,     // inspect's first line is `file`'s kind: "original", status 0
    refused,  // status 1, one line on stderr naming `file`
};

struct WordCase {
    const char* name;
    std::vector<std::string> arguments;
    Answer answer;
    std::string file;  // the file written, the kind, or the word the refusal names
    std::string input = "c3.exe";  // where the stand-in is put
};

const std::vector<WordCase> wordCases = {
    {"-h alone", {"-h"}, Answer::help, ""},
    {"-h where an option may stand", {"patch", "--item", "10", "-h"}, Answer::help, ""},
    {"--help before the options", {"inspect", "--help", "--input", "x"}, Answer::help, ""},
    {"--help where a value was forgotten", {"inspect", "--input", "--help"}, Answer::help, ""},
    {"-h as --input reads the file -h", {"patch", "--item", "10", "--input", "-h"}, Answer::written, "1920x1080.exe", "-h"},
    {"-h as --output names the build", {"patch", "--item", "10", "--output", "-h"}, Answer::written, "-h"},
    {"-h as inspect's --input", {"inspect", "--input", "-h"}, Answer::kind, "original", "-h"},
    {"--help after = is a name", {"inspect", "--input=--help"}, Answer::kind, "original", "--help"},
    {"-h as --item is no index", {"patch", "--item", "-h"}, Answer::refused, "“-h”"},
    {"-h after --", {"patch", "--item", "10", "--", "-h"}, Answer::refused, "“-h”"},
    {"--version after --", {"patch", "--", "--version"}, Answer::refused, "“--version”"},
    {"options after -- are words", {"patch", "--", "--item", "10"}, Answer::refused, "“--item”"},
    {"a word that is no option", {"patch", "--item", "10", "c3.exe"}, Answer::refused, "“c3.exe”"},
    {"a -- at the end changes nothing", {"patch", "--item", "10", "--"}, Answer::written, "1920x1080.exe"},
};

TEST(Options, WhereAWordIsHelpAValueOrAnOption) {
    for (const WordCase& c : wordCases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        fixtures::writeFile(folder.file(c.input), standIn());
        const CliRun run = runCli(c.arguments, folder.path());
        switch (c.answer) {
            case Answer::help:
                EXPECT_EQ(run.status, 0);
                EXPECT_NE(run.out.find("退出码"), std::string::npos) << run.out;
                break;
            case Answer::written:
                EXPECT_EQ(run.status, 0) << run.err;
                if (!std::filesystem::exists(folder.file(c.file))) {
                    ADD_FAILURE() << "no " << c.file;
                    break;
                }
                EXPECT_EQ(fixtures::readFile(folder.file(c.file)), fixtures::expectedBuild(standIn(), 10));
                break;
            case Answer::kind:
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(linesOf(run.out).at(0), c.file);
                break;
            case Answer::refused:
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.out, "");
                expectOneLine(run.err, {c.file});
                break;
        }
    }
}

}  // namespace
}  // namespace c3ws::testing
