// A console of its own, set to a code page, in which a program runs as it would
// in a user's cmd window; then what the console shows and its code pages:
//
//   c3ws-win32-console-host CODEPAGE REPORT PROGRAM [ARGUMENTS...]
//
// REPORT (UTF-8) gets "before IN OUT", "after IN OUT" (the console's input and
// output code pages around the run), "status N", then "screen:" and the
// console's lines, trailing blanks cut. The buffer is wide and tall enough for
// the program's longest text, so nothing wraps or scrolls away.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/win32/system/wide_text.h"

namespace {

using c3ws::win32::narrow;

constexpr SHORT columns = 400;
constexpr SHORT rows = 300;

std::wstring quotedArgument(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string codePages() {
    return std::to_string(GetConsoleCP()) + " " + std::to_string(GetConsoleOutputCP());
}

std::string screen(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring line(static_cast<std::size_t>(columns), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, line.data(), columns, COORD{0, row}, &read);
        line.resize(read);
        while (!line.empty() && line.back() == L' ') line.pop_back();
        text += narrow(line) + "\n";
    }
    return text;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr || count < 4) {
        std::fprintf(stderr, "usage: c3ws-win32-console-host CODEPAGE REPORT PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const UINT codePage = static_cast<UINT>(_wtoi(words[1]));
    const std::wstring report = words[2];
    std::wstring commandLine;
    for (int i = 3; i < count; ++i) commandLine += (i > 3 ? L" " : L"") + quotedArgument(words[i]);

    FreeConsole();
    if (!AllocConsole()) {
        std::fprintf(stderr, "no console: error %lu\n", GetLastError());
        return 2;
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    SetConsoleScreenBufferSize(console, COORD{columns, rows});
    SetConsoleCP(codePage);
    SetConsoleOutputCP(codePage);
    const std::string before = codePages();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = console;
    startup.hStdError = console;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);

    const std::string text = "before " + before + "\nafter " + codePages() + "\nstatus " +
                             std::to_string(status) + "\nscreen:\n" + screen(console);
    FILE* out = _wfopen(report.c_str(), L"wb");
    if (out == nullptr) return 2;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}
