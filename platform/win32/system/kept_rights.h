// What a replaced file keeps on Windows: its hidden and system attributes (and
// whether it is indexed), and its owner and DACL where the program may set
// them on the file that replaces it. The new file is made in the same folder,
// so it inherits what the old one inherited; the old one's own entries (a
// deny entry, rights narrowed, inheritance cut off) are carried over, and
// where they cannot be, the file is not replaced: it never ends up with more
// access than it had. New content takes no one's say over it from the old
// file: an entry of its own that let someone outside the trusted set
// (trust.h) change it keeps only what else it gave, and such an owner is not
// kept. The new content is marked for backup (archive).
#pragma once

#include <windows.h>

#include <memory>

#include "platform/system.h"
#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys {

class KeptRights {
public:
    // Reads them from the file about to be replaced, opened with READ_CONTROL
    // where that was granted; false where its rights could not be read.
    bool readFrom(HANDLE file);
    // Gives them to the file that replaces it.
    FileError passOn(HANDLE file, bool mayChangeRights, const Caller& caller) const;

private:
    struct Freer {
        void operator()(void* memory) const { LocalFree(memory); }
    };
    DWORD attributes_ = 0;
    std::unique_ptr<void, Freer> descriptor_;
    PSID owner_ = nullptr;
    PACL dacl_ = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control_ = 0;
    bool ownEntries_ = false;  // the DACL holds entries of its own, or inherits nothing
};

}  // namespace c3ws::sys
