/*
 * Reads the two texts of a patch entry and writes its bytes into a hex image under construction.
 * applyPatch converts the offset through the host, refuses offsets below 1 and entries that would
 * reach past the file the buffer holds, then puts the cursor on the first byte's digits and writes
 * one pair per item, letting writePair advance by 3. Counting, decoding and writing all split the
 * bytes text with forEachItem, so they agree on which items exist.
 */
#include "patch/patch_entry.h"

namespace c3ws {
namespace {

constexpr std::string_view hexPrefix = "0x";

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Calls f(item) for every non-empty item of a bytes text, in order; stops early
// when f returns false.
template <typename F>
bool forEachItem(std::string_view bytesText, F f) {
    std::size_t start = 0;
    // Example "00 05": the items are at 0..1 and 3..4, then start becomes 6 and the loop ends; an
    // empty text yields no item at all.
    while (start <= bytesText.size()) {
        std::size_t stop = bytesText.find(' ', start);
        if (stop == std::string_view::npos) stop = bytesText.size();
        if (stop > start && !f(bytesText.substr(start, stop - start))) return false;
        start = stop + 1;
    }
    return true;
}

// The number of bytes in the image of a buffer of this many characters.
std::size_t fileSizeOf(const WritePosition& image) {
    const auto length = static_cast<std::size_t>(image.imageEnd - image.imageStart);
    // The inverse of hexImageLength: a length of 3k - 1 gives k, so 5 characters hold 2 bytes.
    return length == 0 ? 0 : (length + 1) / 3;
}

}  // namespace

std::int32_t portableHexTextToInt(std::string_view prefixedText) {
    if (!prefixedText.starts_with(hexPrefix)) return 0;
    std::uint32_t value = 0;
    for (const char c : prefixedText.substr(hexPrefix.size())) {
        if (!isHexDigit(c)) break;
        // The unsigned shifts drop bits past 32, which gives the modulo; "0x9BAFE" yields 0x9BAFE.
        value = value << 4 | nibbleOf(static_cast<unsigned char>(c));
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t parseHexOffset(std::string_view offsetText, EngineHost& host) {
    if (offsetText.starts_with(hexPrefix)) return host.convertHexText(offsetText);
    std::string prefixed;
    prefixed.reserve(hexPrefix.size() + offsetText.size());
    prefixed.append(hexPrefix).append(offsetText);
    return host.convertHexText(prefixed);
}

std::int64_t offsetToTextPosition(std::int32_t offset, EngineHost& host) {
    if (offset < 1) {
        host.reportBadOffset();
        return offset;
    }
    return 3 * std::int64_t{offset} - 2;
}

std::size_t patchByteCount(std::string_view bytesText) {
    std::size_t count = 0;
    forEachItem(bytesText, [&](std::string_view) {
        ++count;
        return true;
    });
    return count;
}

std::uint8_t patchItemValue(std::string_view item) {
    if (item.empty()) return 0;
    const auto digit = [&](std::size_t i) { return nibbleOf(static_cast<unsigned char>(item[i])); };
    if (item.size() == 1) return digit(0);
    return static_cast<std::uint8_t>(digit(0) << 4 | digit(1));
}

std::vector<std::uint8_t> patchBytes(std::string_view bytesText) {
    std::vector<std::uint8_t> bytes;
    forEachItem(bytesText, [&](std::string_view item) {
        bytes.push_back(patchItemValue(item));
        return true;
    });
    return bytes;
}

PatchResult applyPatch(const PatchEntry& entry, WritePosition& image, EngineHost& host) {
    const std::int32_t offset = parseHexOffset(entry.offsetText, host);
    if (offset < 1) {
        host.reportBadOffset();
        return PatchResult::badOffset;
    }
    const auto first = static_cast<std::size_t>(offset);
    // Bytes n .. n+k-1 must lie in the file: in a 10-byte file, 2 items at 8 pass (10 > 10 is
    // false), and 3 items fail.
    if (first + patchByteCount(entry.bytesText) > fileSizeOf(image)) {
        return PatchResult::outsideImage;
    }
    image.imageCursor = image.imageStart + offsetToTextPosition(offset, host) + 2;
    const bool turns = host.takesTurns();
    const bool finished = forEachItem(entry.bytesText, [&](std::string_view item) {
        writePair(image, byteToHexPair(patchItemValue(item)));
        // takesTurns is read once, before the loop; a false from processPendingEvents stops
        // forEachItem, and the pairs already written stay in the image.
        return !turns || host.processPendingEvents();
    });
    return finished ? PatchResult::written : PatchResult::cancelled;
}

}  // namespace c3ws
