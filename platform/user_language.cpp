/*
 * Tests locale texts, in priority order, for Chinese.
 */
#include "platform/user_language.h"

#include <string_view>

namespace c3ws::sys {

bool localeIsChinese(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0') continue;
        // This value decides alone: LC_ALL "C" gives false despite LANG "zh_CN".
        return std::string_view(value).starts_with("zh");
    }
    return false;
}

}  // namespace c3ws::sys
