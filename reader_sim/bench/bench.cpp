// Round-trip time of the simulator over its pseudo-terminal, measured from a
// raw client: write one frame, wait (poll) until the whole reply is there.
// Prints the median and the 99th percentile over 1000 frames of each kind.
#include "pty_server.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double roundTripMicros(int fd, const qxsim::Bytes& frame, std::size_t replySize) {
    const auto start = Clock::now();
    if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
        return -1;
    }
    std::size_t got = 0;
    while (got < replySize) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) {
            return -1;
        }
        std::uint8_t buf[256];
        const auto n = ::read(fd, buf, sizeof buf);
        if (n <= 0) {
            return -1;
        }
        got += static_cast<std::size_t>(n);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void measure(int fd, const char* name, const qxsim::Bytes& frame, std::size_t replySize) {
    constexpr int Frames = 1000;
    std::vector<double> times;
    times.reserve(Frames);
    for (int i = 0; i < Frames; ++i) {
        const double t = roundTripMicros(fd, frame, replySize);
        if (t < 0) {
            std::fprintf(stderr, "%s: no reply to frame %d\n", name, i);
            return;
        }
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %7.1f us   p99 %7.1f us   max %7.1f us   (%d frames)\n", name,
                times[times.size() / 2], times[times.size() * 99 / 100], times.back(), Frames);
}

} // namespace

int main() {
    qxsim::Reader reader;
    qxsim::PtyServer server(reader);
    const int fd = ::open(server.devicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open");
        return 1;
    }
    std::printf("qx7100-sim round trip on %s\n", server.devicePath().c_str());
    measure(fd, "beep 02 0B 01", {0x02, 0x0B, 0x01}, 2);
    measure(fd, "request 02 02 26", {0x02, 0x02, 0x26}, 4);
    // A selected, authenticated card for block reads (the request above left it ready).
    roundTripMicros(fd, {0x01, 0x03}, 6);
    roundTripMicros(fd, {0x01, 0x04}, 3);
    roundTripMicros(fd, {0x09, 0x06, 0x60, 0x01, 0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24}, 2);
    measure(fd, "masked read 02 1A 04", {0x02, 0x1A, 0x04}, 18);
    ::close(fd);
    return 0;
}
