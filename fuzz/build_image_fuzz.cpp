// The whole build for every entry, and for indices outside the list: an image
// of 3n - 1 characters that decodes to the file with exactly the table's bytes
// changed (computed independently of the engine), or, with no image at all, a
// refusal of a file too short for the table or of a build the table would mix with.
//
// Input: one byte for the item (as a signed number), one byte that, when odd,
// lengthens the file to what the item's table needs, then the file's bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/check.h"
#include "patch/build_image.h"
#include "patch/file_kind.h"
#include "patch/patch_table.h"
#include "tools/stand_in.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace c3ws;
    if (size < 2) return 0;
    const ResolutionItem item = static_cast<std::int8_t>(data[0]);
    Bytes file(data + 2, data + size);
    if ((data[1] & 1) != 0 && file.size() < requiredFileSize(item)) {
        // Repeats the input up to the table's last byte and a few beyond.
        const std::size_t wanted = requiredFileSize(item) + data[1] / 2;
        const std::size_t given = file.size();
        file.resize(wanted);
        for (std::size_t i = given; i < wanted; ++i) file[i] = given == 0 ? 0 : file[i % given];
    }

    QuietHost host;
    const BuiltImage built = buildHexImage(file, item, host);
    FUZZ_CHECK(built.result != TableResult::cancelled);
    FUZZ_CHECK(host.badOffsets == 0);
    if (built.result == TableResult::fileTooShort) {
        FUZZ_CHECK(file.size() < requiredFileSize(item));
        FUZZ_CHECK(built.image.empty());
        return 0;
    }
    if (built.result == TableResult::otherBuild) {
        // Only a build of another entry that this table would not wholly write over.
        FUZZ_CHECK(built.existingBuild != item);
        FUZZ_CHECK(!tableCovers(item, built.existingBuild));
        FUZZ_CHECK(built.image.empty());
        return 0;
    }
    FUZZ_CHECK(built.image.size() == hexImageLength(file.size()));
    FUZZ_CHECK(hexImageToBytes(built.image) == standin::expectedBuild(file, item));
    return 0;
}
