/*
 * Decides whether messages go in Chinese from LC_ALL, LC_MESSAGES and LANG, each null where it is
 * unset.
 */
#include "platform/user_language.h"

#include <cstdlib>

namespace c3ws::sys {

bool userLanguageIsChinese() {
    return localeIsChinese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace c3ws::sys
