// Standard output that does not take the text: a full disk, a file the process
// may not grow, no descriptor at all, a pipe whose reader has gone. A lost
// answer must not pass for a delivered one (status 5 and one line on stderr),
// and a reader that has gone must neither kill the program nor hide whether
// patch wrote its file.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::testing {
namespace {

using fixtures::TemporaryFolder;

constexpr int outputLost = 5;

struct Call {
    const char* name;
    std::vector<std::string> arguments;
    int status;           // when standard output takes the text
    bool writesTheBuild;  // out.exe, the 1920×1080 build, whatever became of the text
};

// Every command that answers on standard output; each text is far shorter than
// a stdio buffer, so it leaves the program at the final flush or close.
const std::vector<Call> answers = {
    {"list", {"list"}, 0, false},
    {"inspect", {"inspect"}, 0, false},
    {"patch", {"patch", "--item", "10", "--output", "out.exe"}, 0, true},
    {"help", {"--help"}, 0, false},
    {"version", {"--version"}, 0, false},
};

CliRun runIn(const TemporaryFolder& folder, const Call& call, const CliSetup& setup) {
    fixtures::writeFile(folder.file("c3.exe"), standIn());
    const CliRun run = runCli(call.arguments, folder.path(), setup);
    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
    if (call.writesTheBuild) {
        EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), fixtures::expectedBuild(standIn(), 10));
    }
    return run;
}

TEST(StandardOutput, ALostAnswerGivesStatus5AndOneLine) {
    struct Target {
        const char* name;
        StandardOutput out;
        const char* cause;
    };
    const Target targets[] = {
        {"/dev/full", StandardOutput::deviceFull, "磁盘空间不足"},
        {"closed descriptor", StandardOutput::closed, "系统错误"},
    };
    for (const Target& target : targets) {
        for (const Call& call : answers) {
            SCOPED_TRACE(std::string(target.name) + ", " + call.name);
            const TemporaryFolder folder;
            CliSetup setup;
            setup.out = target.out;
            const CliRun run = runIn(folder, call, setup);
            EXPECT_EQ(run.status, outputLost);
            EXPECT_EQ(run.err, std::string("无法写出到标准输出：") + target.cause + "\n");
        }
    }
}

// A refusal writes nothing to standard output, so a standard output that could
// take nothing changes nothing: the refusal's own status and line.
TEST(StandardOutput, ARefusalKeepsItsStatusWhateverStandardOutputIs) {
    for (const StandardOutput out : {StandardOutput::deviceFull, StandardOutput::closed}) {
        const TemporaryFolder folder;
        CliSetup setup;
        setup.out = out;
        const CliRun run = runCli({"patch"}, folder.path(), setup);
        EXPECT_EQ(run.status, 1);
        expectOneLine(run.err, {"--item"});
    }
}

TEST(StandardOutput, AnAnswerCutShortIsLost) {
    const TemporaryFolder folder;
    fixtures::writeFile(folder.file("c3.exe"), standIn());
    CliSetup setup;
    setup.out = StandardOutput::limitedFile;
    setup.fileSizeLimit = 200;  // the inspect report is longer; the line on stderr is not
    const CliRun run = runCli({"inspect"}, folder.path(), setup);
    EXPECT_EQ(run.status, outputLost);
    EXPECT_EQ(run.out.size(), 200u);
    EXPECT_EQ(run.err, "无法写出到标准输出：文件已达到系统允许本程序写出的最大大小\n");
}

TEST(StandardOutput, AReaderThatHasGoneChangesNoStatus) {
    for (const Call& call : answers) {
        SCOPED_TRACE(call.name);
        const TemporaryFolder folder;
        CliSetup setup;
        setup.out = StandardOutput::closedPipe;
        const CliRun run = runIn(folder, call, setup);
        EXPECT_NE(run.signal, SIGPIPE);
        EXPECT_EQ(run.status, call.status);
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
}  // namespace c3ws::testing
