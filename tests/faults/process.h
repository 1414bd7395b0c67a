// The command line started as a child that a test can limit, run as another
// user, or kill at a moment of its choosing; a run that does not end by itself
// within the time allowed is killed and reported as hung.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace c3ws::faults {

// The exit statuses the command line's help promises for a bad input and a bad output.
inline constexpr int inputProblem = 2;
inline constexpr int outputProblem = 3;

struct Launch {
    std::vector<std::string> arguments;  // after the program's name
    std::string folder;                  // the working folder
    std::optional<uid_t> user;           // run as this user (and group of the same number)
    std::optional<std::size_t> addressSpace;  // bytes of address space allowed
    std::vector<std::string> wrapper;  // a program that runs the command line (strace …)
    bool english = false;              // in the English locale; else the Chinese one
    int standardInput = -1;            // a descriptor it reads as its standard input
};

struct Ending {
    int status = -1;  // exit status; -1 when killed
    bool hung = false;
    std::string err;  // what it wrote to stderr
};

class Child {
public:
    explicit Child(const Launch& launch);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void kill();
    Ending wait(std::chrono::seconds allowed = std::chrono::seconds(60));

private:
    pid_t pid_ = -1;
    std::string errPath_;
};

inline Ending runToEnd(const Launch& launch) { return Child(launch).wait(); }

}  // namespace c3ws::faults
