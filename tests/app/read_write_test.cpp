/*
 * Drives the Read and Write commands through scripted runs in a temporary game folder, then checks
 * the Record each run leaves: messages, file contents, control states, save dialogs, and the files
 * read and written. Each test builds a Script from clicks, picks and events timed by event turn,
 * runs it, and compares what was written with fixtures::expectedBuild for the same entry. The
 * ReadWrite fixture adds two helpers. selecting() reaches an entry either by a pick or, for an
 * entry the guard refuses, by a display mode that preselects it. readThenWrite() puts the game
 * file, reads, writes, and answers the one save dialog. Failures come from failRead, failWrite and
 * refusedLink, or, in the tests run as root, from real links and owners on disk.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "patch/resolution_item.h"
#include "tests/app/walk.h"

namespace c3ws::testing_walk {
namespace {

using scripted::click;
using scripted::pick;

// Text of the information message that each accepted Read shows first, titled "稍等一下". Tests match
// it to tell that message apart from later ones.
const std::string pleaseWait = "系统生成代码需要30秒时间。确定后请稍等，并不是死机";

// Fixture over GameFolder. Its helpers only assemble Scripts; each test still calls run() itself.
class ReadWrite : public GameFolder {
protected:
    // A user who selects the item, then does the rest. A refused entry such as
    // 1280×1024 can't be picked; only a screen of its size selects it.
    static bool onlyAScreenSelects(int item) { return entryOf(item)->refusal.has_value(); }
    // The returned script has the entry selected before the first action in then. A pick is
    // prepended so it runs before the clicks. A refused entry instead gets a start-up display mode
    // of its own width and height, because a pick of it would be answered with a refusal and reset
    // to the prompt.
    Script selecting(int item, std::vector<scripted::Action> then) {
        const ResolutionEntry& entry = *entryOf(item);
        if (onlyAScreenSelects(item)) return scriptFor(std::move(then), {entry.width, entry.height, 32, 60});
        then.insert(then.begin(), pick(item));
        return scriptFor(std::move(then));
    }

    // Read, then Write to out in the game folder.
    Script readThenWrite(int item, const std::string& out) {
        // The game file must exist before the script runs. Without it the start-up refusal ends
        // the program before any click.
        putGame();
        Script script = selecting(item, {click(Control::读入按钮), click(Control::写出按钮)});
        // Only one answer is given, so a second Write in the same script would find no answer.
        script.saveAnswers = {folder.file(out)};
        return script;
    }
};

// A 1024×768 screen preselects the prompt entry, so Read ends the program with exit code 0 and the
// clean-up run, instead of reading c3.exe.
TEST_F(ReadWrite, PromptSelectedEndsTheProgramWithoutReading) {
    putGame();
    const Record r = run(scriptFor({click(Control::读入按钮)}, {1024, 768, 32, 60}));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], (Message{"请选择正确的分辨率再进行读取操作，谢谢", "信息：", ui::MessageStyle::plain}));
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.cleanupRan);
    EXPECT_TRUE(r.filesRead.empty());
}

// Covers every entry after the prompt. Item 5 is reached through a 1280×1024 screen; refused
// entries that no screen selects are skipped.
TEST_F(ReadWrite, EveryEntryBuildsExactlyItsTable) {
    for (ResolutionItem item = promptItem + 1; item < resolutionItemCount; ++item) {
        // An entry that is refused and that no screen selects can't be read for.
        if (onlyAScreenSelects(item) && entryOf(item)->preselect == ScreenRule::never) continue;
        SCOPED_TRACE(testing::Message() << "item " << item);
        const Record r = run(readThenWrite(item, "out.exe"));
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], (Message{pleaseWait, "稍等一下", ui::MessageStyle::information}));
        // The image text must be 3n−1 characters for an n-byte game. For example, a 1000-byte game
        // gives 2999.
        EXPECT_EQ(r.editText.size(), 3 * standInGame().size() - 1);
        EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), fixtures::expectedBuild(standInGame(), item));
        // During a successful build the progress bar is only ever set to 0.
        EXPECT_EQ(r.progressPositions, std::vector<int>{0});
        // After the build, Read, Write and the edit box are all enabled again.
        for (const Control c : {Control::读入按钮, Control::写出按钮, Control::编辑框1}) {
            EXPECT_TRUE(r.enabled.at(c));
        }
    }
}

TEST_F(ReadWrite, NothingIsDisabledBeforeTheWarningIsDismissed) {
    Script script = readThenWrite(10, "out.exe");
    bool readEnabledDuringWarning = false;
    // Records whether Read was enabled at the moment the wait message opened. The commands may
    // only be disabled once it is dismissed.
    script.onMessage = [&](const scripted::Message& m) {
        if (m.text == pleaseWait) readEnabledDuringWarning = scripted::current().enabled.at(Control::读入按钮);
    };
    run(script);
    EXPECT_TRUE(readEnabledDuringWarning);
}

TEST_F(ReadWrite, DuringTheBuildTheCommandsAreDisabledAndTheImageEmpty) {
    Script script = readThenWrite(7, "out.exe");
    std::map<Control, bool> enabled;
    // Starts at 99 rather than 0, so the check below fails if the inspection at turn 1000 never
    // ran.
    std::size_t textLength = 99;
    script.duringEvents = {{1000, scripted::inspect([&] {
                                enabled = scripted::current().enabled;
                                textLength = scripted::current().editText.size();
                            })}};
    run(script);
    EXPECT_FALSE(enabled.at(Control::读入按钮));
    EXPECT_FALSE(enabled.at(Control::写出按钮));
    EXPECT_FALSE(enabled.at(Control::编辑框1));
    // The drop-down stays usable during the build. A pick during a read therefore still reaches
    // the guard (see APickDuringTheRead…).
    EXPECT_TRUE(enabled.at(Control::分辨率选择));
    EXPECT_EQ(textLength, 0u);
}

TEST_F(ReadWrite, DefaultNamesFollowTheSelectionAtTheTimeOfWriting) {
    putGame();
    // Takes every entry, the prompt included. No save answer is given, so each dialog is only
    // inspected, not completed.
    for (int item = 0; item < resolutionItemCount; ++item) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        // Read with 1920×1080, then select the entry whose name is wanted, then Write.
        const bool byScreen = onlyAScreenSelects(item) && entryOf(item)->preselect != ScreenRule::never;
        Script script = byScreen ? selecting(item, {click(Control::读入按钮), click(Control::写出按钮)})
                                : scriptFor({click(Control::读入按钮), pick(item),
                                             click(Control::写出按钮)});
        const Record r = run(script);
        ASSERT_EQ(r.saveDialogs.size(), 1u);
        // After the guard has refused a pick the prompt is selected again.
        const int selected = onlyAScreenSelects(item) && !byScreen ? promptItem : item;
        EXPECT_EQ(r.saveDialogs[0].initialName, defaultFileName(selected));
        EXPECT_EQ(r.saveDialogs[0].initialFolder, folder.path());
        EXPECT_EQ(r.saveDialogs[0].filter, "程序文件（*.exe）|*.exe");
    }
    // Pins the exact names, including the lower-case x of 1440x900 and the upper-case X of
    // 1366X768 and 1280X1024. Both 0 and 1 map to the same default name.
    EXPECT_EQ(defaultFileName(7), "1440x900.exe");
    EXPECT_EQ(defaultFileName(6), "1366X768.exe");
    EXPECT_EQ(defaultFileName(5), "1280X1024.exe");
    EXPECT_EQ(defaultFileName(1), "C3宽屏启动.exe");
    EXPECT_EQ(defaultFileName(0), "C3宽屏启动.exe");
}

TEST_F(ReadWrite, TheImageWrittenIsThatOfTheLastReadWhateverIsSelectedLater) {
    putGame();
    // Reads with 8, then picks 3 before two Writes. Both files must be the build for 8, so the
    // selection at write time does not change the image.
    Script script = scriptFor({pick(8), click(Control::读入按钮), pick(3), click(Control::写出按钮),
                               click(Control::写出按钮)});
    script.saveAnswers = {folder.file("a.exe"), folder.file("b")};
    const Record r = run(script);
    const Bytes expected = fixtures::expectedBuild(standInGame(), 8);
    EXPECT_EQ(fixtures::readFile(folder.file("a.exe")), expected);
    EXPECT_EQ(fixtures::readFile(folder.file("b")), expected);  // no extension added
    EXPECT_EQ(r.filesWritten.size(), 2u);
}

TEST_F(ReadWrite, ReplacingTheGamesOwnExecutable) {
    // The save answer is the game's own c3.exe. It is replaced by the build, and the single
    // message shows that no failure was reported.
    const Record r = run(readThenWrite(10, "c3.exe"));
    EXPECT_EQ(fixtures::readFile(gameFile()), fixtures::expectedBuild(standInGame(), 10));
    EXPECT_TRUE(r.messages.size() == 1u);
}

// A name that was free when the user chose it and is taken by the time of the
// write (another program made the file meanwhile) is not replaced: the dialog
// confirmed no such file. One that was taken and confirmed is.
TEST_F(ReadWrite, OnlyTheFileTheDialogConfirmedIsReplaced) {
    // Runs both orders. In the first, the file appears only after the dialog. In the second, it
    // exists before, so the dialog's overwrite confirmation covers it.
    for (const bool takenBefore : {false, true}) {
        SCOPED_TRACE(takenBefore ? "taken when chosen: confirmed" : "taken after the dialog");
        const Bytes planted = fixtures::pseudoRandomBytes(64, 7);
        Script script = readThenWrite(10, "out.exe");
        // Planted before run(), so the save dialog sees an existing file.
        if (takenBefore) fixtures::writeFile(folder.file("out.exe"), planted);
        // Runs after the dialog returns and before the write. The name the dialog reported as free
        // is now taken.
        script.afterSaveDialog = [&](const std::string& path) {
            if (!takenBefore) fixtures::writeFile(path, planted);
        };
        const Record r = run(script);
        if (takenBefore) {
            EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), fixtures::expectedBuild(standInGame(), 10));
            continue;
        }
        // The planted bytes survive. Two messages follow: the wait message, then a write failure
        // that names the existing file. filesWritten stays empty.
        EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), planted);
        ASSERT_EQ(r.messages.size(), 2u);
        EXPECT_EQ(r.messages[1].title, "写出失败");
        EXPECT_NE(r.messages[1].text.find("文件已存在"), std::string::npos) << r.messages[1].text;
        EXPECT_TRUE(r.filesWritten.empty());
    }
}

TEST_F(ReadWrite, CancelledDialogWritesNothingAndReenablesTheCommands) {
    putGame();
    // No save answer is given, so the dialog ends without a path.
    const Record r = run(scriptFor({click(Control::读入按钮), click(Control::写出按钮)}));
    EXPECT_EQ(r.saveDialogs.size(), 1u);
    EXPECT_TRUE(r.filesWritten.empty());
    EXPECT_TRUE(r.enabled.at(Control::读入按钮));
    EXPECT_TRUE(r.enabled.at(Control::写出按钮));
    // The game folder still holds only c3.exe, so the cancelled write left no file behind, not
    // even a partial one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(ReadWrite, ASecondReadReplacesTheFirstImage) {
    putGame();
    // The image read for 2 is replaced by the one read for 10 before any Write.
    Script script = scriptFor({pick(2), click(Control::读入按钮), pick(10), click(Control::读入按钮),
                               click(Control::写出按钮)});
    script.saveAnswers = {folder.file("out.exe")};
    run(script);
    EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), fixtures::expectedBuild(standInGame(), 10));
}

// A save into another folder moves the working directory there; the next Read
// still takes the game's c3.exe, not a file of that name in the other folder.
TEST_F(ReadWrite, ReadAfterAWriteElsewhereStillReadsTheRunDirectory) {
    putGame();
    fixtures::TemporaryFolder elsewhere;
    // A decoy of the same size with other bytes. If the second Read took it, second.exe would
    // differ from the build for 7.
    fixtures::writeFile(elsewhere.file("c3.exe"), fixtures::pseudoRandomBytes(standInGame().size(), 99));
    Script script = scriptFor({click(Control::读入按钮), click(Control::写出按钮), pick(7),
                               click(Control::读入按钮), click(Control::写出按钮)});
    script.saveAnswers = {elsewhere.file("first.exe"), folder.file("second.exe")};
    const Record r = run(script);
    // Both reads must take the same full path of the game file.
    EXPECT_EQ(r.filesRead, (std::vector<std::string>{gameFile(), gameFile()}));
    EXPECT_EQ(fixtures::readFile(folder.file("second.exe")), fixtures::expectedBuild(standInGame(), 7));
}

// c3.exe that cannot carry a build: the user is told why, no image is kept and
// 写出 stays disabled, so nothing empty or half-patched can be written.
TEST_F(ReadWrite, AGameFileThatCannotBeBuiltIsRefusedWithAMessage) {
    // A failing read comes either from an injected sys::FileError on a 1000-byte file or from a
    // file that is empty or too small for the chosen entry.
    struct Case {
        const char* name;
        std::size_t size;
        std::optional<sys::FileError> failRead;
        int item;
        const char* says;
    };
    // The entry-10 case expects the message to state 675269 bytes and a need of 675270. The test
    // therefore also pins requiredFileSize(10) at 675270.
    const std::size_t need10 = requiredFileSize(10);
    const Case cases[] = {
        {"unreadable", 1000, sys::FileError::accessDenied, 10, "没有读取 c3.exe 的权限"},
        {"in use", 1000, sys::FileError::inUse, 10, "正被其他程序占用"},
        {"changed while it was read", 1000, sys::FileError::inputChanged, 10, "c3.exe 在读取期间被改动了"},
        {"another user's link on the way", 1000, sys::FileError::unsafeLink, 10, "属于其他用户的链接"},
        {"empty, with a table", 0, std::nullopt, 10, "c3.exe 是空文件"},
        {"empty, without a table", 0, std::nullopt, 5, "c3.exe 是空文件"},
        {"one byte short", need10 - 1, std::nullopt, 10,
         "只有 675269 字节，1920×1080 的补丁需要至少 675270 字节"},
        {"far too short for 1366×768", 4096, std::nullopt, 6, "1366×768 的补丁需要至少 637797 字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces c3.exe with pseudo-random bytes of the case's size.
        putGame(fixtures::pseudoRandomBytes(c.size));
        Script script = selecting(c.item, {click(Control::读入按钮), click(Control::写出按钮)});
        script.failRead = c.failRead;
        const Record r = run(script);
        // The wait message comes first; the refusal follows as the second message.
        ASSERT_EQ(r.messages.size(), 2u);
        expectErrorSaying(r.messages[1], "读入失败", c.says);
        EXPECT_EQ(r.editText, "");
        EXPECT_FALSE(r.enabled.at(Control::写出按钮));
        EXPECT_TRUE(r.enabled.at(Control::读入按钮));
        EXPECT_TRUE(r.saveDialogs.empty());
        // Write is disabled after the refusal, so the one Write click in the script counts as
        // ignored, and no dialog opens.
        EXPECT_EQ(r.clicksIgnored, 1);
    }
}

// A c3.exe that is already a widescreen build may only be built again where the
// new table writes over every byte of the old one; otherwise the two would mix.
TEST_F(ReadWrite, AGameFileThatIsAnotherBuildIsRefusedWhereTheBuildsWouldMix) {
    // builtFor is the entry whose build is put in place of c3.exe; item is the entry the new Read
    // is for.
    struct Case {
        int builtFor;
        int item;
        bool refused;
    };
    // A build for 10 read for 6, or for 6 read for 10, is refused. A build for 7 read for 10, or
    // for 10 read again for 10, is accepted. The result of an accepted case must equal a build
    // from the plain game.
    static constexpr Case cases[] = {{10, 6, true}, {6, 10, true}, {7, 10, false}, {10, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a build of " << c.builtFor << " read for " << c.item);
        putGame(fixtures::expectedBuild(standInGame(), c.builtFor));
        Script script = selecting(c.item, {click(Control::读入按钮), click(Control::写出按钮)});
        script.saveAnswers = {folder.file("out.exe")};
        const Record r = run(script);
        if (!c.refused) {
            ASSERT_EQ(r.messages.size(), 1u);
            EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), fixtures::expectedBuild(standInGame(), c.item));
            continue;
        }
        ASSERT_EQ(r.messages.size(), 2u);
        // The refusal must name both entries, the existing build and the requested one, plus the
        // advice to start again from the plain c3.exe.
        const std::string already = "c3.exe 已经是 " + std::string(listText(c.builtFor)) + " 的宽屏版";
        expectErrorSaying(r.messages[1], "读入失败", already);
        expectErrorSaying(r.messages[1], "读入失败", "生成 " + std::string(listText(c.item)) + " 的宽屏版");
        expectErrorSaying(r.messages[1], "读入失败", "请用原版的 c3.exe 生成新的宽屏版");
        EXPECT_EQ(r.editText, "");
        EXPECT_FALSE(r.enabled.at(Control::写出按钮));
        EXPECT_TRUE(r.saveDialogs.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.exe")));
    }
}

TEST_F(ReadWrite, AFailedReadDropsTheImageOfTheReadBefore) {
    putGame();
    // The inspection runs between the two Reads. It overwrites c3.exe with 10 random bytes so the
    // second Read fails.
    Script script = scriptFor({click(Control::读入按钮), scripted::inspect([this] {
                                   fixtures::writeFile(gameFile(), fixtures::pseudoRandomBytes(10));
                               }),
                               click(Control::读入按钮), click(Control::写出按钮)});
    const Record r = run(script);
    // The failed second Read also drops the first image. The text is empty, Write is disabled, and
    // the final Write click is ignored.
    EXPECT_EQ(r.editText, "");
    EXPECT_FALSE(r.enabled.at(Control::写出按钮));
    EXPECT_EQ(r.clicksIgnored, 1);
}

TEST_F(ReadWrite, AFailedWriteSaysWhyAndLeavesTheTargetAsItWas) {
    // Each case injects one write error and names a phrase that the failure message must contain.
    struct Case {
        const char* name;
        sys::FileError error;
        const char* says;
    };
    static constexpr Case cases[] = {
        {"protected folder", sys::FileError::accessDenied, "没有写入权限"},
        {"game running", sys::FileError::inUse, "游戏可能正在运行"},
        {"disk full", sys::FileError::diskFull, "磁盘空间不足"},
        {"quota used up", sys::FileError::quotaExceeded, "磁盘配额已用完"},
        {"read-only drive", sys::FileError::readOnlyDrive, "这个磁盘是只读的"},
        {"name too long", sys::FileError::nameTooLong, "文件名或路径太长"},
        {"loop of links", sys::FileError::linkLoop, "符号链接太多"},
        {"mount point", sys::FileError::mountPoint, "挂载点"},
        {"too many links", sys::FileError::tooManyLinks, "链接数已达文件系统的上限"},
        {"another user's link", sys::FileError::unsafeLink, "属于其他用户的链接"},
        {"swapped meanwhile", sys::FileError::targetChanged, "被换成了别的"},
        {"read-only file", sys::FileError::readOnlyFile, "去掉它的只读属性"},
        {"the file's own rights", sys::FileError::protectedFile, "文件本身的权限不允许"},
        {"the game running from it", sys::FileError::runningProgram, "游戏可能正从它运行"},
        {"another user's file in /tmp", sys::FileError::othersFile, "属于其他用户"},
        {"append-only folder", sys::FileError::folderLocked, "只可追加或不可更改"},
        {"temporary file removed", sys::FileError::temporaryGone, "临时文件被其他程序删除了"},
        {"a stream's name", sys::FileError::namesStream, "数据流"},
        {"the folder moved meanwhile", sys::FileError::folderMoved, "被移动、改名或删除了"},
        {"a link of a kind not followed", sys::FileError::unfollowableLink, "不跟随的一种链接"},
        {"a folder of the system's own", sys::FileError::systemFolder, "系统自己的文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is built first. old.exe is planted after putGame, so the dialog sees an
        // existing file and the write is a replacement.
        Script script = readThenWrite(10, "old.exe");
        fixtures::writeFile(folder.file("old.exe"), {1, 2, 3});
        script.failWrite = c.error;
        const Record r = run(script);
        ASSERT_EQ(r.messages.size(), 2u);
        expectErrorSaying(r.messages[1], "写出失败", c.says);
        // Running as administrator helps with a protected folder only: a
        // read-only file, a running game or another user's file stays refused.
        if (c.error != sys::FileError::accessDenied) {
            EXPECT_EQ(r.messages[1].text.find("管理员"), std::string::npos) << r.messages[1].text;
        }
        // The message must contain the full path of the target.
        EXPECT_NE(r.messages[1].text.find(folder.file("old.exe")), std::string::npos);
        // The planted three bytes are unchanged after every failure, so no partial build reaches
        // the target.
        EXPECT_EQ(fixtures::readFile(folder.file("old.exe")), (Bytes{1, 2, 3}));
        // Write stays enabled after a failed write, so the same image can be written again.
        EXPECT_TRUE(r.enabled.at(Control::写出按钮));
    }
}

// A link not followed is named with where it points, and why, for each reason.
TEST_F(ReadWrite, ALinkNotFollowedIsNamedWithItsReason) {
    // why is the reason given for not following the link. error is the write failure it is
    // reported with: unsafeLink or unfollowableLink.
    struct Case {
        sys::LinkRefusal why;
        sys::FileError error;
        const char* says;
    };
    static constexpr Case cases[] = {
        {sys::LinkRefusal::othersLink, sys::FileError::unsafeLink, "它属于其他用户（PC\\owner）"},
        {sys::LinkRefusal::othersMayChange, sys::FileError::unsafeLink, "其他用户（BUILTIN\\Users）可以改动它所指向的地方"},
        {sys::LinkRefusal::unreadable, sys::FileError::unsafeLink, "无法读出它的所有者或权限"},
        {sys::LinkRefusal::onShare, sys::FileError::unsafeLink, "它位于网络共享上"},
        {sys::LinkRefusal::unmappedOwner, sys::FileError::unsafeLink, "没有映射"},
        {sys::LinkRefusal::unknownKind, sys::FileError::unfollowableLink, "本软件不跟随的一种链接"},
        {sys::LinkRefusal::outsideDrives, sys::FileError::unfollowableLink, "通向所有驱动器之外"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Script script = readThenWrite(10, "out.exe");
        script.failWrite = c.error;
        // Fields in order: link path, where it points, owner, reason, and the group named in the
        // othersMayChange case. The owner and the group must appear in the message text of their
        // cases.
        script.refusedLink = sys::RefusedLink{"C:\\Games\\c3", "D:\\real", "PC\\owner", c.why, "BUILTIN\\Users"};
        const Record r = run(script);
        ASSERT_EQ(r.messages.size(), 2u);
        expectErrorSaying(r.messages[1], "写出失败", c.says);
        // Every reason also names the link and its target in the same phrase.
        EXPECT_NE(r.messages[1].text.find("链接 C:\\Games\\c3 指向 D:\\real"), std::string::npos) << r.messages[1].text;
    }
}

// Another user's link in a shared folder (like /tmp), chosen in the dialog:
// refused, and the message names the link and where it points.
TEST_F(ReadWrite, AnotherUsersLinkIsNamedInTheRefusal) {
    // Changing a link's owner to another uid needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user (CI runs as root)";
    // The script is built before the shared folder and the link exist. The dialog answer is only a
    // path.
    Script script = readThenWrite(10, "shared/out.exe");
    std::filesystem::create_directory(folder.file("shared"));
    ::chmod(folder.file("shared").c_str(), 01777);
    fixtures::writeFile(folder.file("config"), {1, 2, 3});
    std::filesystem::create_symlink(folder.file("config"), folder.file("shared/out.exe"));
    // lchown changes the owner of the link itself, not of config, to uid 61235. That uid must then
    // appear in the refusal.
    ASSERT_EQ(::lchown(folder.file("shared/out.exe").c_str(), 61235, 61235), 0);
    const Record r = run(script);
    ASSERT_EQ(r.messages.size(), 2u);
    expectErrorSaying(r.messages[1], "写出失败",
                      "链接 " + folder.file("shared/out.exe") + " 指向 " + folder.file("config") +
                          "，它属于其他用户（uid 61235）");
    // The file behind the link keeps its three bytes, so nothing was written through the link.
    EXPECT_EQ(fixtures::readFile(folder.file("config")), (Bytes{1, 2, 3}));
}

// c3.exe planted as another user's link (a game folder a group may write): the
// Read names the link and builds nothing from the file behind it.
TEST_F(ReadWrite, AnotherUsersLinkAsTheGameFileIsNamedInTheRefusal) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to plant a link as another user (CI runs as root)";
    // The readable copy of the game sits behind the link, readable only by its owner (0600).
    fixtures::writeFile(folder.file("secret"), standInGame());
    ::chmod(folder.file("secret").c_str(), 0600);
    std::filesystem::create_symlink(folder.file("secret"), gameFile());
    ASSERT_EQ(::lchown(gameFile().c_str(), 61235, 61235), 0);
    ::chmod(folder.path().c_str(), 02775);
    Script script = selecting(10, {click(Control::读入按钮), click(Control::写出按钮)});
    script.saveAnswers = {folder.file("out.exe")};
    const Record r = run(script);
    ASSERT_EQ(r.messages.size(), 2u);
    expectErrorSaying(r.messages[1], "读入失败",
                      "链接 " + gameFile() + " 指向 " + folder.file("secret") + "，它属于其他用户（uid 61235）");
    // The refused Read leaves no image, Write disabled, and no out.exe created.
    EXPECT_EQ(r.editText, "");
    EXPECT_FALSE(r.enabled.at(Control::写出按钮));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.exe")));
}

// A new file saved from a build is no more readable than the c3.exe it was
// built from, as cp makes a copy; the umask still applies.
TEST_F(ReadWrite, ASavedBuildIsNoMoreReadableThanTheGameFile) {
    struct Case {
        mode_t game;
        mode_t saved;
    };
    // Each case gives the game's mode and the mode the saved file must have. For example, 04755
    // gives 0755: the setuid bit is not carried over. 0600 stays 0600 under umask 022.
    for (const Case c : {Case{0600, 0600}, {0750, 0750}, {0644, 0644}, {04755, 0755}}) {
        SCOPED_TRACE(testing::Message() << std::oct << c.game);
        putGame();
        ASSERT_EQ(::chmod(gameFile().c_str(), c.game), 0);
        // Removed so that each case creates a new file rather than replacing the last one.
        std::filesystem::remove(folder.file("out.exe"));
        // The umask is fixed at 022 for the run and restored right after, so the expected modes do
        // not depend on the caller's umask.
        const mode_t previousMask = ::umask(022);
        const Record r = run(readThenWrite(10, "out.exe"));
        ::umask(previousMask);
        ASSERT_EQ(r.messages.size(), 1u);
        struct stat info {};
        ASSERT_EQ(::stat(folder.file("out.exe").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.saved);
    }
}

TEST_F(ReadWrite, AWriteOntoAFolderIsRefusedForReal) {
    Script script = readThenWrite(10, "folder.exe");
    // A folder takes the name the dialog returns.
    std::filesystem::create_directory(folder.file("folder.exe"));
    const Record r = run(script);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_NE(r.messages[1].text.find("文件夹"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("folder.exe")));
    // Only c3.exe and the folder remain, so the refused write left no other file in the game
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(ReadWrite, ClosingTheWindowDuringTheReadEndsItAtOnce) {
    // While rendering, and while writing the table's bytes.
    for (const long when : {1L, 5000L, static_cast<long>(standInGame().size()) + 100}) {
        SCOPED_TRACE(when);
        Script script = readThenWrite(9, "out.exe");
        script.duringEvents = {{when, scripted::closeWindow()}};
        const Record r = run(script);
        // The run stops at the turn of the close; no later turn is counted.
        EXPECT_EQ(r.eventTurns, when);
        // After the close, no control is touched any more, no save dialog opens and no output file
        // appears.
        EXPECT_EQ(r.controlCallsAfterClose, 0);
        EXPECT_TRUE(r.saveDialogs.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.exe")));
        EXPECT_TRUE(r.cleanupRan);
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST_F(ReadWrite, APickDuringTheReadRunsTheGuardButTheImageKeepsItsEntry) {
    struct Case {
        long when;
        int pick;
        std::size_t messages;
    };
    const long pastRender = static_cast<long>(standInGame().size()) + 10;
    // Pick 1 at turn 10 and pick 5 past rendering are refused, each adding a second message. Picks
    // 3 and 10 add none. In every case the written file is still the build for 7.
    const Case cases[] = {{10, 1, 2}, {pastRender, 5, 2}, {pastRender, 3, 1}, {20, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick " << c.pick << " at " << c.when);
        Script script = readThenWrite(7, "out.exe");
        script.duringEvents = {{c.when, pick(c.pick)}};
        const Record r = run(script);
        EXPECT_EQ(r.messages.size(), c.messages);
        EXPECT_EQ(fixtures::readFile(folder.file("out.exe")), fixtures::expectedBuild(standInGame(), 7));
    }
}

TEST_F(ReadWrite, ClicksDuringTheReadAreIgnored) {
    Script script = readThenWrite(4, "out.exe");
    // Both clicks arrive during the build, at turns 100 and 200. Each is counted as ignored, and
    // only the wait message is shown.
    script.duringEvents = {{100, click(Control::读入按钮)}, {200, click(Control::写出按钮)}};
    const Record r = run(script);
    EXPECT_EQ(r.clicksIgnored, 2);
    EXPECT_EQ(r.messages.size(), 1u);
}

}  // namespace
}  // namespace c3ws::testing_walk
