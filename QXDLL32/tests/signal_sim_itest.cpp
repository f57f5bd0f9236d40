// The shared library with the reader simulator on a pseudo-terminal: the
// buzzer and LED commands, and the exchange's handling of a slow, silent,
// split or flooding reader.
#ifdef QX_HAVE_SIM

#include "pty_server.h"
#include "qxdll32.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <thread>

namespace {

class WithSimulator : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qx-sim-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        comDir = pattern;
        server.linkAs(comDir + "/COM1");
        ::setenv("QX_COM_DIR", comDir.c_str(), 1);
        ASSERT_EQ(InitPort(1, &handle), 0);
    }
    void TearDown() override {
        ClosePort(handle);
        ::unsetenv("QX_COM_DIR");
        server.unlink();
        std::error_code ignored;
        std::filesystem::remove_all(comDir, ignored);
    }
    static double msSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    qxsim::Reader reader;
    qxsim::PtyServer server{reader};
    std::string comDir;
    int handle = 0;
};

TEST_F(WithSimulator, BeepAndLedReachTheReader) {
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
    EXPECT_EQ(QX_Beep(handle, 0, 255), 0);
    EXPECT_EQ(QX_LED(handle, 1, 2), 0);
    EXPECT_EQ(reader.beeps(), 2);
    EXPECT_EQ(reader.ledCommands(), 1);
}

TEST_F(WithSimulator, RefusedStatusFails) {
    server.control("status 07");
    EXPECT_EQ(QX_Beep(handle, 0, 1), 1);
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
}

TEST_F(WithSimulator, SilentReaderFailsAfterSixPollsAndTheNextCommandWorks) {
    server.control("silent 1");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QX_Beep(handle, 0, 1), 1);
    EXPECT_GE(msSince(start), 320.0); // six polls of 55 ms
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
}

TEST_F(WithSimulator, SlowReaderIsHeardWithinSixPolls) {
    server.control("delay 120");
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
    server.control("delay 0");
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
}

// A reply is what waits at the poll that finds it; the library does not wait
// for the rest. The serial number's data, sent 250 ms after code and status,
// becomes the start of the next command's reply and spoils its status.
TEST_F(WithSimulator, LateTailOfAReplyStartsTheNextReply) {
    ASSERT_EQ(QX_Request(handle), 4);
    server.control("split 250");
    char serial[9] = {};
    QX_GetSnr(handle, serial); // judged on "0300" alone
    server.control("split 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(QX_Beep(handle, 0, 1), 1); // "A1B2C3D4" + "0B00": status "B2"
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0); // clean again
}

TEST_F(WithSimulator, FloodIsDiscardedAndTheLinkRecovers) {
    server.control("flood 3000");
    testing::internal::CaptureStderr();
    EXPECT_EQ(QX_Beep(handle, 0, 1), 1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("数据: 传入数据位数太长"), std::string::npos) << message;
    EXPECT_EQ(QX_Beep(handle, 0, 1), 0);
}

TEST_F(WithSimulator, HeldPortHandsBackTheSession) {
    int again = 0;
    EXPECT_EQ(InitPort(1, &again), 0);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(QX_Beep(again, 0, 1), 0);
}

} // namespace

#endif // QX_HAVE_SIM
