// One arbitrary entry written into the image of arbitrary bytes, inside a larger
// buffer: nothing outside the image changes, no separator changes, and inside it
// only the entry's own bytes, which then hold what the entry says.
//
// Input: one byte for the file size (0..255), the offset text up to a '|', the
// bytes text up to a second '|' (or the end), then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "patch/engine_host.h"
#include "patch/hex_image.h"
#include "patch/patch_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace c3ws;
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto field = [&rest] {
        const std::size_t bar = rest.find('|');
        const std::string_view text = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
        return text;
    };
    const std::string offsetText(field());
    const std::string bytesText(field());
    Bytes file(data[0]);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i < rest.size() ? rest[i] : static_cast<char>(i));
    }

    // The image between two guards that must stay as they are.
    constexpr std::size_t guard = 64;
    const HexImage rendered = [&] {
        HexImage text(hexImageLength(file.size()), ' ');
        for (std::size_t k = 0; k < file.size(); ++k) {
            const HexPair pair = byteToHexPair(file[k]);
            text[3 * k] = pair[0];
            text[3 * k + 1] = pair[1];
        }
        return text;
    }();
    std::string buffer(guard, '#');
    buffer += rendered;
    buffer += std::string(guard, '#');
    char* const start = buffer.data() + guard;
    WritePosition at{start, start, start + rendered.size()};

    QuietHost host;
    const PatchResult result = applyPatch({offsetText, bytesText}, at, host);
    FUZZ_CHECK(result != PatchResult::cancelled);
    FUZZ_CHECK(buffer.substr(0, guard) == std::string(guard, '#'));
    FUZZ_CHECK(buffer.substr(guard + rendered.size()) == std::string(guard, '#'));
    const std::string_view image(buffer.data() + guard, rendered.size());
    for (std::size_t i = 2; i < image.size(); i += 3) FUZZ_CHECK(image[i] == ' ');

    const Bytes after = hexImageToBytes(image);
    FUZZ_CHECK(after.size() == file.size());
    std::size_t first = file.size(), count = 0;
    if (result == PatchResult::written) {
        first = static_cast<std::size_t>(parseHexOffset(offsetText, host));
        const std::vector<std::uint8_t> values = patchBytes(bytesText);
        count = values.size();
        FUZZ_CHECK(first >= 1 && first + count <= file.size());
        FUZZ_CHECK(std::equal(values.begin(), values.end(), after.begin() + static_cast<std::ptrdiff_t>(first)));
    }
    for (std::size_t k = 0; k < file.size(); ++k) {
        if (k < first || k >= first + count) FUZZ_CHECK(after[k] == file[k]);
    }
    return 0;
}
