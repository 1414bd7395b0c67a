// Names and values the user gave come back in messages as data, never as
// terminal commands: a file name or an option's value with escape sequences,
// line breaks, C1 controls, direction marks or bytes that are no UTF-8 is shown
// escaped, in every message that echoes it, in both languages, and can never
// start a line of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "patch/patch_table.h"
#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::testing {
namespace {

using fixtures::TemporaryFolder;

// What a terminal would act on: C0 controls but the program's own line ends
// and tabs (a name's are counted apart), DEL, the C1 controls (UTF-8 C2 80 to
// C2 9F), and bytes that are no UTF-8.
std::string actsOnTheTerminal(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
            return "control byte at " + std::to_string(i);
        }
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            return "C1 control at " + std::to_string(i);
        }
        if (byte >= 0x80) {
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
            if (length == 0 || i + length > text.size()) return "no UTF-8 at " + std::to_string(i);
            for (int k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "no UTF-8 at " + std::to_string(i);
            }
            i += static_cast<std::size_t>(length - 1);
        }
    }
    return "";
}

enum class Stream { out, err };

struct NameCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string fileNamed;  // a stand-in c3.exe is put under this name too, if any
    int status;
    Stream stream;  // where the message that echoes the name goes
    std::string shown;
};

const std::string attack = "\x1b]0;PWNED\a\x1b[2J\nFAKE: wrote ok";
const std::string attackShown = "“\\e]0;PWNED\\a\\e[2J\\nFAKE: wrote ok”";

std::vector<NameCase> nameCases() {
    return {
        {"title, clear screen and a fake line as --input", {"patch", "--item", "10", "--input", attack}, "", 2, Stream::err, attackShown},
        {"the same as the output written", {"patch", "--item", "10", "--output", attack}, "", 0, Stream::out, attackShown},
        {"the same as the file inspected", {"inspect", "--input", attack}, attack, 0, Stream::out, attackShown},
        {"as an unknown command", {attack}, "", 1, Stream::err, attackShown},
        {"in an unknown option", {"patch", "--\x1b[2J"}, "", 1, Stream::err, "“--\\e[2J”"},
        {"as --item", {"patch", "--item", "\x1b[31m6"}, "", 1, Stream::err, "“\\e[31m6”"},
        {"as --resolution", {"patch", "--resolution", "1366\r\nx768"}, "", 1, Stream::err, "“1366\\r\\nx768”"},
        {"after --", {"patch", "--item", "10", "--", "\t\v\f\b"}, "", 1, Stream::err, "“\\t\\v\\f\\b”"},
        {"other C0 controls and DEL", {"inspect", "--input", std::string("a\x01\x1f\x7f", 4)}, "", 2, Stream::err, "“a\\x01\\x1f\\x7f”"},
        {"C1 controls (CSI, NEL)", {"inspect", "--input", "a\xc2\x9b" "31m\xc2\x85z"}, "", 2, Stream::err, "“a\\u009b31m\\u0085z”"},
        {"line separators and a direction override", {"inspect", "--input", "a\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xae"}, "", 2, Stream::err, "“a\\u2028\\u2029\\u202e”"},
        {"bytes that are no UTF-8", {"inspect", "--input", "c3\xff\xfe.exe"}, "", 2, Stream::err, "“c3\\xff\\xfe.exe”"},
        {"overlong, surrogate and cut-short forms", {"inspect", "--input", "\xc0\xaf\xed\xa0\x80\xe5\x87"}, "", 2, Stream::err, "“\\xc0\\xaf\\xed\\xa0\\x80\\xe5\\x87”"},
        {"a backslash, which reads one way only", {"inspect", "--input", "a\\eb"}, "", 2, Stream::err, "“a\\\\eb”"},
        {"the closing quote", {"inspect", "--input", "a”b"}, "", 2, Stream::err, "“a\\”b”"},
        {"Chinese and × stay as they are", {"inspect", "--input", "凯撒大帝3/c3 1366×768.exe"}, "", 2, Stream::err, "“凯撒大帝3/c3 1366×768.exe”"},
    };
}

TEST(Names, ShownEscapedInEveryMessageThatEchoesThem) {
    for (const char* locale : {chineseLocale, englishLocale}) {
        for (const NameCase& c : nameCases()) {
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            const TemporaryFolder folder;
            fixtures::writeFile(folder.file("c3.exe"), standIn());
            if (!c.fileNamed.empty()) fixtures::writeFile(folder.file(c.fileNamed), standIn());

            const CliRun run = runCli(c.arguments, folder.path(), locale);

            EXPECT_EQ(run.status, c.status) << run.err;
            const std::string& message = c.stream == Stream::err ? run.err : run.out;
            EXPECT_EQ(actsOnTheTerminal(run.out), "");
            EXPECT_EQ(actsOnTheTerminal(run.err), "");
            EXPECT_NE(message.find(c.shown), std::string::npos) << message;
            // Not a line more than the message has with a plain name.
            EXPECT_EQ(linesOf(message).size(), linesOf(c.stream == Stream::out && c.arguments[0] == "inspect"
                                                           ? std::string(4 + itemsWithTable().size(), '\n')
                                                           : std::string("\n")).size())
                << message;
        }
    }
}

// The name is only shown escaped: the file is read and written under the name given.
TEST(Names, TheFileKeepsItsNameAsGiven) {
    const TemporaryFolder folder;
    fixtures::writeFile(folder.file(attack), standIn());
    const CliRun run = runCli({"patch", "--item", "10", "--input", attack, "--output", attack + ".out"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesOf(run.out).size(), 1u) << run.out;
    EXPECT_EQ(fixtures::readFile(folder.file(attack + ".out")), fixtures::expectedBuild(standIn(), 10));
}

}  // namespace
}  // namespace c3ws::testing
