// Prints how long the library's exchanges take against the reader simulator
// on a pseudo-terminal: a measurement, not a test.
//   qxdll32-exchange-bench [rounds]
#include "pty_server.h"
#include "qxdll32.h"
#include "reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy of the timings and sorts it; at(q) picks index q·n, capped at n−1, so with 40
// rounds the median is index 20 and p99 is index 39, the maximum.
void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    std::printf("%-34s n=%-4zu min %7.2f  median %7.2f  p99 %7.2f  max %7.2f ms\n", what, ms.size(),
                ms.front(), at(0.5), at(0.99), ms.back());
}

// before() runs outside the timed span, so reconfiguring the simulator is not counted in the
// call's time.
std::vector<double> timeRounds(int rounds, const std::function<void()>& before,
                               const std::function<void()>& call) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        before();
        const auto start = Clock::now();
        call();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and max raises that and any negative count to 1;
    // without an argument 40 rounds are run.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    char pattern[] = "/tmp/qx-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const std::string comDir = pattern;
    qxsim::Reader reader;
    qxsim::PtyServer server(reader);
    server.linkAs(comDir + "/COM1");
    ::setenv("QX_COM_DIR", comDir.c_str(), 1);

    int handle = 0;
    // Each round opens and closes COM1; their results are ignored here, and the open after this
    // row is checked.
    report("InitPort + ClosePort", timeRounds(
                                       rounds, [] {},
                                       [&] {
                                           InitPort(1, &handle);
                                           ClosePort(handle);
                                       }));
    if (InitPort(1, &handle) != 0) {
        std::fprintf(stderr, "COM1 did not open\n");
        return 1;
    }
    report("QX_Beep, reader answers", timeRounds(
                                          rounds, [] {}, [&] { QX_Beep(handle, 0, 1); }));
    // The slow rows run a quarter as many rounds, at least one: 40 rounds give 10.
    report("QX_Beep, reader 120 ms late",
           timeRounds(
               std::max(1, rounds / 4), [&] { server.control("delay 120"); },
               [&] { QX_Beep(handle, 0, 1); }));
    // The delay is reset so the silent-reader row measures silence alone.
    server.control("delay 0");
    report("QX_Beep, silent reader",
           timeRounds(
               std::max(1, rounds / 4), [&] { server.control("silent 1"); },
               [&] { QX_Beep(handle, 0, 1); }));
    // The link is removed before its directory.
    ClosePort(handle);
    server.unlink();
    std::filesystem::remove_all(comDir);
    return 0;
}
