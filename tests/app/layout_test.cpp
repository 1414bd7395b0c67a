// The window as it is meant to look, typed out here a second time: every test
// that draws the window reads its sizes and texts from mainWindowLayout(), so a
// wrong number there would otherwise pass them all.
#include "app/main_window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string_view>

// The build may name the chat groups; without that the labels say "待公布".
#ifndef C3WS_GAME_GROUP
#define C3WS_GAME_GROUP "待公布"
#endif
#ifndef C3WS_TRAINING_GROUP
// The labels' expected texts below join these macros to their prefixes.
#define C3WS_TRAINING_GROUP "待公布"
#endif

namespace c3ws::ui {

// gtest calls these overloads to print enum values by name in failure messages. The arrays follow
// the enumerators' order, so songTi14 is 0 and defaultGui is 1.
void PrintTo(ControlKind kind, std::ostream* out) {
    constexpr const char* names[] = {"dropDownList", "pushButton", "editBox", "label", "progressBar"};
    *out << names[static_cast<int>(kind)];
}

void PrintTo(FontChoice font, std::ostream* out) {
    constexpr const char* names[] = {"songTi14", "defaultGui"};
    *out << names[static_cast<int>(font)];
}

namespace {

TEST(MainWindowLayout, MatchesTheWindowAsDrawn) {
    const WindowLayout& layout = app::mainWindowLayout();
    EXPECT_EQ(layout.title, std::string_view{"Varnel全自动宽屏生成器_Tobrik"});
    EXPECT_EQ(layout.outerWidth, 229);
    EXPECT_EQ(layout.outerHeight, 157);
    EXPECT_EQ(layout.listEntryExtraHeight, 2);
    // progressMaximum is the upper bound window.cpp passes with PBM_SETRANGE32; its bar starts at
    // 0.
    EXPECT_EQ(layout.progressMaximum, 100);

    struct Case {
        const char* name;
        Control control;
        ControlKind kind;
        int left, top, width, height;
        const char* text;
        FontChoice font;
        bool visible, enabled;
    };
    // These are design pixels, scaled to the window's DPI when the controls are created. The
    // drop-down's height of 160 is its opened size, which fitListEntries divides into visible
    // entries. Only 编辑框1 is hidden and disabled.
    static constexpr Case cases[] = {
        {"分辨率选择", Control::分辨率选择, ControlKind::dropDownList, 16, 8, 192, 160, "",
         FontChoice::songTi14, true, true},
        {"读入按钮", Control::读入按钮, ControlKind::pushButton, 23, 45, 70, 30, "读入",
         FontChoice::songTi14, true, true},
        {"写出按钮", Control::写出按钮, ControlKind::pushButton, 133, 45, 70, 30, "写出",
         FontChoice::defaultGui, true, true},
        {"编辑框1", Control::编辑框1, ControlKind::editBox, 109, 47, 8, 24, "",
         FontChoice::defaultGui, false, false},
        {"标签2", Control::标签2, ControlKind::label, 37, 75, 152, 24, "凯撒大帝3 Q群：" C3WS_GAME_GROUP,
         FontChoice::defaultGui, true, true},
        {"标签1", Control::标签1, ControlKind::label, 17, 94, 192, 24,
         "Tobrik新手训练营 Q群：" C3WS_TRAINING_GROUP, FontChoice::defaultGui, true, true},
        {"进度条1", Control::进度条1, ControlKind::progressBar, -3, 118, 267, 13, "",
         FontChoice::defaultGui, true, true},
    };
    // Adding a Control without a row here fails the build.
    static_assert(std::size(cases) == controlCount, "a row for every control");

    // The size check catches entries that no row names.
    EXPECT_EQ(layout.controls.size(), std::size(cases)) << "one entry per control";
    for (const Case& c : cases) {
        const auto sameControl = [&](const ControlLayout& l) { return l.control == c.control; };
        const auto entry = std::find_if(layout.controls.begin(), layout.controls.end(), sameControl);
        // The count catches duplicates, since find_if alone sees only the first match.
        const auto entries = std::count_if(layout.controls.begin(), layout.controls.end(), sameControl);
        EXPECT_EQ(entries, 1) << c.name << ": entries in the layout";
        // Without exactly one entry, the field checks are skipped, so a missing entry's end
        // iterator is never dereferenced.
        if (entries != 1) continue;
        EXPECT_EQ(entry->kind, c.kind) << c.name;
        EXPECT_EQ(entry->left, c.left) << c.name;
        EXPECT_EQ(entry->top, c.top) << c.name;
        EXPECT_EQ(entry->width, c.width) << c.name;
        EXPECT_EQ(entry->height, c.height) << c.name;
        // Comparing as string_view compares the texts, not the pointers.
        EXPECT_EQ(entry->text, std::string_view{c.text}) << c.name;
        EXPECT_EQ(entry->font, c.font) << c.name;
        EXPECT_EQ(entry->visible, c.visible) << c.name;
        EXPECT_EQ(entry->enabled, c.enabled) << c.name;
    }
}

}  // namespace
}  // namespace c3ws::ui
