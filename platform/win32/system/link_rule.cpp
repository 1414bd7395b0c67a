/*
 * Judges a link from what was read of the owner and DACL of the link and of its folder. The checks
 * run in a fixed order: owner unreadable, owner untrusted, either DACL unreadable, then others'
 * grants on the link, then others' right to delete children of the folder. The first that applies
 * gives the refusal and, where known, the account it names.
 */
#include "platform/win32/system/link_rule.h"

#include "platform/win32/system/trust.h"

namespace c3ws::sys {

LinkVerdict judgeLink(const Caller& caller, const Security& link, const Security& folder) {
    if (!link.owner) return {LinkRefusal::unreadable, {}};
    if (!isTrusted(caller, *link.owner)) return {LinkRefusal::othersLink, *link.owner};
    // Checked after the owner, so an untrusted owner is named even where the DACLs could not be
    // read.
    if (!link.dacl || !folder.dacl) return {LinkRefusal::unreadable, {}};
    constexpr std::uint32_t changeLink = rights::writeData | rights::writeAttributes | rights::writeDac |
                                         rights::writeOwner | rights::remove;
    if (const auto other = grantedToOthers(*link.dacl, caller, changeLink)) {
        return {LinkRefusal::othersMayChange, *other};
    }
    if (const auto other = grantedToOthers(*folder.dacl, caller, rights::deleteChild)) {
        return {LinkRefusal::othersMayChange, *other};
    }
    return {};
}

}  // namespace c3ws::sys
