// The floor of what `c3widescreen-cli patch` does, for a side-by-side timing: read
// the file whole, change the bytes a table changes, and replace the output whole
// and safely (a temporary file in its folder, flushed to disk, renamed over it).
// Nothing else: no hex text, no checks, no messages.
//
//   floor INPUT OUTPUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Twenty offsets spread over the file's first 0xA4D80 bytes, as a table's are.
constexpr unsigned offsets[20] = {0x5600,  0x5632,  0x2C5BA, 0x65415, 0x65620, 0x6955E, 0x81A6E,
                                  0x81AA4, 0x9C5EB, 0x81B6D, 0x826C2, 0x9BAFE, 0x85AE5, 0x84205,
                                  0x842A1, 0x81B93, 0xA4D7F, 0x9C617, 0x9BAFE, 0x9BB40};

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
    if (argc != 3) return 2;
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

    for (const unsigned at : offsets) {
        if (at < size) bytes[at] = 0xEB;
    }

    const std::string temporary = std::string(argv[2]) + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || !writeAll(out, bytes, size) || ::fsync(out) != 0 || ::close(out) != 0) return 1;
    if (::rename(temporary.c_str(), argv[2]) != 0) return 1;
    std::free(bytes);
    return 0;
}
