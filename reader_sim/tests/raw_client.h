// A raw client on the simulator's device, as the library opens it: send a
// frame as hex, receive what arrives as hex.
#pragma once

#include "hex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qxsim {

using namespace std::chrono_literals;

class RawClient {
  public:
    explicit RawClient(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~RawClient() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int fd() const { return fd_; }
    void send(const std::string& hex) {
        const Bytes b = *parseHex(hex);
        ASSERT_EQ(static_cast<ssize_t>(b.size()), ::write(fd_, b.data(), b.size()));
    }
    // Everything that arrives until `want` bytes are there or the time is up.
    std::string receive(std::size_t want, std::chrono::milliseconds limit = 2000ms) {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                std::uint8_t buf[4096];
                const auto n = ::read(fd_, buf, sizeof buf);
                if (n > 0) {
                    got.insert(got.end(), buf, buf + n);
                }
            }
        }
        return toHex(got);
    }
    int waiting() const {
        int n = 0;
        ::ioctl(fd_, FIONREAD, &n);
        return n;
    }

  private:
    int fd_;
};

} // namespace qxsim
