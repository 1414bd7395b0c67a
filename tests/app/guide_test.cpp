// What the players' guide (使用说明.txt), the manual page and the README tell of
// the window, held against the window: the warning, a progress bar that stays
// at its start, 写出 enabled after the Read; the two entries without a build,
// refused when picked, and on a 1280×1024 screen a "build" that is c3.exe
// unchanged. A change of the window that makes the guide wrong fails here.
#include "tests/app/walk.h"

namespace c3ws::testing_walk {
namespace {

using scripted::click;
using scripted::pick;

using Guide = GameFolder;

TEST_F(Guide, TheReadWarnsOfThirtySecondsLeavesTheBarAtItsStartAndEnablesWrite) {
    putGame();
    Script script = scriptFor({click(Control::读入按钮)});
    bool writeEnabledDuringWarning = true;
    script.onMessage = [&](const Message&) { writeEnabledDuringWarning = scripted::current().enabled.at(Control::写出按钮); };
    const Record r = run(script);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].text.find("系统生成代码需要30秒时间"), std::string::npos) << r.messages[0];
    EXPECT_FALSE(writeEnabledDuringWarning);
    EXPECT_EQ(r.progressPositions, std::vector<int>{0}) << "the bar is set once, to its start";
    EXPECT_TRUE(r.enabled.at(Control::写出按钮));
}

// Every entry without a table is refused when picked; they are these two.
TEST_F(Guide, The1024x600And1280x1024EntriesHaveNoBuildAndArePickedInVain) {
    putGame();
    std::vector<std::string> withoutBuild;
    for (ResolutionItem item = promptItem + 1; item < resolutionItemCount; ++item) {
        if (!patchTableFor(item).empty()) continue;
        withoutBuild.emplace_back(listText(item));
        const Record r = run(scriptFor({pick(item)}));
        EXPECT_EQ(r.messages.size(), 1u) << listText(item);
        EXPECT_EQ(r.selection, promptItem) << listText(item);
    }
    EXPECT_EQ(withoutBuild, (std::vector<std::string>{"1024×600", "1280×1024"}));
}

TEST_F(Guide, OnA1280x1024ScreenReadAndWriteSaveC3ExeUnchanged) {
    putGame();
    Script script = scriptFor({click(Control::读入按钮), click(Control::写出按钮)}, {1280, 1024, 32, 60});
    script.saveAnswers = {folder.file("1280X1024.exe")};
    const Record r = run(script);
    ASSERT_EQ(r.saveDialogs.size(), 1u);
    EXPECT_EQ(r.saveDialogs[0].initialName, "1280X1024.exe");
    EXPECT_EQ(r.messages.size(), 1u) << "the warning only: no refusal at start, none at the Read";
    EXPECT_EQ(fixtures::readFile(folder.file("1280X1024.exe")), standInGame());
}

}  // namespace
}  // namespace c3ws::testing_walk
