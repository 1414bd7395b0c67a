/*
 * Turns the words after the program name into one command and its options, or into a failure that
 * carries the message to print. A first pass looks for --help, -h or --version wherever an option
 * may stand, and returns that command alone. Otherwise the first word names list, patch or
 * inspect. Each later word must be an option that command accepts, given at most once, with its
 * value after '=' or as the next word.
 */
#include "cli/arguments.h"

#include <array>
#include <string_view>

#include "cli/messages.h"

namespace c3ws::cli {
namespace {

enum class Option { item, resolution, input, output, force };

struct OptionSpec {
    std::string_view name;
    Option option;
    bool takesValue;
};

// Each option, with whether it takes a value; names are looked up here by exact match, so no
// abbreviation is accepted.
constexpr std::array<OptionSpec, 5> optionSpecs{{
    {"--item", Option::item, true},
    {"--resolution", Option::resolution, true},
    {"--input", Option::input, true},
    {"--output", Option::output, true},
    {"--force", Option::force, false},
}};

// patch accepts every option, inspect only --input, and any other command none, so list takes no
// options at all.
bool accepts(Command command, Option option) {
    switch (command) {
        case Command::patch: return true;
        case Command::inspect: return option == Option::input;
        default: return false;
    }
}

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : optionSpecs) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

// Where a value option is stored; --force has no slot and gives null, so the parser handles it
// before asking.
std::optional<std::string>* slotFor(Arguments& arguments, Option option) {
    switch (option) {
        case Option::item: return &arguments.item;
        case Option::resolution: return &arguments.resolution;
        case Option::input: return &arguments.input;
        case Option::output: return &arguments.output;
        case Option::force: break;
    }
    return nullptr;
}

ParsedArguments failure(std::string reason) { return {std::nullopt, std::move(reason)}; }

ParsedArguments only(Command command) {
    Arguments arguments;
    arguments.command = command;
    return {std::move(arguments), {}};
}

constexpr std::string_view endOfOptions = "--";

// The word after an option that takes a value, written without "=", is its value
// unless it starts with "--" (then the value was forgotten).
bool takesNextWord(std::string_view word, std::span<const std::string> rest) {
    const OptionSpec* spec = findOption(word);
    // In 'patch --input --force' the next word starts with '--', so --input gets no value and
    // --force stays an option.
    return spec != nullptr && spec->takesValue && !rest.empty() && !rest.front().starts_with("--");
}

// --help or --version where an option may stand, in the command's place or
// after it, but neither as an option's value nor after "--". The first wins,
// whatever else is wrong with the call, so that help is always at hand.
std::optional<Command> helpOrVersion(std::span<const std::string> words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == endOfOptions) break;
        if (word == "--help" || word == "-h") return Command::help;
        if (word == "--version") return Command::version;
        // The command's place is never read as an option, and a value word is skipped, so in
        // 'patch --input -h' the -h is a file name, not a request for help.
        if (i > 0 && takesNextWord(word, words.subspan(i + 1))) ++i;
    }
    return std::nullopt;
}

}  // namespace

ParsedArguments parseArguments(std::span<const std::string> words) {
    if (const std::optional<Command> command = helpOrVersion(words)) return only(*command);
    if (words.empty()) return failure(messages::missingCommand());

    Arguments arguments;
    const std::string& name = words.front();
    if (name == "list") {
        arguments.command = Command::list;
    } else if (name == "patch") {
        arguments.command = Command::patch;
    } else if (name == "inspect") {
        arguments.command = Command::inspect;
    } else {
        return failure(messages::unknownCommand(name));
    }

    bool optionsEnded = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // Only the first '--' ends the options; every word after it, including another '--', is
        // refused.
        if (!optionsEnded && word == endOfOptions) {
            optionsEnded = true;
            continue;
        }
        // No command takes words of its own: files are named by --input and --output.
        if (optionsEnded || !word.starts_with('-')) return failure(messages::unexpectedWord(name, word));
        // The split is at the first '=', so '--input=a=b' gives --input the value 'a=b'.
        const std::size_t equals = word.find('=');
        const std::string_view optionName = word.substr(0, equals);
        const OptionSpec* spec = findOption(optionName);
        if (spec == nullptr || !accepts(arguments.command, spec->option)) {
            return failure(messages::unknownOption(name, optionName));
        }

        if (!spec->takesValue) {
            // A flag written with '=' is refused rather than read, and a second --force counts as
            // repeated.
            if (equals != std::string_view::npos) return failure(messages::unexpectedValue(spec->name));
            if (arguments.force) return failure(messages::repeatedOption(spec->name));
            arguments.force = true;
            continue;
        }

        std::string value;
        if (equals != std::string_view::npos) {
            value = word.substr(equals + 1);
        } else if (takesNextWord(optionName, words.subspan(i + 1))) {
            value = words[++i];
        } else {
            return failure(messages::missingValue(spec->name));
        }
        // '--input=' with nothing after it is a missing value, just like an option at the end of
        // the words.
        if (value.empty()) return failure(messages::missingValue(spec->name));

        std::optional<std::string>* slot = slotFor(arguments, spec->option);
        if (slot->has_value()) return failure(messages::repeatedOption(spec->name));
        *slot = std::move(value);
    }
    return {std::move(arguments), {}};
}

}  // namespace c3ws::cli
