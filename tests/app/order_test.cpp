// The orders the window's handlers keep, read from the journal of service calls:
// where order is what the user sees (an unskinned box, a control disabled under
// an open message), the end state alone can't tell.
#include "tests/app/walk.h"

namespace c3ws::testing_walk {
namespace {

using scripted::click;
using scripted::pick;
using Journal = std::vector<std::string>;

class Order : public GameFolder {
protected:
    // The journal from the first entry equal to from, for count entries.
    static Journal slice(const Record& r, const std::string& from, std::size_t count) {
        const auto start = std::find(r.journal.begin(), r.journal.end(), from);
        if (start == r.journal.end()) return {"no " + from};
        const auto available = static_cast<std::size_t>(r.journal.end() - start);
        return Journal(start, start + static_cast<std::ptrdiff_t>(std::min(count, available)));
    }

    Journal creation() const {
        Journal j{"startToolkit", "registerExitCleanup", "createMainWindow"};
        for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
            j.push_back("insertItem(分辨率选择, " + std::to_string(item) + ", " + std::string(listText(item)) + ")");
        }
        j.push_back("setSelection(分辨率选择, 0)");
        return j;
    }
};

TEST_F(Order, StartUpSkinsBeforeTheCheckAndPreparesBeforeShowing) {
    putGame();
    const Record r = run(scriptFor({}, {1366, 768, 32, 60}));
    Journal expected = creation();
    const Journal prepareShowRun{
        "setControlSkin(3)",           "runDirectory",
        "fileExists(" + gameFile() + ")", "setEnabled(写出按钮, false)",
        "currentDisplayMode",          "setSelection(分辨率选择, 6)",
        "showMainWindow",              "runEventLoop",
    };
    expected.insert(expected.end(), prepareShowRun.begin(), prepareShowRun.end());
    EXPECT_EQ(r.journal, expected);
}

// The refusal's box is skinned: the skin comes before the check.
TEST_F(Order, WithoutC3ExeTheSkinComesBeforeTheRefusalAndNothingAfterIt) {
    const Record r = run(scriptFor({}));
    Journal expected = creation();
    const Journal refuse{"setControlSkin(3)", "runDirectory", "fileExists(" + gameFile() + ")",
                         "showMessage(文件位置错误, 16)", "endProgram(0)"};
    expected.insert(expected.end(), refuse.begin(), refuse.end());
    EXPECT_EQ(r.journal, expected);
}

// The message first, while the list still shows the pick; then the selection,
// the entry's removal and its new text; then the second test, read afresh.
TEST_F(Order, TheGuardAnswersThenResetsThenReplaces) {
    putGame();
    const Record r = run(scriptFor({pick(1)}));
    EXPECT_EQ(slice(r, "runEventLoop", 7), (Journal{
        "runEventLoop",
        "getSelection(分辨率选择)",
        "showMessage(你在耍我吗？, 0)",
        "setSelection(分辨率选择, 0)",
        "deleteItem(分辨率选择, 1)",
        "insertItem(分辨率选择, 1, 不许再选这个分辨率了)",
        "getSelection(分辨率选择)",
    }));
}

// Nothing is disabled before the warning is dismissed; the image is emptied,
// then the edit box and both buttons disabled in that order; the build takes
// its turns; the enables come in the order read, write, edit box.
TEST_F(Order, TheReadWarnsThenDisablesThenBuildsThenEnables) {
    putGame();
    const Record r = run(scriptFor({click(Control::读入按钮)}));
    const std::string image = std::to_string(3 * standInGame().size() - 1) + " characters";
    EXPECT_EQ(slice(r, "runEventLoop", 15), (Journal{
        "runEventLoop",
        "getSelection(分辨率选择)",
        "showMessage(稍等一下, 64)",
        "setText(编辑框1, 0 characters)",
        "setEnabled(编辑框1, false)",
        "setEnabled(读入按钮, false)",
        "setEnabled(写出按钮, false)",
        "setPosition(进度条1, 0)",
        "runDirectory",
        "readWholeFile(" + gameFile() + ")",
        "processPendingEvents",
        "setText(编辑框1, " + image + ")",
        "setEnabled(读入按钮, true)",
        "setEnabled(写出按钮, true)",
        "setEnabled(编辑框1, true)",
    }));
}

// A refused Read keeps the order: its message comes after the disables and
// before the enables, and 写出 comes back disabled.
TEST_F(Order, ARefusedReadSaysWhyBeforeTheControlsComeBack) {
    putGame(fixtures::pseudoRandomBytes(4096));
    const Record r = run(scriptFor({click(Control::读入按钮)}));
    EXPECT_EQ(slice(r, "readWholeFile(" + gameFile() + ")", 5), (Journal{
        "readWholeFile(" + gameFile() + ")",
        "showMessage(读入失败, 16)",
        "setEnabled(读入按钮, true)",
        "setEnabled(写出按钮, false)",
        "setEnabled(编辑框1, true)",
    }));
}

TEST_F(Order, TheWriteSetsUpDisablesAsksDecodesWritesEnables) {
    putGame();
    Script script = scriptFor({click(Control::读入按钮), click(Control::写出按钮), click(Control::写出按钮)});
    script.saveAnswers = {folder.file("out.exe")};  // then cancel
    const Record r = run(script);
    const Journal setUpAndDisable{
        "runDirectory",
        "getSelection(分辨率选择)",
        "setEnabled(写出按钮, false)",
        "setEnabled(读入按钮, false)",
        "setEnabled(编辑框1, false)",
        "askSaveFileName",
    };
    const Journal enable{"setEnabled(写出按钮, true)", "setEnabled(读入按钮, true)", "setEnabled(编辑框1, true)"};
    Journal written = setUpAndDisable;
    written.push_back("getText(编辑框1)");
    written.push_back("writeWholeFile(" + folder.file("out.exe") + ")");
    written.insert(written.end(), enable.begin(), enable.end());
    Journal cancelled = setUpAndDisable;
    cancelled.insert(cancelled.end(), enable.begin(), enable.end());

    const auto firstWrite = std::find(r.journal.begin(), r.journal.end(), "setEnabled(编辑框1, true)") + 1;
    ASSERT_LT(firstWrite, r.journal.end());
    EXPECT_EQ(Journal(firstWrite, firstWrite + static_cast<std::ptrdiff_t>(written.size())), written);
    EXPECT_EQ(Journal(r.journal.end() - static_cast<std::ptrdiff_t>(cancelled.size()), r.journal.end()),
              cancelled);
}

}  // namespace
}  // namespace c3ws::testing_walk
