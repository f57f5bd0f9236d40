// Runs the qx7100-sim program for tests: start with pipes, read its output,
// wait for its exit.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qxsim {

using namespace std::chrono_literals;

// Starts the simulator from tests and watches it. start forks; the child points standard input at
// the input pipe or /dev/null and its output and error at pipes, then runs QXSIM_PROGRAM with a
// writable copy of args, exiting 127 if execv fails. The pipes are opened O_CLOEXEC so only the
// dup2 copies on 0, 1 and 2 survive the exec, and the parent closes the child's ends so reads see
// end of file once the child exits. readSome collects bytes one at a time in 20ms polls until the
// limit, end of file or, with lineOnly, a newline, which it drops. waitExit polls 500 times at
// 10ms, returning the exit code or 128 plus the signal, else kills the child and returns -1.
struct Running {
    pid_t pid = -1;
    int in = -1;  // its standard input, when asked for; else it reads /dev/null
    int out = -1; // its standard output
    int err = -1; // its standard error
};

inline Running start(const std::vector<std::string>& args, bool withInput = false) {
    int inPipe[2] = {-1, -1};
    int outPipe[2];
    int errPipe[2];
    if (withInput) {
        EXPECT_EQ(0, ::pipe2(inPipe, O_CLOEXEC));
    }
    EXPECT_EQ(0, ::pipe2(outPipe, O_CLOEXEC));
    EXPECT_EQ(0, ::pipe2(errPipe, O_CLOEXEC));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int input = withInput ? inPipe[0] : ::open("/dev/null", O_RDONLY);
        ::dup2(input, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        std::vector<char*> argv;
        std::string program = QXSIM_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (withInput) {
        ::close(inPipe[0]);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    return {pid, inPipe[1], outPipe[0], errPipe[0]};
}

inline std::string readSome(int fd, std::chrono::milliseconds limit, bool lineOnly) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        char c;
        if (::read(fd, &c, 1) != 1) {
            break;
        }
        if (lineOnly && c == '\n') {
            break;
        }
        text += c;
    }
    return text;
}

inline int waitExit(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace qxsim
