/*
 * Turns file errors, refused links and build results into Notice values of text, title and style,
 * and shows them through the toolkit's message box. Read failures take the reading text of a cause
 * and end with the nothing-built line. Write failures take the writing text and say what became of
 * the target and of any temporary file. Where a refused link is known, words naming it stand
 * instead of the table's row. The anonymous helpers build the text; outside callers use only the
 * Notice makers and show.
 */
#include "app/messages.h"

namespace c3ws::app {
namespace {

using sys::FileError;

constexpr std::string_view readFailedTitle = "读入失败";
constexpr std::string_view writeFailedTitle = "写出失败";

constexpr std::string_view nothingBuilt = "没有生成任何内容。";

// Both texts for one error, since the same error reads differently when it met c3.exe and when it
// met the save target.
struct Causes {
    std::string_view reading;  // c3.exe could not be read
    std::string_view writing;  // the build could not be written
};

// The fallback for errors with no text of their own, and the half of those rows that gives only
// one side its own text.
constexpr Causes unknownCauses{"无法读取 c3.exe。", "写入文件时出错。"};

// One row per file error: what it means for c3.exe, and for the chosen target.
Causes causesOf(FileError error) {
    // none and other fall out of the switch to unknownCauses, as does any value outside the
    // enumerators.
    switch (error) {
        case FileError::none: break;
        case FileError::notFound: return {"游戏根目录下找不到 c3.exe。", "目标文件夹不存在。"};
        case FileError::isFolder: return {"c3.exe 是一个文件夹，不是游戏程序。", "这个名字是一个文件夹。"};
        case FileError::accessDenied:
            return {"没有读取 c3.exe 的权限。",
                    "没有写入权限：这个文件夹受保护（例如 Program Files）。"
                    "请换一个文件夹，或以管理员身份运行。"};
        case FileError::inUse:
            return {"c3.exe 正被其他程序占用，请先退出游戏。",
                    "文件正被其他程序使用（游戏可能正在运行），请先退出游戏。"};
        case FileError::diskFull: return {unknownCauses.reading, "磁盘空间不足。"};
        case FileError::tooLarge: {
            // Causes holds views, so the composed text lives in a function-local static that is
            // built once, on first use, with the size limit in it; the returned view stays valid
            // for the whole run.
            static const std::string tooLarge =
                "c3.exe 太大（上限 " + std::to_string(sys::largestFileSizeMiB) + " MiB），或内存不足。";
            return {tooLarge, "文件太大，或内存不足。"};
        }
        case FileError::isPipe:
            return {"c3.exe 是一个命名管道（FIFO），不是游戏程序。", "这个名字是一个命名管道（FIFO），不是普通文件。"};
        case FileError::isDevice: return {"c3.exe 是一个设备，不是游戏程序。", "这个名字是一个设备，不是普通文件。"};
        case FileError::isSocket: return {"c3.exe 是一个套接字，不是游戏程序。", "这个名字是一个套接字，不是普通文件。"};
        case FileError::exists: return {unknownCauses.reading, "文件已存在。"};
        case FileError::nameTooLong: return {"c3.exe 的路径太长。", "文件名或路径太长。"};
        case FileError::linkLoop:
            return {"c3.exe 的路径中符号链接太多（可能成环）。", "路径中符号链接太多（可能成环）。"};
        case FileError::readOnlyDrive: return {unknownCauses.reading, "这个磁盘是只读的。"};
        case FileError::quotaExceeded: return {unknownCauses.reading, "磁盘配额已用完。"};
        case FileError::mountPoint: return {unknownCauses.reading, "目标是另一个文件系统的挂载点，无法在原处替换。"};
        case FileError::tooManyLinks: return {unknownCauses.reading, "链接数已达文件系统的上限。"};
        case FileError::unsafeLink:
            return {"c3.exe 的路径中有属于其他用户的链接，为安全起见不跟随。",
                    "路径中有属于其他用户的链接，为安全起见不跟随。"};
        case FileError::targetChanged:
            return {unknownCauses.reading, "检查之后，目标文件或它所在的文件夹被换成了别的，没有替换任何文件。"};
        case FileError::readOnlyFile:
            return {unknownCauses.reading, "这个文件是只读的：要替换它，请先去掉它的只读属性。"};
        case FileError::protectedFile:
            return {unknownCauses.reading, "没有替换这个文件的权限（文件本身的权限不允许）。请换一个文件名保存。"};
        case FileError::runningProgram:
            return {unknownCauses.reading, "这个文件正作为程序运行（游戏可能正从它运行），请先退出游戏。"};
        case FileError::othersFile:
            return {unknownCauses.reading, "这个文件属于其他用户，且位于多人共享的文件夹中，为安全起见不替换。"};
        case FileError::folderLocked:
            return {unknownCauses.reading, "这个文件夹被设为只可追加或不可更改，无法在其中保存文件。"};
        case FileError::temporaryGone:
            return {unknownCauses.reading, "写出用的临时文件被其他程序删除了。"};
        case FileError::inputChanged: return {"c3.exe 在读取期间被改动了。", unknownCauses.writing};
        case FileError::deletedFile:
            return {"c3.exe 的路径中的链接所代表的文件已被删除。", "路径中的链接所代表的文件已被删除。"};
        case FileError::linkElsewhere:
            return {"c3.exe 的路径中 /proc 的链接所指的不是它所代表的文件。",
                    "路径中 /proc 的链接所指的不是它所代表的文件。"};
        case FileError::namesStream:
            return {unknownCauses.reading, "文件名中驱动器号之后的冒号指的是文件的数据流，不是文件。"};
        case FileError::folderMoved:
            return {"c3.exe 所在的文件夹在读取期间被移动、改名或删除了。",
                    "目标所在的文件夹在保存期间被移动、改名或删除了，没有替换任何文件。"};
        case FileError::unfollowableLink:
            return {"c3.exe 的路径中有本软件不跟随的一种链接。", "路径中有本软件不跟随的一种链接。"};
        case FileError::notOnDisk:
            return {"c3.exe 是内核提供的文件，不是磁盘上的文件。", "这个名字是内核提供的文件，不是磁盘上的文件。"};
        case FileError::systemFolder:
            return {unknownCauses.reading, "这是系统自己的文件夹，不在其中保存文件。请换一个文件夹。"};
        case FileError::other: break;
    }
    return unknownCauses;
}

// Read and write errors differ only in their title; both use the error icon.
Notice readError(std::string text) {
    return {std::move(text), readFailedTitle, ui::MessageStyle::error};
}

Notice writeError(std::string text) {
    return {std::move(text), writeFailedTitle, ui::MessageStyle::error};
}

}  // namespace

void show(const Notice& notice) { ui::showMessage(notice.text, notice.title, notice.style); }

namespace {

// The words for a link that was not followed, naming it; nothing where the
// error names no link.
std::optional<std::string> linkCause(FileError error, const std::optional<sys::RefusedLink>& link) {
    // Without a link the caller keeps the table's row.
    if (!link) return std::nullopt;
    const std::string named = "链接 " + link->path + " 指向 " + link->pointsTo;
    // An empty name adds nothing, and a name x becomes （x）, so no empty brackets appear.
    const auto inBrackets = [](const std::string& who) { return who.empty() ? who : "（" + who + "）"; };
    switch (error) {
        case FileError::unsafeLink:
        case FileError::unfollowableLink:
            // One row per reason.
            switch (link->why) {
                // othersLink, the plain case, leaves the inner switch and takes the owner wording
                // that follows it.
                case sys::LinkRefusal::othersLink: break;
                case sys::LinkRefusal::othersMayChange:
                    return named + "，其他用户" + inBrackets(link->changedBy) + "可以改动它所指向的地方，为安全起见不跟随。";
                case sys::LinkRefusal::unreadable: return named + "，无法读出它的所有者或权限，为安全起见不跟随。";
                case sys::LinkRefusal::onShare: return named + "，它位于网络共享上，通向哪里由服务器决定，不跟随。";
                case sys::LinkRefusal::unmappedOwner:
                    return named + "，它的所有者在这个用户命名空间中没有映射，为安全起见不跟随。";
                case sys::LinkRefusal::unknownKind:
                    return named + "，这是本软件不跟随的一种链接（如 WSL 链接或应用执行别名）。";
                case sys::LinkRefusal::outsideDrives: return named + "，它通向所有驱动器之外，不跟随。";
            }
            return named + "，它属于其他用户" + inBrackets(link->owner) + "，为安全起见不跟随。";
        case FileError::deletedFile: return named + "，它所代表的文件已被删除。";
        case FileError::linkElsewhere: return named + "，但它所代表的不是这个文件（可能在另一个挂载命名空间中）。";
        // Other errors ignore the link, even when one is given, so the row is used.
        default: return std::nullopt;
    }
}

}  // namespace

Notice readFailed(FileError error, const std::optional<sys::RefusedLink>& link) {
    // A link's words, when there are any, stand instead of the row's reading text; either way the
    // message ends with a blank line and the nothing-built sentence.
    const std::string cause = linkCause(error, link).value_or(std::string(causesOf(error).reading));
    return readError(cause + "\r\n\r\n" + std::string(nothingBuilt));
}

Notice emptyGameFile() {
    return readError("c3.exe 是空文件，无法生成宽屏版。\r\n\r\n请确认游戏已正确安装。");
}

std::optional<Notice> buildNotice(const BuiltImage& built, std::size_t fileSize, ResolutionItem item) {
    switch (built.result) {
        case TableResult::applied: return std::nullopt;
        case TableResult::fileTooShort:
            // The text gives both sizes: a 1000-byte file with a table that needs 2000 bytes says
            // the file is only 1000 bytes and the patch needs at least 2000.
            return readError("c3.exe 只有 " + std::to_string(fileSize) + " 字节，" +
                             std::string(listText(item)) + " 的补丁需要至少 " +
                             std::to_string(built.requiredSize) +
                             " 字节。\r\n\r\n这不是本软件支持的 c3.exe 版本，" +
                             std::string(nothingBuilt));
        case TableResult::otherBuild:
            return readError("c3.exe 已经是 " + std::string(listText(built.existingBuild)) +
                             " 的宽屏版。在它上面生成 " + std::string(listText(item)) +
                             " 的宽屏版，两种分辨率的补丁会混在一起，哪一种都不能正常使用。"
                             "\r\n\r\n请用原版的 c3.exe 生成新的宽屏版。" +
                             std::string(nothingBuilt));
        case TableResult::cancelled: return std::nullopt;
    }
    // Reached only for a value outside the enumerators, and then nothing is shown.
    return std::nullopt;
}

Notice writeFailed(const sys::WriteResult& result, std::string_view path) {
    // As for reading, a link's words come before the row, here its writing text.
    std::string cause = linkCause(result.error, result.link).value_or(std::string(causesOf(result.error).writing));
    // othersFile has no link wording, so with a known owner the whole cause is rewritten to name
    // that owner; with no owner the row's text stays.
    if (result.error == FileError::othersFile && !result.owner.empty()) {
        cause = "这个文件属于其他用户（" + result.owner + "），且位于多人共享的文件夹中，为安全起见不替换。";
    }
    std::string outcome = "目标文件保持原样。";
    // A temporary file that could not be deleted is named so the user can remove it; with an empty
    // name nothing is added.
    if (!result.leftBehind.empty()) outcome += "临时文件 " + result.leftBehind + " 未能删除，请手动删除它。";
    // The path comes first, then the cause and then the outcome, each after a blank line.
    return writeError("无法写出 " + std::string(path) + "\r\n\r\n" + cause + "\r\n\r\n" + outcome);
}

Notice nothingToWrite() { return writeError("还没有读入 c3.exe，没有可写出的内容。"); }

}  // namespace c3ws::app
