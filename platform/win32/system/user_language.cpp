#include "platform/user_language.h"

#include <windows.h>

namespace c3ws::sys {

// The language of the user's menus and dialogs, not of number formats: that is
// the language the user reads.
bool userLanguageIsChinese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE; }

}  // namespace c3ws::sys
