// The bytes the user's terminal gets: text in the character set of the locale
// (a GB18030 or GBK terminal shows UTF-8 as other characters), the language as
// the locale variables choose it, a readable stand-in where the set lacks a
// character, and a name typed in the locale's set shown as typed. The expected
// bytes are written out here, from the encodings' own tables.
#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::testing {
namespace {

using fixtures::TemporaryFolder;

// "请用 --item 或 --resolution 选择分辨率；用 --help 查看用法": 请 is c7 eb in
// GB18030 and GBK alike, 用 d3 c3, ； a3 bb.
const std::string chooseInGb =
    "\xc7\xeb\xd3\xc3 --item \xbb\xf2 --resolution \xd1\xa1\xd4\xf1\xb7\xd6\xb1\xe6\xc2\xca\xa3\xbb"
    "\xd3\xc3 --help \xb2\xe9\xbf\xb4\xd3\xc3\xb7\xa8\n";

struct CharsetCase {
    const char* name;
    std::vector<std::string> variables;
    std::vector<std::string> arguments;
    std::string err;  // the whole of stderr, or, with `part`, a part of it
    bool part = false;
};

void expectBytes(const std::vector<CharsetCase>& cases) {
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        CliSetup setup;
        setup.localeVariables = c.variables;
        const CliRun run = runCli(c.arguments, folder.path(), setup);
        EXPECT_NE(run.status, 0);
        if (c.part) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << ::testing::PrintToString(run.err);
        } else {
            EXPECT_EQ(run.err, c.err);
        }
    }
}

bool installed(const char* locale) {
    const locale_t found = newlocale(LC_ALL_MASK, locale, static_cast<locale_t>(nullptr));
    if (found == static_cast<locale_t>(nullptr)) return false;
    freelocale(found);
    return true;
}

TEST(Charset, GbLocalesGetGbBytes) {
    std::string missing;
    for (const char* locale : {"zh_CN.GB18030", "zh_CN.GBK", "zh_CN.UTF-8"}) {
        if (!installed(locale)) missing += std::string(" ") + locale;
    }
    if (!missing.empty()) {
        GTEST_SKIP() << "locales not installed:" << missing
                     << " (make them with localedef -i zh_CN -f GB18030 zh_CN.GB18030, and so on)";
    }
    expectBytes({
        {"LANG=zh_CN.GB18030", {"LANG=zh_CN.GB18030"}, {"patch"}, chooseInGb},
        {"LC_ALL=zh_CN.GBK", {"LC_ALL=zh_CN.GBK", "LANG=C.UTF-8"}, {"patch"}, chooseInGb},
        {"UTF-8 stays UTF-8", {"LANG=zh_CN.UTF-8"}, {"patch"}, "请用 --item 或 --resolution 选择分辨率；用 --help 查看用法\n"},
        // 游戏.exe typed on a GBK terminal comes back between GBK quotes (a1 b0, a1 b1).
        {"a GBK name", {"LC_ALL=zh_CN.GBK"}, {"inspect", "--input", "\xd3\xce\xcf\xb7.exe"}, "\xa1\xb0\xd3\xce\xcf\xb7.exe\xa1\xb1", true},
        // In UTF-8, d3 and ce begin no character; cf b7 happens to be Ϸ.
        {"the same bytes in UTF-8", {"LANG=zh_CN.UTF-8"}, {"inspect", "--input", "\xd3\xce\xcf\xb7.exe"}, "“\\xd3\\xceϷ.exe”", true},
        // U+1F600 has four bytes in GB18030 and none in GBK.
        {"a four-byte GB18030 name", {"LANG=zh_CN.GB18030"}, {"inspect", "--input", "\x94\x39\xfc\x36"}, "\xa1\xb0\x94\x39\xfc\x36\xa1\xb1", true},
        {"no GBK character", {"LC_ALL=zh_CN.GBK"}, {"inspect", "--input", "a\xff\x1b"}, "\xa1\xb0" "a\\xff\\e\xa1\xb1", true},
    });
}

// Where the locale is named but not installed, its name still says what the
// terminal takes; where the set has no such character, a stand-in.
TEST(Charset, WithoutTheLocaleTheNamedSetAndReadableStandIns) {
    const TemporaryFolder noLocales;
    expectBytes({
        {"GB18030 named, no locale installed", {"LOCPATH=" + noLocales.path(), "LANG=zh_CN.GB18030"}, {"patch"}, chooseInGb},
        {"English under C: plain quotes and x",
         {"LANG=C"},
         {"patch", "--resolution", "800x600"},
         "the list has no resolution \"800x600\"; builds can be made for 1280x768, 1280x800, 1280x960, 1366x768, "
         "1440x900, 1600x900, 1680x1050, 1920x1080\n"},
        {"Chinese words in ASCII", {"LANG=C", "LC_MESSAGES=zh_CN.UTF-8"}, {"patch"}, "?? --item ? --resolution ?????; ? --help ????\n"},
        {"a name in ASCII", {"LANG=C"}, {"inspect", "--input", "\xe6\xb8\xb8.exe"}, "\"\\xe6\\xb8\\xb8.exe\"", true},
    });
}

}  // namespace
}  // namespace c3ws::testing
