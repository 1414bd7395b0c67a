// Every text the window shows in a message box, and the tables that turn a file
// error or an engine result into one: text, title and icon. Each table has a row
// for every value of its enum, so no result is dropped. The first group are the
// program's long-standing messages and stand exactly as players know them; the
// refusals of list entries stand in their rows (patch/resolution_entries.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "patch/build_image.h"
#include "platform/services.h"

namespace c3ws::app {

namespace text {

inline constexpr std::string_view notInGameFolder = "请将软件放到游戏根目录下运行";
inline constexpr std::string_view notInGameFolderTitle = "文件位置错误";

inline constexpr std::string_view choosePromptFirst = "请选择正确的分辨率再进行读取操作，谢谢";
inline constexpr std::string_view pleaseWait = "系统生成代码需要30秒时间。确定后请稍等，并不是死机";
inline constexpr std::string_view pleaseWaitTitle = "稍等一下";

inline constexpr std::string_view saveFilter = "程序文件（*.exe）|*.exe";

}  // namespace text

// One message box as the window shows it.
struct Notice {
    std::string text;
    std::optional<std::string_view> title;  // none: the default "信息："
    ui::MessageStyle style = ui::MessageStyle::plain;
};

void show(const Notice& notice);

// The Read: c3.exe could not be read, or is empty.
Notice readFailed(sys::FileError error, const std::optional<sys::RefusedLink>& link = std::nullopt);
Notice emptyGameFile();

// What the engine's answer means to the user; nothing for a finished build and
// for a build stopped because the window has gone, where nothing may be shown.
std::optional<Notice> buildNotice(const BuiltImage& built, std::size_t fileSize, ResolutionItem item);

// The Write: the build could not be written to path (the target is as it was),
// or there was no image to write.
Notice writeFailed(const sys::WriteResult& result, std::string_view path);
Notice nothingToWrite();

}  // namespace c3ws::app
