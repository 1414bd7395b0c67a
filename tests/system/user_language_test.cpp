// Which language the command line speaks, from the locale variables.
#include "platform/user_language.h"

#include <gtest/gtest.h>

namespace c3ws::sys {
namespace {

TEST(LocaleIsChinese, FirstSetVariableDecides) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool chinese;
    };
    static constexpr Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "zh_CN.UTF-8", true},
        {nullptr, nullptr, "zh_TW.UTF-8", true},
        {nullptr, nullptr, "zh", true},
        {nullptr, nullptr, "en_US.UTF-8", false},
        {nullptr, nullptr, "C", false},
        {"", "", "zh_CN.GBK", true},              // empty counts as unset
        {"C", nullptr, "zh_CN.UTF-8", false},     // LC_ALL wins
        {"zh_CN.UTF-8", "en_US.UTF-8", "C", true},
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", false},  // then LC_MESSAGES
        {nullptr, "zh_SG.UTF-8", "en_US.UTF-8", true},
        {nullptr, nullptr, "ZH_CN", false},        // locale names are case-sensitive
        {nullptr, nullptr, "xzh", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localeIsChinese(c.lcAll, c.lcMessages, c.lang), c.chinese)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace c3ws::sys
