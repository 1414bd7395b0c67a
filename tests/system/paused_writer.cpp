// A write stopped between naming its temporary file and the rename, in a
// process of its own: what a run in a container looks like to a run beside it.
// A fresh process, so that nothing it knows of itself (its PID namespace, when
// it started) is inherited from the test that started it.
//   paused_writer TARGET NAMED_FD RESUME_FD
// Writes a byte to NAMED_FD once the file is named, waits for one on RESUME_FD,
// then finishes; the exit status is the write's FileError.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/write_seam.h"
#include "platform/system.h"

namespace {

int namedFd = -1;
int resumeFd = -1;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 250;
    namedFd = std::atoi(argv[2]);
    resumeFd = std::atoi(argv[3]);
    c3ws::sys::seam::writeSeam().pause = [](c3ws::sys::seam::Step step) {
        if (step != c3ws::sys::seam::Step::named) return;
        char byte = 1;
        (void)::write(namedFd, &byte, 1);
        (void)::read(resumeFd, &byte, 1);
    };
    const std::string bytes(20, '\2');
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return static_cast<int>(c3ws::sys::replaceWholeFile(argv[1], {data, bytes.size()}).error);
}
