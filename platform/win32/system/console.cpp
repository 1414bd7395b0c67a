// The command line's text on Windows. To a console it goes as UTF-16 through
// WriteConsoleW, which shows every character whatever the console's code page,
// so the code pages are never touched: the user's cmd window stays as it was.
// (UTF-8 bytes written to a console on code page 65001 are cut short and counted
// wrong by the consoles of Windows 7 and 8.) To a file or a pipe it goes as
// UTF-8 bytes, the encoding scripts and editors take without being told, with
// the CR LF line ends of Windows text.
#include "platform/console.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/utf8.h"
#include "platform/win32/system/wide_text.h"

namespace c3ws::sys {
namespace {

// WriteConsoleW of old consoles fails on long buffers (a 64 KB heap is shared
// with every other call); the text goes in pieces far below that.
constexpr std::size_t consolePiece = 4096;

OutputError outError = OutputError::none;

OutputError outputErrorOf(DWORD code) {
    switch (code) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED: return OutputError::readerGone;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return OutputError::diskFull;
        case ERROR_FILE_TOO_LARGE: return OutputError::fileTooLarge;
        default: return OutputError::other;
    }
}

std::string withWindowsLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

OutputError writeToConsole(HANDLE console, std::string_view text) {
    const std::wstring wide = win32::widen(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        std::size_t piece = std::min(consolePiece, wide.size() - done);
        // A surrogate pair stays whole.
        if (done + piece < wide.size() && wide[done + piece - 1] >= 0xD800 && wide[done + piece - 1] <= 0xDBFF) {
            --piece;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(piece), &written, nullptr)) {
            return outputErrorOf(GetLastError());
        }
        if (written == 0) return OutputError::other;
        done += written;
    }
    return OutputError::none;
}

OutputError writeToFile(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20)),
                       &written, nullptr)) {
            return outputErrorOf(GetLastError());
        }
        if (written == 0) return OutputError::other;
        bytes.remove_prefix(written);
    }
    return OutputError::none;
}

OutputError write(Stream stream, std::string_view text) {
    const HANDLE handle = GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return OutputError::other;
    const std::string lines = withWindowsLineEnds(text);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) return writeToConsole(handle, lines);
    return writeToFile(handle, lines);
}

}  // namespace

// Windows has no SIGPIPE and no locale to take: a closed pipe fails the write.
void startConsole() {}

void writeText(Stream stream, std::string_view text) {
    if (stream == Stream::out && outError != OutputError::none) return;
    const OutputError error = write(stream, text);
    if (stream == Stream::out) outError = error;
}

// Nothing is held: every write went out at once.
OutputError finishStandardOutput() { return outError; }

std::u32string charactersOfName(std::string_view name) { return utf8::decode(name); }

}  // namespace c3ws::sys
