/*
 * Turns the text of --item or --resolution into a list entry. decimal accepts only a whole run of
 * up to six digits, sizeFrom splits the text at the first of ×, x or X it finds, in that order,
 * and itemFromResolution compares every entry with a positive width against the result.
 */
#include "cli/resolution_choice.h"

#include <array>
#include <charconv>

namespace c3ws::cli {
namespace {

struct Size {
    unsigned width = 0;
    unsigned height = 0;
};

// Digits only: no sign, no space, no leading "+" that from_chars would refuse anyway.
std::optional<unsigned> decimal(std::string_view text) {
    // Anything longer is refused before parsing, so "0000006" gives nothing although its value is
    // 6.
    if (text.empty() || text.size() > 6) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12a" would parse as 12 with end short of the
    // text.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Size> sizeFrom(std::string_view text) {
    constexpr std::array<std::string_view, 3> separators{"×", "x", "X"};
    for (const std::string_view separator : separators) {
        // The first separator found decides: "1x2×3" splits at × into "1x2" and "3", fails, and x
        // is never tried.
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) continue;
        const auto width = decimal(text.substr(0, at));
        const auto height = decimal(text.substr(at + separator.size()));
        if (!width || !height) return std::nullopt;
        return Size{*width, *height};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ResolutionItem> itemFromIndex(std::string_view text) {
    const auto value = decimal(text);
    if (!value || *value >= static_cast<unsigned>(resolutionItemCount)) return std::nullopt;
    return static_cast<ResolutionItem>(*value);
}

std::optional<ResolutionItem> itemFromResolution(std::string_view text) {
    const auto wanted = sizeFrom(text);
    if (!wanted) return std::nullopt;
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        const ResolutionEntry& entry = *entryOf(item);
        if (entry.width <= 0) continue;  // the prompt
        if (static_cast<unsigned>(entry.width) == wanted->width &&
            static_cast<unsigned>(entry.height) == wanted->height) {
            return item;
        }
    }
    return std::nullopt;
}

}  // namespace c3ws::cli
