// The command line's words, split at NUL bytes: the parser either gives
// arguments or one line that says why not, and every value it gives was typed.
// Whatever the words hold, the line holds no byte a terminal would act on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "fuzz/check.h"

namespace {

// A value was typed as a word of its own or after "=" in one.
bool typed(const std::optional<std::string>& value, const std::vector<std::string>& words) {
    if (!value) return true;
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
        return word == *value || (word.size() > value->size() && word.ends_with("=" + *value));
    });
}

// C0 controls, DEL and C1 controls (UTF-8 C2 80 to C2 9F): a word that reached
// the terminal as it is could move the cursor, set the title or end the line.
bool shownSafely(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (byte == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 0xA0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    if (size == 0) words.clear();

    const c3ws::cli::ParsedArguments parsed = c3ws::cli::parseArguments(words);
    if (!parsed.arguments) {
        FUZZ_CHECK(!parsed.error.empty());
        FUZZ_CHECK(shownSafely(parsed.error));
        return 0;
    }
    const c3ws::cli::Arguments& arguments = *parsed.arguments;
    FUZZ_CHECK(typed(arguments.item, words));
    FUZZ_CHECK(typed(arguments.resolution, words));
    FUZZ_CHECK(typed(arguments.input, words));
    FUZZ_CHECK(typed(arguments.output, words));
    FUZZ_CHECK(!arguments.force || std::find(words.begin(), words.end(), "--force") != words.end());
    return 0;
}
