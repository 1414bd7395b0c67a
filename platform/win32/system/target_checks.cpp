#include "platform/win32/system/target_checks.h"

#include "platform/win32/system/nt_file.h"

namespace c3ws::sys {

FileError whyNotReplaced(HANDLE folder, const std::wstring& name, bool existed, FileError reported) {
    if (reported != FileError::accessDenied) return reported;
    // The folder took the temporary file: a new name it refuses is no protection of it.
    if (!existed) return FileError::other;
    constexpr ULONG options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    Handle probe;
    // Sharing nothing: any other handle open on the file shows as a sharing
    // violation. A running program's image holds no handle and lets this pass.
    NTSTATUS status = nt::open(folder, name, DELETE | FILE_READ_ATTRIBUTES, 0, FILE_OPEN, options, probe);
    if (status == nt::statusSharingViolation) return FileError::inUse;
    if (NT_SUCCESS(status)) {
        DWORD attributes = 0, tag = 0;
        if (nt::attributesOf(probe.get(), attributes, tag) && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return FileError::readOnlyFile;
        }
    }
    if (!NT_SUCCESS(status)) return FileError::protectedFile;
    probe.close();
    // Nobody holds it, yet it cannot be written: a mapped image, the system's
    // lock on a running program.
    status = nt::open(folder, name, FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                      options, probe);
    if (status == nt::statusSharingViolation || status == nt::statusUserMappedFile) return FileError::runningProgram;
    if (status == nt::statusAccessDenied) return FileError::protectedFile;
    return FileError::inUse;  // held in a way the share modes do not show
}

}  // namespace c3ws::sys
