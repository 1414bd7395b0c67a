/*
 * Decides which SIDs count as trusted and which DACL entries hand write rights to anyone else.
 * isTrusted checks the caller's user and default owner, then a fixed list of system SIDs;
 * grantedToOthers walks every entry, keeps allow entries that apply to the object itself, spells
 * generic rights out as file rights and returns the first untrusted SID holding any right asked
 * about.
 */
#include "platform/win32/system/trust.h"

#include <string_view>

namespace c3ws::sys {
namespace {

constexpr std::uint8_t inheritOnly = 0x8;  // INHERIT_ONLY_ACE

constexpr std::wstring_view trustedSids[] = {
    L"S-1-5-32-544",  // Administrators
    L"S-1-5-18",      // SYSTEM
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // TrustedInstaller
    L"S-1-3-4",       // OWNER RIGHTS: the owner, who must be trusted already
    L"S-1-3-0",       // CREATOR OWNER: on an object's own entries it stands for nobody
};

bool isAllowType(std::uint8_t type) {
    switch (type) {
        case 0x0:  // ACCESS_ALLOWED_ACE_TYPE
        case 0x5:  // ACCESS_ALLOWED_OBJECT_ACE_TYPE
        case 0x9:  // ACCESS_ALLOWED_CALLBACK_ACE_TYPE
        case 0xB:  // ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE
            return true;
        default: return false;
    }
}

}  // namespace

bool isTrusted(const Caller& caller, const std::wstring& sid) {
    // An empty SID is never trusted, even where a caller field is empty too.
    if (sid.empty()) return false;
    if (sid == caller.user || sid == caller.defaultOwner) return true;
    for (const std::wstring_view trusted : trustedSids) {
        if (sid == trusted) return true;
    }
    return false;
}

bool isCallersOwn(const Caller& caller, const std::wstring& owner) {
    return !owner.empty() && (owner == caller.user || owner == caller.defaultOwner);
}

bool grantsHere(const AccessEntry& entry) { return isAllowType(entry.type) && (entry.flags & inheritOnly) == 0; }

std::uint32_t fileRightsOf(std::uint32_t mask) {
    // Example: an entry of GENERIC_ALL alone (0x10000000) becomes 0x101F01FF, so a question about
    // writeData finds it.
    if ((mask & rights::genericAll) != 0) mask |= 0x1F01FF;  // FILE_ALL_ACCESS
    if ((mask & rights::genericWrite) != 0) {
        mask |= rights::writeData | rights::appendData | rights::writeExtendedAttributes | rights::writeAttributes;
    }
    return mask;
}

std::optional<std::wstring> grantedToOthers(const Dacl& dacl, const Caller& caller, std::uint32_t anyOf) {
    // A missing DACL denies nothing, so Everyone is named as the other holder.
    if (dacl.none) return std::wstring(everyoneSid);
    for (const AccessEntry& entry : dacl.entries) {
        if (grantsHere(entry) && (fileRightsOf(entry.mask) & anyOf) != 0 && !isTrusted(caller, entry.sid)) {
            return entry.sid;
        }
    }
    return std::nullopt;
}

}  // namespace c3ws::sys
