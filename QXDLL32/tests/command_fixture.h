// A link with an open session on the in-memory port, for the command tests.
#pragma once

#include "fake_platform.h"
#include "link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx::test {

// Wire bytes are written in the tests with spaces between them; the fake
// reports them without.
inline std::string wire(std::string_view spaced) {
    std::string hex;
    for (char c : spaced) {
        if (c != ' ') {
            hex += c;
        }
    }
    return hex;
}

inline std::vector<std::uint8_t> bytesOf(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.addPort("COM1");
        ASSERT_EQ(link.initPort(1, &handle), 0);
    }

    // The frames written so far, and the last of them ("" when none).
    std::vector<std::string> frames() const { return fake.writtenHex(); }
    std::string lastFrame() const {
        const auto written = fake.writtenHex();
        return written.empty() ? std::string() : written.back();
    }

    FakePlatform fake;
    Link link{fake};
    std::int32_t handle = 0;
};

} // namespace qx::test
