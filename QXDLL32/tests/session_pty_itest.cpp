// The shared library over a real pseudo-terminal, with a minimal peer in
// the test: the port session, one beep, and raw transfer of line-control bytes.
#include "pty_peer.h"
#include "qxdll32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdlib.h>

#include <unistd.h>

namespace qx::test {
namespace {

// Answers every frame with its command code and status 0x00.
std::optional<Bytes> acknowledge(const Bytes& frame) {
    return Bytes{frame.at(1), 0x00};
}

class LibraryOnPty : public ::testing::Test {
  protected:
    void SetUp() override { peer.setResponder(acknowledge); }
    void TearDown() override {
        if (handle > 0)
            ClosePort(handle);
    }
    PtyPeer peer;
    int handle = 0;
};

TEST_F(LibraryOnPty, OpensCom1AndBeeps) {
    ASSERT_EQ(InitPort(1, &handle), 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
    EXPECT_EQ(QX_Beep(handle, 77, 1), 0); // the second argument is never read
    EXPECT_EQ(peer.frames(), (std::vector<Bytes>{{0x02, 0x0B, 0x01}, {0x02, 0x0B, 0x01}}));
}

TEST_F(LibraryOnPty, RefusedAndSilentReader) {
    ASSERT_EQ(InitPort(1, &handle), 0);
    peer.setResponder([](const Bytes&) { return Bytes{0x0B, 0x01}; });
    EXPECT_EQ(QX_Beep(handle, 0, 1), 1);

    peer.setResponder([](const Bytes&) { return std::nullopt; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QX_LED(handle, 1, 2), 1);
    const auto took = std::chrono::steady_clock::now() - start;
    // Six polls of 55 ms; only the lower bound is firm on a loaded machine.
    EXPECT_GE(took, std::chrono::milliseconds(320));
    EXPECT_EQ(peer.frames().back(), (Bytes{0x03, 0x12, 0x01, 0x02}));
}

TEST_F(LibraryOnPty, SessionTable) {
    ASSERT_EQ(InitPort(1, &handle), 0);
    int again = 0;
    EXPECT_EQ(InitPort(1, &again), 0); // held port: the session's handle comes back
    EXPECT_EQ(again, handle);
    int missing = 0;
    EXPECT_EQ(InitPort(2, &missing), 0); // no COM2: still the session's handle
    EXPECT_EQ(missing, handle);

    EXPECT_EQ(ClosePort(handle), 0);
    EXPECT_EQ(QX_Beep(handle, 0, 1), 1); // closed: refused without I/O
    EXPECT_EQ(InitPort(2, &missing), -1);
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(ClosePort(handle), 0); // closing twice is harmless

    ASSERT_EQ(InitPort(1, &handle), 0); // the port is free again
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
}

TEST_F(LibraryOnPty, StrangeHandlesAreLeftAlone) {
    ASSERT_EQ(InitPort(1, &handle), 0);
    const std::size_t framesBefore = peer.frames().size();
    // Standard error is the host program's, not a port of this library.
    EXPECT_EQ(QX_Beep(2, 0, 1), 1);
    EXPECT_EQ(ClosePort(2), 0);
    EXPECT_EQ(::write(2, "", 0), 0);     // still open
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0); // the session survived
    EXPECT_EQ(peer.frames().size(), framesBefore + 1);
}

TEST_F(LibraryOnPty, ArgumentsOutsideAByteAreNotSent) {
    ASSERT_EQ(InitPort(1, &handle), 0);
    EXPECT_EQ(QX_Beep(handle, 0, 256), 5);
    EXPECT_EQ(QX_LED(handle, -1, 0), 5);
    EXPECT_TRUE(peer.frames().empty());
}

// COM0 and COM-1 are names like any other in QX_COM_DIR; without it, port
// numbers below 1 name no device.
TEST_F(LibraryOnPty, PortNumbersBelowOne) {
    const std::string com1 = peer.comDir() + "/COM1";
    std::filesystem::create_symlink(std::filesystem::read_symlink(com1), peer.comDir() + "/COM0");
    ASSERT_EQ(InitPort(0, &handle), 0);
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
    EXPECT_EQ(ClosePort(handle), 0);
    handle = 0;

    const std::string comDir = peer.comDir();
    ::unsetenv("QX_COM_DIR");
    int word = 0;
    EXPECT_EQ(InitPort(0, &word), -1);
    EXPECT_EQ(word, -1);
    EXPECT_EQ(InitPort(-1, &word), -1);
    ::setenv("QX_COM_DIR", comDir.c_str(), 1);
}

// LF, CR, ^C, XON and XOFF would be changed or swallowed by a cooked line.
TEST_F(LibraryOnPty, LineControlBytesPassUnchangedBothWays) {
    ASSERT_EQ(InitPort(1, &handle), 0);
    EXPECT_EQ(QX_LED(handle, 0x0A, 0x0D), 0);
    EXPECT_EQ(QX_LED(handle, 0x03, 0x11), 0);
    EXPECT_EQ(QX_Beep(handle, 0, 0x13), 0);
    EXPECT_EQ(peer.frames(),
              (std::vector<Bytes>{
                  {0x03, 0x12, 0x0A, 0x0D}, {0x03, 0x12, 0x03, 0x11}, {0x02, 0x0B, 0x13}}));

    // From the reader: each byte as the first reply byte (a swallowed one
    // would shift the status out of place), then as serial-number data.
    for (std::uint8_t b : Bytes{0x0A, 0x0D, 0x03, 0x11, 0x13}) {
        SCOPED_TRACE(static_cast<int>(b));
        peer.setResponder([b](const Bytes&) { return Bytes{b, 0x00}; });
        EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
    }
    peer.setResponder([](const Bytes&) { return Bytes{0x03, 0x00, 0x0A, 0x0D, 0x03, 0x11}; });
    char serial[9] = {};
    ASSERT_EQ(QX_GetSnr(handle, serial), 0);
    EXPECT_STREQ(serial, "0A0D0311");
    peer.setResponder([](const Bytes&) { return Bytes{0x03, 0x00, 0x13, 0x11, 0x0D, 0x0A}; });
    ASSERT_EQ(QX_GetSnr(handle, serial), 0);
    EXPECT_STREQ(serial, "13110D0A");
}

} // namespace
} // namespace qx::test
