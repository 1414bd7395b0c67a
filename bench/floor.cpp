// The floor of what `c3widescreen-cli patch` does, for a side-by-side timing: read
// the file whole, change the bytes a table changes, and replace the output whole
// and safely (a temporary file in its folder, flushed to disk, renamed over it).
// Nothing else: no hex text, no checks, no messages.
//
//   floor INPUT OUTPUT ITEM   (ITEM: the list entry whose table is written)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/engine_host.h"
#include "patch/patch_table.h"

namespace {

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int in = ::open(argv[1], O_RDONLY);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0) return 1;
    const auto size = static_cast<std::size_t>(info.st_size);
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    std::size_t got = 0;
    while (got < size) {
        const ssize_t done = ::read(in, bytes + got, size - got);
        if (done <= 0) return 1;
        got += static_cast<std::size_t>(done);
    }
    ::close(in);

    c3ws::QuietHost quiet;
    for (const c3ws::PatchEntry& entry : c3ws::patchTableFor(std::atoi(argv[3]))) {
        auto at = static_cast<std::size_t>(c3ws::parseHexOffset(entry.offsetText, quiet));
        for (const std::uint8_t value : c3ws::patchBytes(entry.bytesText)) {
            if (at < size) bytes[at] = value;
            ++at;
        }
    }

    const std::string temporary = std::string(argv[2]) + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || !writeAll(out, bytes, size) || ::fsync(out) != 0 || ::close(out) != 0) return 1;
    if (::rename(temporary.c_str(), argv[2]) != 0) return 1;
    std::free(bytes);
    return 0;
}
