// Rendering and decoding: any bytes render to 3n - 1 characters of upper-case
// digit pairs and single spaces that decode to the same bytes; any text decodes
// without reading or writing past it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "patch/build_image.h"
#include "patch/hex_image.h"

namespace {

bool isUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace c3ws;
    const Bytes bytes(data, data + size);

    // The prompt entry has no table: the image is the plain rendering.
    QuietHost host;
    const BuiltImage built = buildHexImage(bytes, promptItem, host);
    FUZZ_CHECK(built.result == TableResult::applied);
    const HexImage& image = built.image;
    FUZZ_CHECK(image.size() == hexImageLength(size));
    for (std::size_t i = 0; i < image.size(); ++i) {
        FUZZ_CHECK(i % 3 == 2 ? image[i] == ' ' : isUpperHexDigit(image[i]));
    }
    FUZZ_CHECK(hexImageToBytes(image) == bytes);

    // The same bytes taken as a text: at most one byte per two characters.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(hexImageToBytes(text).size() <= size / 2);
    return 0;
}
