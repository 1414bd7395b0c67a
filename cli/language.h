// The language the command line speaks: Chinese to users whose system speaks
// Chinese, English to everyone else. main settles it once, before anything is
// printed; every text of the command line is given in both (messages.cpp).
#pragma once

#include <string>
#include <string_view>

namespace c3ws::cli {

enum class Language { chinese, english };

void setLanguage(Language language);
Language language();

// The text in the command line's language. Both are given at every call, so a
// text cannot be missing in one of them.
inline std::string say(std::string_view chinese, std::string_view english) {
    return std::string(language() == Language::chinese ? chinese : english);
}

}  // namespace c3ws::cli
