/*
 * Asks the system, through SetProcessMitigationPolicy looked up by name in kernel32, to enforce
 * redirection trust for the whole process; false where that function is absent or the call fails.
 */
#include "platform/win32/system/redirection_trust.h"

#include <windows.h>

namespace c3ws::sys {
namespace {

constexpr int redirectionTrustPolicy = 16;  // ProcessRedirectionTrustPolicy
constexpr DWORD enforceRedirectionTrust = 1;

using SetPolicy = BOOL(WINAPI*)(int policy, PVOID buffer, SIZE_T length);

}  // namespace

bool refuseOthersJunctions() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto set = kernel != nullptr ? reinterpret_cast<SetPolicy>(reinterpret_cast<void (*)()>(
                                             GetProcAddress(kernel, "SetProcessMitigationPolicy")))
                                       : nullptr;
    // Absent on older systems, where the program still starts and only reports false.
    if (set == nullptr) return false;
    DWORD flags = enforceRedirectionTrust;
    // Systems before it refuse the policy's number; nothing changes there.
    return set(redirectionTrustPolicy, &flags, sizeof flags) != 0;
}

}  // namespace c3ws::sys
