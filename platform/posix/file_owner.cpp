/*
 * Tells whose a file is, as this process sees it. overflowId reads the kernel's overflow id once.
 * overflowIdMapped checks once whether that id falls in a range of /proc/self/uid_map. whoOwns
 * uses both before it compares the owner with the effective uid and with root. Both results are
 * cached in statics for the life of the process.
 */
#include "platform/posix/file_owner.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/posix/descriptor.h"

namespace c3ws::sys {
namespace {

// The kernel's own default, where /proc cannot say otherwise.
constexpr uid_t defaultOverflowId = 65534;

// Reads at most size bytes and stops at the end of the file or at a read error. Text read before
// an error still counts; only a failed open gives nothing. A longer file is cut off.
std::optional<std::string_view> readSmallFile(const char* path, char* buffer, std::size_t size) {
    const Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd.get(), buffer + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return std::string_view(buffer, done);
}

uid_t overflowId() {
    static const uid_t id = [] {
        char text[32];
        const auto content = readSmallFile("/proc/sys/kernel/overflowuid", text, sizeof text);
        std::uint32_t value = 0;
        // from_chars stops at the trailing newline without error, so "65534\n" gives 65534; a
        // missing or non-numeric file gives the default.
        if (!content || std::from_chars(content->data(), content->data() + content->size(), value).ec != std::errc{}) {
            return defaultOverflowId;
        }
        return static_cast<uid_t>(value);
    }();
    return id;
}

// Skips blanks, then reads a number.
bool number(std::string_view& text, std::uint64_t& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Fails on a value above 2^64−1 or on text that does not start with a digit.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

bool overflowIdMapped() {
    static const bool mapped = [] {
        // Each line: the first id inside, the first outside, how many. At most
        // 340 lines of three numbers of up to ten digits.
        char text[340 * 36];
        const auto content = readSmallFile("/proc/self/uid_map", text, sizeof text);
        if (!content) return false;  // no /proc: nothing proves it a real user
        std::string_view rest = *content;
        const std::uint64_t id = overflowId();
        for (;;) {
            std::uint64_t inside = 0, outside = 0, count = 0;
            if (!number(rest, inside) || !number(rest, outside) || !number(rest, count)) return false;
            // The subtraction comes after the lower-bound check, so it cannot wrap. For example,
            // the map "0 0 4294967295" holds 65534, because 65534 − 0 < 4294967295.
            if (id >= inside && id - inside < count) return true;
            const std::size_t lineEnd = rest.find('\n');
            // A last line with no newline ends the search here. A trailing newline leaves an empty
            // rest, which fails number and also gives false.
            if (lineEnd == std::string_view::npos) return false;
            rest.remove_prefix(lineEnd + 1);
        }
    }();
    return mapped;
}

OwnerIs whoOwns(uid_t owner) {
    // The overflow id is checked before geteuid(), so a caller that is itself unmapped still sees
    // its own files as unmapped.
    if (owner == overflowId()) return overflowIdMapped() ? OwnerIs::other : OwnerIs::unmapped;
    if (owner == ::geteuid()) return OwnerIs::caller;
    if (owner == 0) return OwnerIs::root;
    return OwnerIs::other;
}

}  // namespace c3ws::sys
