/*
 * Turns a user id into a name through the password database, doubling the buffer on ERANGE up to 1
 * MiB.
 */
#include "platform/posix/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace c3ws::sys {

std::string userName(uid_t uid) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 where it has no suggestion, and 1024 bytes is then the first try.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int failure = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (failure == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (failure == 0 && found != nullptr && found->pw_name != nullptr && *found->pw_name != '\0') {
            return found->pw_name;
        }
        // An id with no entry, an empty name or a failed lookup gives text such as "uid 1001".
        return "uid " + std::to_string(uid);
    }
}

}  // namespace c3ws::sys
