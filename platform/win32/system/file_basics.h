// What the Windows file layer's parts share: the words for the system's error
// codes, a handle that closes itself, and what an open handle is when it is no
// file on a disk.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/system.h"
#include "platform/win32/system/file_namespace.h"
#include "platform/win32/system/path_text.h"

namespace c3ws::sys {

FileError errorFrom(DWORD code);

// Closes a file handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Hands the handle over: the caller closes it.
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    bool close() {
        if (!valid()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

// The handle of an object the system's namespace holds (file_namespace.h).
inline HANDLE handleOf(const Held& held) { return reinterpret_cast<HANDLE>(held.value()); }

// The full form of a path, as the system resolves it: "Q:c3.exe" against Q:'s
// current folder, "NUL" or "COM1.txt" to the device "\\.\NUL".
std::wstring fullPath(const std::wstring& path);

// What an open handle is, when it is not a file on a disk.
FileError kindOf(HANDLE file);

}  // namespace c3ws::sys
