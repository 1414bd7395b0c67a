#include "tests/cli/run_cli.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/fixtures/fixtures.h"

#ifndef C3WS_CLI_PATH
#error "C3WS_CLI_PATH comes from the build: the path of c3widescreen-cli"
#endif

namespace c3ws::testing {

std::vector<std::string> environmentWith(const std::vector<std::string>& localeVariables) {
    std::vector<std::string> variables = localeVariables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        // Any LC_ variable counts, so a caller's LC_ALL=zh_CN.UTF-8 is dropped and cannot outrank
        // the given LANG=C.UTF-8.
        const bool decides = text.starts_with("LANG=") || text.starts_with("LC_") ||
                             text.starts_with("LANGUAGE=") || text.starts_with("LOCPATH=");
        if (!decides) variables.emplace_back(text);
    }
    return variables;
}

std::vector<std::string> environmentFor(const std::string& locale) { return environmentWith({"LANG=" + locale}); }

CliRun runCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
              const std::string& locale) {
    CliSetup setup;
    setup.localeVariables = {"LANG=" + locale};
    return runCli(arguments, workingFolder, setup);
}

CliRun runCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
              const CliSetup& setup) {
    const fixtures::TemporaryFolder capture;
    const std::string outPath = capture.file("out");
    const std::string errPath = capture.file("err");

    // argv and envp point into the strings of words and variables, so neither vector may change
    // until execve has run.
    std::vector<std::string> words{C3WS_CLI_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables = environmentWith(setup.localeVariables);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The pipe's reading end is gone before the program writes a byte.
    int pipeEnds[2] = {-1, -1};
    // The reading end is closed before fork, so no process ever holds it and the program's first
    // write meets a pipe with no reader.
    if (setup.out == StandardOutput::closedPipe) {
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        ::close(pipeEnds[0]);
    }
    const char* outTarget = setup.out == StandardOutput::deviceFull ? "/dev/full" : outPath.c_str();
    // Built before fork, so the child only needs setrlimit between fork and exec.
    const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Only async-signal-safe calls from here to exec. SIGPIPE as a shell
        // leaves it, so that a program that does not guard against it dies of it.
        ::signal(SIGPIPE, SIG_DFL);
        // Each failure to set up descriptors or the working folder ends the child with 127, the
        // same status as a failed execve.
        const int out = setup.out == StandardOutput::closedPipe ? pipeEnds[1]
                                                                 : ::open(outTarget, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(workingFolder.c_str()) != 0) {
            ::_exit(127);
        }
        // Descriptor 1 is closed only after dup2, so the program starts with no standard output
        // while standard error still goes to errPath.
        if (setup.out == StandardOutput::closed) ::close(1);
        if (setup.out == StandardOutput::limitedFile) {
            ::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure throws.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }

    CliRun run;
    // A run ended by a signal gets status -1 and its signal number; a normal exit gets signal 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Only these two targets leave text in outPath; for the others out stays empty.
    const Bytes out = setup.out == StandardOutput::captured || setup.out == StandardOutput::limitedFile
                          ? fixtures::readFile(outPath)
                          : Bytes{};
    const Bytes err = fixtures::readFile(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

FolderSnapshot snapshot(const std::string& folder) {
    FolderSnapshot entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Names are relative to the folder, as "game/c3.exe"; a folder maps to empty Bytes, so a
        // new empty folder still changes the snapshot.
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        entries[name] = entry.is_regular_file() ? fixtures::readFile(entry.path().string()) : Bytes{};
    }
    return entries;
}

const Bytes& standIn() {
    static const Bytes bytes = fixtures::pseudoRandomBytes(1'200'000);
    return bytes;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\nb\n" gives two lines and "" none; a last line without a break is still kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void expectOneLine(const std::string& message, const std::vector<std::string>& mentions) {
    ASSERT_FALSE(message.empty());
    // The first line break must be the last byte: "x\n" passes, while "x" and "a\nb\n" fail.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "not one line: " << message;
    for (const std::string& part : mentions) {
        EXPECT_NE(message.find(part), std::string::npos) << "no \"" << part << "\" in: " << message;
    }
}

}  // namespace c3ws::testing
