// The command line's text on POSIX systems: written in the character set of the
// user's locale, which is what the terminal shows (a GB18030 or GBK terminal
// shows UTF-8 bytes as other characters). Messages are UTF-8 inside the
// program; iconv converts them at this edge, and the names they echo back from
// the locale's character set.
#include "platform/console.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/utf8.h"

namespace c3ws::sys {
namespace {

const iconv_t noConversion = reinterpret_cast<iconv_t>(-1);

struct Console {
    // Both stay noConversion for a UTF-8 locale, and until startConsole.
    iconv_t toTerminal = noConversion;  // UTF-8 to the locale's set
    iconv_t fromNames = noConversion;   // the locale's set to UTF-32LE
    OutputError outError = OutputError::none;
    bool outClosed = false;  // descriptor 1 was closed when the program started
};

Console console;

bool isUtf8(std::string_view charset) {
    std::string name;
    for (const char c : charset) {
        if (c != '-' && c != '_') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return name == "UTF8";
}

// A locale that is named but not installed still names the character set the
// user's terminal is set to: "zh_CN.GB18030@stroke" gives "GB18030". Without a
// name, UTF-8.
std::string charsetNamedByTheUser() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view locale(value);
        const std::size_t dot = locale.find('.');
        if (dot == std::string_view::npos) return "UTF-8";
        return std::string(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
    }
    return "UTF-8";
}

std::string localeCharset() {
    // The character set is all the command line takes from the locale (the
    // language is settled from the variables themselves), and LC_CTYPE is what
    // decides it, LC_ALL first: loading the other categories would cost a short
    // run a dozen files and a measurable share of its time.
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        return nl_langinfo(CODESET);
    }
    return charsetNamedByTheUser();
}

// Stand-ins for the characters of our messages that a narrow character set
// (ASCII under the C locale, Latin-1) lacks; anything else becomes "?".
std::string_view standInFor(char32_t c) {
    switch (c) {
        case U'“':
        case U'”': return "\"";
        case U'‘':
        case U'’': return "'";
        case U'×': return "x";
        case U'→': return "->";
        case U'…': return "...";
        case U'—':
        case U'–': return "-";
        case U'、':
        case U'，': return ", ";
        case U'：': return ": ";
        case U'；': return "; ";
        case U'（': return " (";
        case U'）': return ") ";
        case U'。': return ". ";
        case U'？': return "? ";
        default: return "?";
    }
}

// The text in the locale's set. iconv stops at a character the set lacks
// (EILSEQ); its stand-in goes out instead and the conversion goes on after it.
std::string toTerminal(std::string_view text) {
    if (console.toTerminal == noConversion) return std::string(text);
    iconv(console.toTerminal, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(text.size());
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    for (bool flushing = false;;) {
        char buffer[1024];
        char* next = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t result = flushing ? iconv(console.toTerminal, nullptr, nullptr, &next, &room)
                                            : iconv(console.toTerminal, &in, &inLeft, &next, &room);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer, next);
        if (error == E2BIG) continue;
        if (error == EILSEQ || error == EINVAL) {
            const utf8::Character c = utf8::firstCharacter(std::string_view(in, inLeft));
            const std::size_t skipped = c.length == 0 ? 1 : c.length;
            // The sets of a locale all hold ASCII, and the stand-ins are ASCII.
            out += c.length == 0 ? "?" : standInFor(c.value);
            in += skipped;
            inLeft -= skipped;
            continue;
        }
        if (error != 0 || flushing) break;
        flushing = true;  // the shift back to the initial state, for stateful sets
    }
    return out;
}

OutputError outputErrorOf(int code) {
    switch (code) {
        case EPIPE: return OutputError::readerGone;
        case ENOSPC:
        case EDQUOT: return OutputError::diskFull;
        case EFBIG: return OutputError::fileTooLarge;
        default: return OutputError::other;
    }
}

char32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<char32_t>(bytes[0]) | static_cast<char32_t>(bytes[1]) << 8 |
           static_cast<char32_t>(bytes[2]) << 16 | static_cast<char32_t>(bytes[3]) << 24;
}

// A standard stream the caller closed (prog >&-) leaves its descriptor free, and
// the next file opened would get it and take the text meant for the stream. The
// descriptor is held by /dev/null instead; text for standard output then counts
// as lost, as a write to the closed descriptor would have been.
void holdClosedStreams() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int placeholder = ::open("/dev/null", O_WRONLY);
        if (placeholder < 0) continue;
        if (placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
        if (fd == STDOUT_FILENO) console.outClosed = true;
    }
}

}  // namespace

void startConsole() {
    holdClosedStreams();
    std::signal(SIGPIPE, SIG_IGN);
    const std::string charset = localeCharset();
    if (isUtf8(charset)) return;
    console.toTerminal = iconv_open(charset.c_str(), "UTF-8");
    console.fromNames = iconv_open("UTF-32LE", charset.c_str());
    // A set iconv does not know: the text goes out as UTF-8, as it is held.
    if (console.toTerminal == noConversion || console.fromNames == noConversion) {
        if (console.toTerminal != noConversion) iconv_close(console.toTerminal);
        if (console.fromNames != noConversion) iconv_close(console.fromNames);
        console.toTerminal = console.fromNames = noConversion;
    }
}

void writeText(Stream stream, std::string_view text) {
    const std::string bytes = toTerminal(text);
    if (stream == Stream::error) {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
        return;
    }
    if (console.outError != OutputError::none) return;
    if (console.outClosed) {
        console.outError = OutputError::other;
        return;
    }
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::ferror(stdout)) {
        console.outError = outputErrorOf(errno);
    }
}

OutputError finishStandardOutput() {
    // As gnulib's close_stdout: a failed flush or close is a failure, except the
    // close of a descriptor that was closed from the start with nothing for it.
    const bool pending = __fpending(stdout) != 0;
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool closeFailed = std::fclose(stdout) != 0;
    const int closeError = errno;
    if (console.outError != OutputError::none) return console.outError;
    if (failedBefore) return OutputError::other;
    if (closeFailed && (pending || closeError != EBADF)) return outputErrorOf(closeError);
    return OutputError::none;
}

std::u32string charactersOfName(std::string_view name) {
    if (console.fromNames == noConversion) return utf8::decode(name);
    std::u32string characters;
    char* in = const_cast<char*>(name.data());
    std::size_t inLeft = name.size();
    iconv(console.fromNames, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        unsigned char buffer[256];
        char* next = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(console.fromNames, &in, &inLeft, &next, &outLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        for (const unsigned char* at = buffer; at + 4 <= reinterpret_cast<unsigned char*>(next); at += 4) {
            characters += littleEndian32(at);
        }
        if (error == EILSEQ || error == EINVAL) {
            characters += utf8::strayByteBase + static_cast<unsigned char>(*in);
            ++in;
            --inLeft;
            iconv(console.fromNames, nullptr, nullptr, nullptr, nullptr);
        } else if (error != 0 && error != E2BIG) {
            for (; inLeft > 0; ++in, --inLeft) characters += utf8::strayByteBase + static_cast<unsigned char>(*in);
        }
    }
    return characters;
}

}  // namespace c3ws::sys
