// The file a write fills before it takes the target's name, in the target's own
// folder. Where the file system allows, it has no name until it is complete, so
// a process killed while writing leaves nothing. Names, where one is needed
// (and for the whole write on file systems without unnamed files: FUSE, NFS),
// are unguessable (getrandom) and say whose they are,
// ".c3widescreen-MACHINE-BOOT-PIDNS-PID-START-RANDOM": the host (its machine
// id), its boot (the kernel's boot id), the PID namespace (the inode of
// /proc/self/ns/pid), the process and when it started. A later run in the
// folder can then prove a leftover abandoned and remove it: its own user's,
// made on this host, and either in an earlier boot or by a process of its own
// PID namespace that is gone. A file of another host (a folder on a network
// share) or of another PID namespace (a container sharing the folder) is never
// taken for abandoned, since its process cannot be asked; the initial PID
// namespace has the same inode number on every host.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/posix/descriptor.h"

namespace c3ws::sys {

class Temporary {
public:
    explicit Temporary(int folder) : folder_(folder) {}
    ~Temporary();  // removes the file's name, if it still has one
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Makes the file with the mode given (umask and a default ACL apply).
    // errno on failure, else 0.
    int create(mode_t mode);
    // Gives a file without a name a fresh one. errno on failure, else 0.
    int name();
    // Gives the file without a name the target's name, never replacing
    // anything; EEXIST when the name is taken.
    int linkAs(const std::string& target);
    // Moves the named file to the target's name, never replacing anything.
    int moveAsNew(const std::string& target);
    // Moves the named file over the target.
    int moveOver(const std::string& target);
    // Removes the file's name. errno on failure (an append-only folder), else 0.
    int remove();

    int fd() const { return fd_.get(); }
    bool named() const { return !name_.empty(); }
    const std::string& nameInFolder() const { return name_; }

private:
    int folder_;
    Descriptor fd_;
    std::string name_;  // empty while the file has no name, and after it took the target's
};

// A name in the pattern above that nothing uses yet (by chance of 2^64).
std::string freshTemporaryName();

// Removes the files in the folder that earlier runs of this user left, killed
// between naming their file and the rename: names of the pattern, regular
// files, this user's, proven abandoned as above.
void removeAbandonedTemporaries(int folder);

}  // namespace c3ws::sys
