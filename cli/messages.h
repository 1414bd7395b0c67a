// Every text the command line shows, in one place and in both its languages
// (language.h): the help, the one-line failure messages and the lines of the
// successful commands. Texts are UTF-8 (the console layer writes them as the
// terminal expects); option names stay ASCII so that they can be typed anywhere.
// Every name or value the user gave is shown through quotedName, escaped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/outcome.h"
#include "patch/build_image.h"
#include "patch/file_kind.h"
#include "patch/resolution_item.h"
#include "platform/console.h"
#include "platform/system.h"

namespace c3ws::cli {

// Writes the text and a line break to stderr, at once (console.h).
void printError(std::string_view line);

namespace messages {

std::string help();
std::string version();

// Calls that cannot be carried out.
std::string missingCommand();
std::string unknownCommand(std::string_view command);
std::string unknownOption(std::string_view command, std::string_view option);
std::string unexpectedWord(std::string_view command, std::string_view word);
std::string missingValue(std::string_view option);
std::string repeatedOption(std::string_view option);
std::string unexpectedValue(std::string_view option);
std::string bothChoices();
std::string noChoice();
std::string unknownItem(std::string_view text);
std::string unknownResolution(std::string_view text);
std::string noTable(ResolutionItem item);

// The input file.
std::string unreadableInput(const std::string& path, sys::FileError error,
                            const std::optional<sys::RefusedLink>& link = std::nullopt);
std::string emptyInput(const std::string& path);

// The engine's answer for a build of the input at path, of size bytes: exit
// status and words, one row per TableResult. Nothing for a finished build.
std::optional<Outcome> buildFailure(const BuiltImage& built, const std::string& path,
                                    std::size_t size, ResolutionItem item);

// The output file.
std::string outputExists(const std::string& path);
std::string unwritableOutput(const std::string& path, const sys::WriteResult& result);
std::string buildRefused(ResolutionItem item);
// writtenAs: the file actually written, where it is not the path as given: a
// link was followed, or the system dropped dots or spaces from its end (WriteResult).
std::string written(const std::string& path, const std::string& writtenAs, ResolutionItem item, std::size_t size);

// Standard output did not take the text (console.h); the line for stderr.
std::string standardOutputFailed(sys::OutputError error);

// An offset of the tables is below 1 (the engine skips that entry).
std::string badOffset();

// inspect: the kind of the file in one line for scripts (the same words in
// every language), a header, one tab-separated line per table, and the verdict.
std::string inspectKind(const FileClassification& kind);
std::string inspectHeader(const std::string& path, std::size_t size);
std::string inspectLine(const TableCarry& table);
std::string inspectVerdict(const FileClassification& kind);

// The cause of a failed read or write, as the user can act on it; with the link
// that was not followed, where the error names one.
std::string causeOf(sys::FileError error);
std::string causeOf(sys::FileError error, const std::optional<sys::RefusedLink>& link);

// An entry as the user knows it: "1366×768", or the prompt with its index.
std::string entryName(ResolutionItem item);

}  // namespace messages
}  // namespace c3ws::cli
