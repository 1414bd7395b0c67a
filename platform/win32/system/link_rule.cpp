#include "platform/win32/system/link_rule.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>

#include "platform/win32/system/file_seam.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::sys {
namespace seam {

FileSeam& fileSeam() {
    static FileSeam seam;
    return seam;
}

}  // namespace seam

namespace {

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
using LocalSid = std::unique_ptr<void, LocalFreer>;

LocalSid sidOf(const std::wstring& text) {
    PSID sid = nullptr;
    if (text.empty() || !ConvertStringSidToSidW(text.c_str(), &sid)) return nullptr;
    return LocalSid(sid);
}

std::wstring textOf(PSID sid) {
    LPWSTR text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text)) return {};
    std::wstring result(text);
    LocalFree(text);
    return result;
}

const std::wstring& callerSid() {
    static const std::wstring caller = [] {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
        union {
            TOKEN_USER user;
            unsigned char bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        } buffer{};
        DWORD size = 0;
        const bool read = GetTokenInformation(token, TokenUser, &buffer, sizeof buffer, &size) != 0;
        CloseHandle(token);
        return read ? textOf(buffer.user.User.Sid) : std::wstring();
    }();
    return caller;
}

bool sameSid(const std::wstring& a, const std::wstring& b) {
    const LocalSid first = sidOf(a), second = sidOf(b);
    return first && second && EqualSid(first.get(), second.get());
}

}  // namespace

std::wstring ownerOf(HANDLE file, const std::wstring& shownPath) {
    if (const auto seamed = seam::fileSeam().ownerOf) {
        std::wstring owner = seamed(shownPath);
        if (!owner.empty()) return owner;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return {};
    }
    std::wstring text = textOf(owner);
    LocalFree(descriptor);
    return text;
}

bool isCaller(const std::wstring& ownerSid) { return sameSid(ownerSid, callerSid()); }

bool mayFollow(const std::wstring& ownerSid) {
    static const wchar_t* const system[] = {
        L"S-1-5-32-544",  // Administrators
        L"S-1-5-18",      // SYSTEM
        L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // TrustedInstaller
    };
    if (isCaller(ownerSid)) return true;
    for (const wchar_t* trusted : system) {
        if (sameSid(ownerSid, trusted)) return true;
    }
    return false;
}

std::string accountName(const std::wstring& ownerSid) {
    const LocalSid sid = sidOf(ownerSid);
    if (!sid) return win32::narrow(ownerSid);
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid.get(), name, &nameLength, domain, &domainLength, &use) || nameLength == 0) {
        return win32::narrow(ownerSid);
    }
    const std::wstring account = domainLength > 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name);
    return win32::narrow(account);
}

}  // namespace c3ws::sys
