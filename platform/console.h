// The command line's text on its way to the user, in the form the place it goes
// to expects, and whether it got there. The command line hands over UTF-8 text
// and the names it echoes (paths, typed values) as the system spells them; this
// layer owns the conversion and the standard streams, and leaves the terminal as
// it found it. One implementation per system:
//   posix/console.cpp         the locale's character set (nl_langinfo(CODESET)),
//                             converted with iconv;
//   win32/system/console.cpp  UTF-16 to a console (WriteConsoleW, the console's
//                             code pages untouched), UTF-8 to a file or a pipe.
// startConsole comes first, before any text; finishStandardOutput last, once.
#pragma once

#include <string>
#include <string_view>

namespace c3ws::sys {

enum class Stream { out, error };

// Why standard output did not take its text.
enum class OutputError {
    none,
    readerGone,    // a pipe whose reader has gone: nobody reads the text any more
    diskFull,      // no space left (a full disk, /dev/full) or the quota used up
    fileTooLarge,  // the file has reached the largest size the system allows the process
    other,         // any other failure, of a write or of the closing
};

// Takes the user's locale (POSIX; the language the command line speaks is
// settled elsewhere) and keeps a pipe whose reader has gone from ending the
// process: a write to it fails instead (SIGPIPE ignored).
void startConsole();

// Writes the UTF-8 text. A character the destination cannot show is written as
// a readable stand-in ("x" for ×, "?" for what has none). Standard error is
// written at once; standard output may be held until finishStandardOutput. A
// failure is not reported here: standard output keeps its first one.
void writeText(Stream stream, std::string_view text);

// Writes out what standard output still holds, closes it, and gives its first
// failure since the start. A standard output closed before the start is no
// failure unless text was written to it.
OutputError finishStandardOutput();

// The characters of a name as the system spells it: on Windows UTF-8 (from the
// wide command line), elsewhere the locale's character set, as the user's
// terminal typed it. A byte that begins no character comes as a stray byte
// (utf8::isStrayByte).
std::u32string charactersOfName(std::string_view name);

}  // namespace c3ws::sys
