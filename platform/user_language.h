// The language the user reads: the command line speaks Chinese to users whose
// system speaks Chinese, English to everyone else. (The window is Chinese only.)
#pragma once

namespace c3ws::sys {

// Linux and other POSIX systems decide by the locale variables, as gettext does:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. Chinese
// when that value starts with "zh". Null stands for an unset variable.
bool localeIsChinese(const char* lcAll, const char* lcMessages, const char* lang);

// On Windows the user's UI language; elsewhere localeIsChinese over the environment.
bool userLanguageIsChinese();

}  // namespace c3ws::sys
