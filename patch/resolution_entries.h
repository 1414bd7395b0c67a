// Data only: the resolution list, one row per entry, in list order. The row's
// place is its ResolutionItem. Adding a resolution is adding a row here (and its
// table to patch_tables.h); resolution_item.cpp checks the rows when it compiles.
#pragma once

#include <array>

#include "patch/patch_tables.h"
#include "patch/resolution_entry.h"

namespace c3ws {

inline constexpr std::string_view genericFileName = "C3宽屏启动.exe";

// The sign between the numbers of a list text is the multiplication sign, not the
// letter x. The case of the X in the file names differs between entries; players'
// shortcuts point at these exact names, so they stay as they have always been.
inline constexpr std::array resolutionEntries{
    ResolutionEntry{.listText = "请选择相应游戏分辨率大小", .fileName = genericFileName},
    ResolutionEntry{
        .listText = "1024×600", .fileName = genericFileName, .width = 1024, .height = 600,
        .refusal = Refusal{
            .message = "不是吧？你在耍我吗？这种分辨率你也有。。\r\n\r\n趁早把电脑淘汰了吧。这个分辨率我真的懒得写了！",
            .title = "你在耍我吗？",
            .replacement = "不许再选这个分辨率了"}},
    ResolutionEntry{.listText = "1280×768", .fileName = "1280X768.exe", .width = 1280, .height = 768,
                    .preselect = ScreenRule::sameSize, .table = tables::table1280x768},
    ResolutionEntry{.listText = "1280×800", .fileName = "1280X800.exe", .width = 1280, .height = 800,
                    .preselect = ScreenRule::sameSize, .table = tables::table1280x800},
    ResolutionEntry{.listText = "1280×960", .fileName = "1280X960.exe", .width = 1280, .height = 960,
                    .preselect = ScreenRule::sameSize, .table = tables::table1280x960},
    // Pre-selected on its screen, although a user's pick of it is refused.
    ResolutionEntry{
        .listText = "1280×1024", .fileName = "1280X1024.exe", .width = 1280, .height = 1024,
        .preselect = ScreenRule::sameSize,
        .refusal = Refusal{
            .message = "哦。SORRY。。。这个分辨率我还没来得急写。哈啊哈哈。\r\n\r\n不过你放心。就这几天就写",
            .title = std::nullopt,
            .replacement = "敬请期待"}},
    ResolutionEntry{.listText = "1366×768", .fileName = "1366X768.exe", .width = 1366, .height = 768,
                    .preselect = ScreenRule::sameWidth, .alsoWidth = 1360,
                    .table = tables::table1366x768},
    ResolutionEntry{.listText = "1440×900", .fileName = "1440x900.exe", .width = 1440, .height = 900,
                    .preselect = ScreenRule::sameWidth, .table = tables::table1440x900},
    ResolutionEntry{.listText = "1600×900", .fileName = "1600x900.exe", .width = 1600, .height = 900,
                    .preselect = ScreenRule::sameWidth, .table = tables::table1600x900},
    ResolutionEntry{.listText = "1680×1050", .fileName = "1680X1050.exe", .width = 1680, .height = 1050,
                    .preselect = ScreenRule::sameWidth, .table = tables::table1680x1050},
    ResolutionEntry{.listText = "1920×1080", .fileName = "1920x1080.exe", .width = 1920, .height = 1080,
                    .preselect = ScreenRule::sameWidth, .table = tables::table1920x1080},
};

}  // namespace c3ws
