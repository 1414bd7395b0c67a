// Every refusal of the command line: its exit status, one line on stderr that
// says what is wrong, and not a byte written — no output, no temporary file, no
// existing file touched.
#include <gtest/gtest.h>

#include <filesystem>

#include "patch/patch_table.h"
#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::testing {
namespace {

using fixtures::TemporaryFolder;

// The refusal statuses the cases expect: 1 for a fault in the words of the command line, 2 for the
// file read, and 3 for the file to be written. errorCases lists its cases grouped by status in
// that same order.
constexpr int usage = 1;
constexpr int input = 2;
constexpr int output = 3;

// What the working folder holds before the run.
enum class Setup {
    standIn,           // c3.exe, long enough for every table
    nothing,           // an empty folder
    emptyInput,        // c3.exe of 0 bytes
    shortInput,        // c3.exe one byte shorter than the table of item 6 needs
    inputIsFolder,     // c3.exe is a folder
    outputExists,      // c3.exe and 1366X768.exe
    outputIsFolder,    // c3.exe and a folder named out.exe
    // Made by expectedBuild for item 10. The English check below expects the refusal to call it
    // the 1920×1080 build.
    otherBuild,        // c3.exe is the 1920×1080 build
};

// Fills the folder before the snapshot is taken, so everything written here is the state the
// refused run must leave exactly as it was.
void prepare(const TemporaryFolder& folder, Setup setup) {
    const std::string c3 = folder.file("c3.exe");
    switch (setup) {
        case Setup::standIn: fixtures::writeFile(c3, standIn()); break;
        case Setup::nothing: break;
        case Setup::emptyInput: fixtures::writeFile(c3, {}); break;
        // A true prefix of standIn, one byte under what item 6's table needs. The case "input one
        // byte short" expects both sizes in the message.
        case Setup::shortInput: fixtures::writeFile(c3, Bytes(standIn().begin(), standIn().begin() + requiredFileSize(6) - 1)); break;
        case Setup::inputIsFolder: std::filesystem::create_directory(c3); break;
        case Setup::outputExists:
            fixtures::writeFile(c3, standIn());
            // An existing output of ten 0x55 bytes. The snapshot comparison shows that a refusal
            // without --force leaves it as it was.
            fixtures::writeFile(folder.file("1366X768.exe"), Bytes(10, 0x55));
            break;
        case Setup::otherBuild: fixtures::writeFile(c3, fixtures::expectedBuild(standIn(), 10)); break;
        case Setup::outputIsFolder:
            fixtures::writeFile(c3, standIn());
            // The folder holds a file, so a forced run that removed or replaced the folder would
            // change the snapshot.
            std::filesystem::create_directory(folder.file("out.exe"));
            fixtures::writeFile(folder.file("out.exe/inside"), Bytes(3, 1));
            break;
    }
}

// One refusal. The mentions go to expectOneLine together with stderr, and must all appear in its
// single line.
struct ErrorCase {
    std::string name;
    Setup setup;
    std::vector<std::string> arguments;
    int status;
    std::vector<std::string> mentions;  // parts the message must hold
};

std::vector<ErrorCase> errorCases() {
    // Decimal text for item 6's required size and for that size minus one, the size the short
    // input has. The message must give both.
    const std::string needed = std::to_string(requiredFileSize(6));
    const std::string has = std::to_string(requiredFileSize(6) - 1);
    // The mentions are mostly Chinese words, so the English test passes no mentions and checks
    // only the status and the single line.
    return {
        {"no command", Setup::standIn, {}, usage, {"--help"}},
        {"unknown command", Setup::standIn, {"build"}, usage, {"build"}},
        {"unknown option", Setup::standIn, {"patch", "--item", "6", "--fast"}, usage, {"--fast"}},
        {"option of another command", Setup::standIn, {"inspect", "--force"}, usage, {"--force"}},
        {"stray word", Setup::standIn, {"patch", "--item", "6", "c3.exe"}, usage, {"c3.exe"}},
        {"list takes no option", Setup::standIn, {"list", "--item", "6"}, usage, {"--item"}},
        {"missing value at the end", Setup::standIn, {"patch", "--item"}, usage, {"--item"}},
        {"missing value before an option", Setup::standIn, {"patch", "--output", "--force", "--item", "6"}, usage, {"--output"}},
        {"empty value", Setup::standIn, {"patch", "--item="}, usage, {"--item"}},
        {"value for --force", Setup::standIn, {"patch", "--item", "6", "--force=yes"}, usage, {"--force"}},
        {"repeated option", Setup::standIn, {"patch", "--item", "6", "--item", "7"}, usage, {"--item"}},
        {"item and resolution", Setup::standIn, {"patch", "--item", "6", "--resolution", "1366x768"}, usage, {"--item", "--resolution"}},
        {"no choice", Setup::standIn, {"patch"}, usage, {"--item", "--resolution"}},
        {"item past the list", Setup::standIn, {"patch", "--item", "11"}, usage, {"11"}},
        {"negative item", Setup::standIn, {"patch", "--item=-1"}, usage, {"-1"}},
        {"item not a number", Setup::standIn, {"patch", "--item", "6a"}, usage, {"6a"}},
        {"resolution not in the list", Setup::standIn, {"patch", "--resolution", "800x600"}, usage, {"800x600"}},
        {"resolution with another sign", Setup::standIn, {"patch", "--resolution", "1366*768"}, usage, {"1366*768"}},
        {"resolution without height", Setup::standIn, {"patch", "--resolution", "1366x"}, usage, {"1366x"}},
        {"resolution with a trailing sign", Setup::standIn, {"patch", "--resolution", "1366x768x"}, usage, {"1366x768x"}},
        {"prompt entry", Setup::standIn, {"patch", "--item", "0"}, usage, {std::string(listText(0))}},
        {"entry 1 has no table", Setup::standIn, {"patch", "--item", "1"}, usage, {"1024×600"}},
        {"entry 5 has no table", Setup::standIn, {"patch", "--resolution", "1280x1024"}, usage, {"1280×1024"}},
        {"no c3.exe", Setup::nothing, {"patch", "--item", "6"}, input, {"c3.exe", "不存在"}},
        {"input named but missing", Setup::standIn, {"patch", "--item", "6", "--input", "game/c3.exe"}, input, {"game/c3.exe", "不存在"}},
        {"input is a folder", Setup::inputIsFolder, {"patch", "--item", "6"}, input, {"c3.exe", "文件夹"}},
        {"input is empty", Setup::emptyInput, {"patch", "--item", "6"}, input, {"c3.exe", "空"}},
        {"input one byte short", Setup::shortInput, {"patch", "--item", "6"}, input, {"c3.exe", has, needed}},
        {"input already another build", Setup::otherBuild, {"patch", "--item", "6"}, input, {"c3.exe", "已经是 1920×1080 的宽屏版", "1366×768", "原版的 c3.exe"}},
        {"inspect without input", Setup::nothing, {"inspect"}, input, {"c3.exe", "不存在"}},
        {"inspect of a folder", Setup::inputIsFolder, {"inspect"}, input, {"c3.exe", "文件夹"}},
        {"output exists", Setup::outputExists, {"patch", "--item", "6"}, output, {"1366X768.exe", "--force"}},
        {"output folder missing", Setup::standIn, {"patch", "--item", "6", "--output", "nowhere/out.exe"}, output, {"nowhere/out.exe", "不存在"}},
        {"output is a folder", Setup::outputIsFolder, {"patch", "--item", "6", "--output", "out.exe"}, output, {"out.exe", "文件夹"}},
        {"output is a folder, forced", Setup::outputIsFolder, {"patch", "--item", "6", "--output", "out.exe", "--force"}, output, {"out.exe", "文件夹"}},
    };
}

// Each case gets a fresh folder. Comparing the snapshot taken after prepare with one taken after
// the run catches any output, temporary file or change to an existing file, and stdout must stay
// empty.
TEST(CliErrors, RefusesWithOneLineAndWritesNothing) {
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        prepare(folder, c.setup);
        const FolderSnapshot before = snapshot(folder.path());

        const CliRun run = runCli(c.arguments, folder.path());

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, "");
        expectOneLine(run.err, c.mentions);
        EXPECT_EQ(snapshot(folder.path()), before) << "the folder changed";
    }
}

// Chinese text in UTF-8: the ideographs, and the full-width punctuation of the
// Chinese messages. The quotes and the × sign of the English ones are not.
bool hasChinese(const std::string& text) {
    // Bytes E3 to E9 lead the three-byte UTF-8 forms from U+3000 to U+9FFF, which hold the CJK
    // punctuation and ideographs. EF BC leads U+FF00 to U+FF3F, the full-width forms, such as ； as
    // EF BC 9B. The English “ and ” are E2 80 9C and 9D, and × is C3 97, so none of them match.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0xE3 && byte <= 0xE9) return true;
        // The bound check keeps a final EF from reading past the end.
        if (byte == 0xEF && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC) return true;
    }
    return false;
}

// Reruns every refusal under englishLocale, checking the status, the single line and that no
// Chinese is left. One message is then compared whole.
TEST(CliErrors, EveryRefusalInEnglishToo) {
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        prepare(folder, c.setup);
        const CliRun run = runCli(c.arguments, folder.path(), englishLocale);
        EXPECT_EQ(run.status, c.status) << run.err;
        expectOneLine(run.err, {});
        EXPECT_FALSE(hasChinese(run.err)) << run.err;
    }
    // The 1920×1080 build asked to become item 6. The whole English line is compared byte for
    // byte, quotes and × included.
    const TemporaryFolder folder;
    prepare(folder, Setup::otherBuild);
    const CliRun run = runCli({"patch", "--item", "6"}, folder.path(), englishLocale);
    EXPECT_EQ(run.err,
              "the input “c3.exe” is already the 1920×1080 build; a 1366×768 build made from it would mix "
              "the two: make it from the original c3.exe\n");
}

// The help must exit with 0 in both languages, be Chinese only under chineseLocale, and list every
// exit status.
TEST(CliHelp, InTheUsersLanguageWithEveryExitStatus) {
    const TemporaryFolder folder;
    for (const char* locale : {chineseLocale, englishLocale}) {
        SCOPED_TRACE(locale);
        const CliRun run = runCli({"--help"}, folder.path(), locale);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(hasChinese(run.out), locale == std::string(chineseLocale));
        // Each status is searched as two spaces, the number and a space, so "  1 " cannot be found
        // inside "  11 ".
        for (const char* status : {"  0 ", "  1 ", "  2 ", "  3 ", "  4 ", "  5 ", "  10 ", "  11 ", "  12 ", "  13 "}) {
            EXPECT_NE(run.out.find(status), std::string::npos) << "no exit status" << status;
        }
    }
}

}  // namespace
}  // namespace c3ws::testing
