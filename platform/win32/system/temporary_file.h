// The file a write fills before it takes the target's name, made in the
// target's folder and marked for deletion at once, so that a process killed
// while writing it leaves nothing where the system closes its handles. A crash
// of the system (or of Wine's server) can still leave it; its name says whose
// it is, ".c3widescreen-PID-START-RANDOM.tmp" with START the time its process
// started as the system counts it, so that a later run in the folder can prove
// it abandoned (the caller's, or where the caller runs elevated the
// Administrators' it is made as; its process gone) and remove it.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/system/file_basics.h"

namespace c3ws::sys {

class Temporary {
public:
    explicit Temporary(HANDLE folder) : folder_(folder) {}
    ~Temporary() { discard(); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Makes the file, with the right to change its rights where the folder
    // gives it. ERROR_SUCCESS or the system's error.
    DWORD create();
    HANDLE handle() const { return file_.get(); }
    bool mayChangeRights() const { return mayChangeRights_; }
    const std::wstring& name() const { return name_; }

    // Gives the file the target's name, relative to the folder, replacing it
    // only where asked to; the file is then closed and no longer this one's.
    DWORD moveTo(const std::wstring& target, bool replace);

    // Deletes the file, if it is still there; false where it stays behind.
    bool discard();

private:
    HANDLE folder_;
    Handle file_;
    std::wstring name_;
    bool marked_ = false;  // the system deletes it when the handle closes
    bool mayChangeRights_ = false;
};

// Removes the files in the folder that runs of this program left when the
// system or Wine's server went down mid-write: names of the pattern, regular
// files, the caller's, of a process that has provably ended.
void removeAbandonedTemporaries(HANDLE folder);

}  // namespace c3ws::sys
