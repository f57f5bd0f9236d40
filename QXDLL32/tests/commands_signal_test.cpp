// QX_Beep and QX_LED frames, results and refused values.
#include "commands.h"
#include "fake_platform.h"
#include "link.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx {
namespace {

class Signal : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.addPort("COM1");
        // Only COM1 is added to the fake, so a zero result means initPort(1, ...) opened that
        // name, and a failure here stops the test before it runs.
        ASSERT_EQ(link.initPort(1, &handle), 0);
    }
    test::FakePlatform fake;
    Link link{fake};
    std::int32_t handle = 0;
};

TEST_F(Signal, FramesOnTheWire) {
    struct Case {
        const char* name;
        std::function<int(Link&, PortHandle)> command;
        const char* wire;
    };
    const std::vector<Case> cases = {
        {"beep 1", [](Link& l, PortHandle h) { return beep(l, h, 1); }, "020B01"},
        {"beep 0", [](Link& l, PortHandle h) { return beep(l, h, 0); }, "020B00"},
        {"beep 255", [](Link& l, PortHandle h) { return beep(l, h, 255); }, "020BFF"},
        {"LED 1 2", [](Link& l, PortHandle h) { return led(l, h, 1, 2); }, "03120102"},
        {"LED 255 0", [](Link& l, PortHandle h) { return led(l, h, 255, 0); }, "0312FF00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each fake write takes the next queued reply, so one reply is queued per command; its
        // status byte 00 is what makes the command return 0.
        fake.queueReplyHex("0B00");
        EXPECT_EQ(c.command(link, handle), 0);
        // writtenHex keeps every write in order, so back() is this command's frame; each value
        // goes out as one upper-case hex byte, so 255 becomes FF.
        EXPECT_EQ(fake.writtenHex().back(), c.wire);
    }
}

TEST_F(Signal, ResultFollowsTheStatusByte) {
    struct Case {
        const char* reply; // nullptr: silent reader
        int result;
    };
    const Case cases[] = {
        {"0B00", 0}, {"FF00", 0}, {"0B00112233445566", 0}, {"0B01", 1}, {"0B", 1}, {nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "silent");
        // With nothing queued, the fake's write schedules no input, so the command sees a silent
        // reader.
        if (c.reply)
            fake.queueReplyHex(c.reply);
        EXPECT_EQ(beep(link, handle, 1), c.result);
        if (c.reply)
            fake.queueReplyHex(c.reply);
        EXPECT_EQ(led(link, handle, 1, 2), c.result);
    }
}

TEST_F(Signal, ValuesOutsideAByteAreRefusedUnsent) {
    // The last value is written as -2147483647 - 1 so the expression stays an int; 2147483648
    // alone does not fit one.
    for (int bad : {-1, 256, 4095, -2147483647 - 1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(beep(link, handle, bad), 5);
        EXPECT_EQ(led(link, handle, bad, 0), 5);
        EXPECT_EQ(led(link, handle, 0, bad), 5);
    }
    // No write and no virtual time passed, so the range check runs before the port is touched or
    // any pause is taken.
    EXPECT_EQ(fake.writeCount(), 0u);
    EXPECT_EQ(fake.nowMs(), 0u);
}

} // namespace
} // namespace qx
