// A name or value the user gave (a path, an option's value, a word of the
// command line), as the command line's messages show it: between “ and ”, with
// every character that would act on the terminal instead of being shown written
// as an escape. A name can then neither move the cursor, set the title, clear
// the screen, nor start a line of its own that looks like a message.
#pragma once

#include <string>
#include <string_view>

namespace c3ws::cli {

// The name as the system spells it (console.h), quoted. Escaped are: the C0
// controls and DEL (\a \b \t \n \v \f \r \e, else \x1f), the C1 controls and
// the characters that break lines or turn the text's direction (\u0085,
// \u2028, \u202e), a byte that begins no character (\xff), the closing quote
// (\”), and on systems where it is no separator the backslash (\\), so that
// each escape reads one way only.
std::string quotedName(std::string_view name);

}  // namespace c3ws::cli
