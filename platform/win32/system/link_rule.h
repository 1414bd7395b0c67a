// Whose links are followed. Anyone may make a junction in a folder they may
// write, and with Developer Mode a symbolic link; and anyone granted
// write-data or write-attributes on a junction may point it elsewhere while
// its owner stays who it was. A program run as administrator that followed
// such a link would replace or read whatever it leads to. So a link is
// followed only when its owner is trusted (trust.h) and nobody else may
// change it: no grant on it of the rights to rewrite, re-own or remove it, nor
// of the right to remove it from its folder, to anyone outside the trusted
// set. What cannot be read is not trusted. Plain C++: the walk hands in what
// it read of the link and its folder.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/system/file_namespace.h"

namespace c3ws::sys {

struct LinkVerdict {
    std::optional<LinkRefusal> refusal;  // none: it may be followed
    std::wstring who;  // othersLink: its owner; othersMayChange: who else may change it
};

LinkVerdict judgeLink(const Caller& caller, const Security& link, const Security& folder);

}  // namespace c3ws::sys
