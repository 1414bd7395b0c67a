/*
 * Carries a replaced file's kept attributes, DACL and owner over to the file that replaces it.
 * readFrom must run first, on the old file's handle. It stores the attributes and control bits,
 * keeps the owner and DACL pointers that lie inside the one descriptor descriptor_ frees, and
 * decides ownEntries_. passOn then sets the attributes on the new file. Only when ownEntries_ is
 * set does it rebuild the DACL without others' write grants, and any failure there gives
 * protectedFile. Last it tries to restore a trusted owner and ignores a refusal.
 */
#include "platform/win32/system/kept_rights.h"

#include <aclapi.h>

#include <vector>

#include "platform/win32/system/access_list.h"
#include "platform/win32/system/file_basics.h"
#include "platform/win32/system/trust.h"

namespace c3ws::sys {
namespace {

// Only these three attributes cross over; read-only, temporary and the rest are left off the new
// file.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A failed read counts as a different owner, so passOn then still tries to set it.
bool sameOwner(HANDLE file, PSID wanted) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // owner points into descriptor, so the comparison must come before the descriptor is freed.
    const bool same = owner != nullptr && EqualSid(owner, wanted);
    LocalFree(descriptor);
    return same;
}

}  // namespace

// Each failure returns false with the fields only partly set. owner_ and dacl_ point into the
// descriptor, which descriptor_ keeps alive until passOn uses them.
bool KeptRights::readFrom(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return false;
    attributes_ = info.dwFileAttributes;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner_, nullptr,
                        &dacl_, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // Taken into descriptor_ before the next early return, so the memory is freed on every path.
    descriptor_.reset(descriptor);
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(descriptor, &control_, &revision)) return false;
    // No DACL at all lets everyone in: what the folder gives is never more.
    ownEntries_ = false;
    // With ownEntries_ left false, passOn sets no DACL and the new file keeps what the folder
    // gives it.
    if (dacl_ == nullptr) return true;
    // A protected list inherits nothing, so all of it is the file's own and must be carried.
    if ((control_ & SE_DACL_PROTECTED) != 0) ownEntries_ = true;
    // Stops at the first explicit entry: with entries 0 and 1 inherited and entry 2 explicit,
    // ownEntries_ turns true at i = 2 and the loop ends.
    for (DWORD i = 0; i < dacl_->AceCount && !ownEntries_; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl_, i, &ace)) return false;
        if ((static_cast<ACE_HEADER*>(ace)->AceFlags & INHERITED_ACE) == 0) ownEntries_ = true;
    }
    return true;
}

FileError KeptRights::passOn(HANDLE file, bool mayChangeRights, const Caller& caller) const {
    FILE_BASIC_INFO basic{};  // times left at zero: unchanged
    // Example: an old file with HIDDEN, READONLY and NOT_CONTENT_INDEXED gives HIDDEN,
    // NOT_CONTENT_INDEXED and ARCHIVE.
    basic.FileAttributes = (attributes_ & keptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    if (!SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)) return errorFrom(GetLastError());

    if (ownEntries_) {
        // The DACL as it was, inherited entries and all: the folder is the same.
        std::vector<std::uint8_t> kept =
            withoutOthersWrites({reinterpret_cast<const std::uint8_t*>(dacl_), dacl_->AclSize}, caller);
        SECURITY_DESCRIPTOR descriptor;
        // The mask limits SetSecurityDescriptorControl to these two bits, each copied as the old
        // file had it, so a list cut off from inheritance stays cut off.
        const SECURITY_DESCRIPTOR_CONTROL carried = SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED;
        // Returns before the owner step. The new file would otherwise keep only the folder's
        // entries, which can give more than the old list did.
        if (!mayChangeRights || kept.empty() || !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(kept.data()), FALSE) ||
            !SetSecurityDescriptorControl(&descriptor, carried, control_ & carried) ||
            !SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, &descriptor)) {
            return FileError::protectedFile;
        }
    }
    // Set only for an owner that was read and is trusted, where rights may change and the new
    // file's owner differs. Otherwise the new file keeps the owner the system gave it.
    if (owner_ != nullptr && mayChangeRights && isTrusted(caller, sidText({static_cast<const std::uint8_t*>(owner_),
                                                                            GetLengthSid(owner_)})) &&
        !sameOwner(file, owner_)) {
        // Only where the caller may give it that owner (its own groups, or the
        // right to restore files); otherwise the caller owns the new file.
        SECURITY_DESCRIPTOR descriptor;
        if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorOwner(&descriptor, owner_, FALSE)) {
            // The result is ignored: where the system refuses, the caller stays owner and passOn
            // still returns none.
            SetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, &descriptor);
        }
    }
    return FileError::none;
}

}  // namespace c3ws::sys
