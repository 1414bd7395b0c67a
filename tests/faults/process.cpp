/*
 * Starts the command line in a forked child with stdout discarded, stderr in a temporary file, and
 * the launch's folder, input, address-space limit and user applied before execve. wait polls for
 * the end, kills a run past its deadline and reads back stderr. The destructor kills and reaps a
 * child not yet waited for, then removes the file.
 */
#include "tests/faults/process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/cli/run_cli.h"
#include "tests/fixtures/fixtures.h"

#ifndef C3WS_CLI_PATH
#error "C3WS_CLI_PATH comes from the build: the path of c3widescreen-cli"
#endif

namespace c3ws::faults {

Child::Child(const Launch& launch) {
    char pattern[] = "/tmp/c3ws-fault-err-XXXXXX";
    // The parent closes this descriptor after the fork; the child keeps it as stderr, and the path
    // stays so wait can read it and the destructor unlink it.
    const int err = ::mkstemp(pattern);
    if (err < 0) throw std::runtime_error("mkstemp failed");
    errPath_ = pattern;

    // argv and envp are built before the fork, so the child only points into storage that already
    // exists; with a wrapper, argv[0] is the wrapper's first word, and execve runs that path
    // without searching PATH.
    std::vector<std::string> words = launch.wrapper;
    words.emplace_back(C3WS_CLI_PATH);
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables =
        testing::environmentFor(launch.english ? testing::englishLocale : testing::chineseLocale);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    rlimit limit{};
    if (launch.addressSpace) limit.rlim_cur = limit.rlim_max = *launch.addressSpace;

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only async-signal-safe calls from here to exec.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(launch.folder.c_str()) != 0) {
            ::_exit(127);
        }
        if (launch.standardInput >= 0 && ::dup2(launch.standardInput, 0) < 0) ::_exit(127);
        if (launch.addressSpace && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
        // Groups go first and the uid last: once the uid is changed, the process may no longer be
        // allowed to change its groups or gid.
        if (launch.user && (::setgroups(0, nullptr) != 0 || ::setgid(*launch.user) != 0 ||
                            ::setuid(*launch.user) != 0)) {
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(err);
}

Child::~Child() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::unlink(errPath_.c_str());
}

void Child::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

Ending Child::wait(std::chrono::seconds allowed) {
    Ending ending;
    const auto deadline = std::chrono::steady_clock::now() + allowed;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
        // Past the deadline the child is killed and reaped with a blocking wait, and the ending is
        // marked hung.
        if (std::chrono::steady_clock::now() > deadline) {
            ending.hung = true;
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Marks the child reaped so the destructor neither signals nor waits on a pid that may be
    // reused.
    pid_ = -1;
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes err = fixtures::readFile(errPath_);
    ending.err.assign(err.begin(), err.end());
    return ending;
}

}  // namespace c3ws::faults
