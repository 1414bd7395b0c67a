#include "app/messages.h"

namespace c3ws::app {
namespace {

using sys::FileError;

constexpr std::string_view readFailedTitle = "读入失败";
constexpr std::string_view writeFailedTitle = "写出失败";

constexpr std::string_view nothingBuilt = "没有生成任何内容。";

struct Causes {
    std::string_view reading;  // c3.exe could not be read
    std::string_view writing;  // the build could not be written
};

constexpr Causes unknownCauses{"无法读取 c3.exe。", "写入文件时出错。"};

// One row per file error: what it means for c3.exe, and for the chosen target.
Causes causesOf(FileError error) {
    switch (error) {
        case FileError::none: break;
        case FileError::notFound: return {"游戏根目录下找不到 c3.exe。", "目标文件夹不存在。"};
        case FileError::isFolder: return {"c3.exe 是一个文件夹，不是游戏程序。", "这个名字是一个文件夹。"};
        case FileError::accessDenied:
            return {"没有读取 c3.exe 的权限。",
                    "没有写入权限：这个文件夹受保护（例如 Program Files）或文件是只读的。"
                    "请换一个文件夹，或以管理员身份运行。"};
        case FileError::inUse:
            return {"c3.exe 正被其他程序占用，请先退出游戏。",
                    "文件正被其他程序使用（游戏可能正在运行），请先退出游戏。"};
        case FileError::diskFull: return {unknownCauses.reading, "磁盘空间不足。"};
        case FileError::tooLarge: {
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
            return {unknownCauses.reading, "路径中有其他用户放在共享文件夹中的符号链接，为安全起见不跟随。"};
        case FileError::targetChanged:
            return {unknownCauses.reading, "检查之后，目标文件或它所在的文件夹被换成了别的，没有替换任何文件。"};
        case FileError::other: break;
    }
    return unknownCauses;
}

Notice readError(std::string text) {
    return {std::move(text), readFailedTitle, ui::MessageStyle::error};
}

Notice writeError(std::string text) {
    return {std::move(text), writeFailedTitle, ui::MessageStyle::error};
}

}  // namespace

void show(const Notice& notice) { ui::showMessage(notice.text, notice.title, notice.style); }

Notice readFailed(FileError error) {
    return readError(std::string(causesOf(error).reading) + "\r\n\r\n" + std::string(nothingBuilt));
}

Notice emptyGameFile() {
    return readError("c3.exe 是空文件，无法生成宽屏版。\r\n\r\n请确认游戏已正确安装。");
}

std::optional<Notice> buildNotice(const BuiltImage& built, std::size_t fileSize, ResolutionItem item) {
    switch (built.result) {
        case TableResult::applied: return std::nullopt;
        case TableResult::fileTooShort:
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
    return std::nullopt;
}

Notice writeFailed(const sys::WriteResult& result, std::string_view path) {
    std::string cause(causesOf(result.error).writing);
    if (result.error == FileError::unsafeLink && result.link) {
        cause = "符号链接 " + result.link->path + " 指向 " + result.link->pointsTo +
                "，它属于其他用户，且位于人人可写的共享文件夹中，为安全起见不跟随。";
    }
    return writeError("无法写出 " + std::string(path) + "\r\n\r\n" + cause + "\r\n\r\n目标文件保持原样。");
}

Notice nothingToWrite() { return writeError("还没有读入 c3.exe，没有可写出的内容。"); }

}  // namespace c3ws::app
