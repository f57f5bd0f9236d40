// InitPort / ClosePort on the in-memory port: the session-state table, the
// handle registry, and commands outside a session.
#include "commands.h"
#include "fake_platform.h"
#include "link.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx {
namespace {

using test::FakePlatform;

// A link with COM1 and COM2 present, optionally with a session open on COM1
// that has run one command (so its lists are not empty).
struct Bench {
    // Builds the bench in the constructor so every case starts from the same ports; the EXPECTs
    // only report a failed setup, and construction goes on regardless.
    explicit Bench(bool withSession) {
        fake.addPort("COM1");
        fake.addPort("COM2");
        if (withSession) {
            EXPECT_EQ(link.initPort(1, &sessionHandle), 0);
            // The reply is queued before the exchange so the fake has it waiting at the first
            // poll; the exchange leaves the link's command and reply lists non-empty, which
            // StateTable's listsKept column relies on.
            fake.queueReplyHex("0B00");
            EXPECT_EQ(link.exchange(sessionHandle, "020B01"), "0B00");
        }
    }
    FakePlatform fake;
    Link link{fake};
    std::int32_t sessionHandle = 0;
};

// Each case runs on a fresh Bench and checks four things after one initPort: the return, what was
// written to the handle word, the link's session handle, and whether the earlier command's lines
// survived.
TEST(Session, StateTable) {
    struct Expect {
        int result;
        std::function<std::int32_t(const Bench&)> handleWord;
        std::function<PortHandle(const Bench&)> sessionAfter;
        bool listsKept; // the last command's lines still there
    };
    struct Case {
        const char* name;
        bool withSession;
        std::function<void(Bench&)> setUp;
        int port;
        Expect expect;
    };
    // Expected word when initPort opened a fresh port during the case, computed from the fake's
    // nextHandle() after the call.
    const auto newHandle = [](const Bench& b) { return b.fake.nextHandle() - 4; };
    const auto sessionHandle = [](const Bench& b) { return b.sessionHandle; };
    const auto none = [](const Bench&) { return PortHandle{0}; };
    const auto invalid = [](const Bench&) { return kInvalidPort; };
    const auto nothing = [](Bench&) {};

    // Read across the rows: with a session open, a port that is missing, is 0 or is the session's
    // own hands back the session's handle with result 0, while a port that opens but fails setup
    // returns -1 and leaves the session in place.
    const std::vector<Case> cases = {
        {"no session, port opens", false, nothing, 1, {0, newHandle, newHandle, false}},
        {"no session, no such port", false, nothing, 7, {-1, invalid, none, false}},
        {"no session, settings not read",
         false,
         [](Bench& b) { b.fake.setFailGetSettings(true); },
         1,
         {-1, newHandle, none, false}},
        {"no session, settings not written",
         false,
         [](Bench& b) { b.fake.setFailSetSettings(true); },
         1,
         {-1, newHandle, none, false}},
        {"session, another port opens", true, nothing, 2, {0, newHandle, newHandle, false}},
        {"session, its own held port", true, nothing, 1, {0, sessionHandle, sessionHandle, true}},
        {"session, no such port", true, nothing, 7, {0, sessionHandle, sessionHandle, true}},
        {"session, port 0", true, nothing, 0, {0, sessionHandle, sessionHandle, true}},
        {"session, port opens but not set up",
         true,
         [](Bench& b) { b.fake.setFailSetSettings(true); },
         2,
         {-1, newHandle, sessionHandle, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.withSession);
        c.setUp(b);
        std::int32_t word = 12345;

        EXPECT_EQ(b.link.initPort(c.port, &word), c.expect.result);

        EXPECT_EQ(word, c.expect.handleWord(b));
        EXPECT_EQ(b.link.sessionHandle(), c.expect.sessionAfter(b));
        // Lists survive only when the session is kept; a new session or none leaves them empty.
        EXPECT_EQ(!b.link.replyList().empty(), c.expect.listsKept);
        // A -1 result with a real handle in the word means the port was opened, then closed
        // because its settings could not be read or written.
        if (c.expect.result == -1 && word != kInvalidPort) {
            EXPECT_FALSE(b.fake.isOpen(word)); // opened and closed again
        }
        if (c.withSession) {
            EXPECT_TRUE(b.fake.isOpen(b.sessionHandle)); // never closed by InitPort
        }
    }
}

TEST(Session, NewSessionSetsTheFourLineFieldsAndNothingIsSent) {
    Bench b(false);
    std::int32_t handle = 0;
    ASSERT_EQ(b.link.initPort(1, &handle), 0);
    const LineSettings s = b.fake.settingsOf(handle).value();
    EXPECT_EQ(s.baudRate, 57600u);
    EXPECT_EQ(s.byteSize, 8);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.stopBits, 0);
    // Nothing written and nothing polled: opening configures the line but exchanges no frame with
    // the reader.
    EXPECT_EQ(b.fake.writeCount(), 0u);
    EXPECT_EQ(b.fake.pollCount(), 0);
}

// The number is appended to "COM" as it stands, so 0 and -1 reach the devices named COM0 and
// COM-1; each handle is closed before the next open, so every iteration starts with no session.
TEST(Session, PortNumbersFormDeviceNamesAsTheyAre) {
    FakePlatform fake;
    fake.addPort("COM0");
    fake.addPort("COM-1");
    fake.addPort("COM12");
    Link link{fake};
    for (int port : {0, -1, 12}) {
        std::int32_t handle = 0;
        EXPECT_EQ(link.initPort(port, &handle), 0) << port;
        EXPECT_EQ(link.closePort(handle), 0);
    }
}

TEST(Session, CloseEndsTheSessionAndAMissingPortThenFails) {
    Bench b(true);
    EXPECT_EQ(b.link.closePort(b.sessionHandle), 0);
    EXPECT_FALSE(b.link.sessionOpen());
    EXPECT_FALSE(b.fake.isOpen(b.sessionHandle));
    EXPECT_TRUE(b.link.commandList().empty() && b.link.replyList().empty());
    std::int32_t word = 0;
    // Once the session is gone, a port that does not open reports -1 and kInvalidPort instead of
    // handing back a handle.
    EXPECT_EQ(b.link.initPort(7, &word), -1);
    EXPECT_EQ(word, kInvalidPort);
    // The closed port can be opened again.
    EXPECT_EQ(b.link.initPort(1, &word), 0);
}

TEST(Session, CloseOfAHandleNotOpenedHereTouchesNothing) {
    for (bool withSession : {false, true}) {
        SCOPED_TRACE(withSession ? "session open" : "no session");
        Bench b(withSession);
        // None of these was handed out by the link; closePort still returns 0 for each, but passes
        // none to the platform and leaves any session as it was.
        for (PortHandle stranger : {0, 1, 2, 999, -1}) {
            EXPECT_EQ(b.link.closePort(stranger), 0);
        }
        EXPECT_TRUE(b.fake.closedHandles().empty());
        EXPECT_EQ(b.link.sessionOpen(), withSession);
    }
}

TEST(Session, SecondCloseOfTheSameHandleClosesNothing) {
    Bench b(true);
    EXPECT_EQ(b.link.closePort(b.sessionHandle), 0);
    EXPECT_EQ(b.link.closePort(b.sessionHandle), 0);
    // Exactly one platform close: the second closePort finds the handle no longer registered.
    EXPECT_EQ(b.fake.closedHandles(), std::vector<PortHandle>{b.sessionHandle});
}

// Opening COM2 while the COM1 session is open replaces the session but does not close the earlier
// handle.
TEST(Session, AReplacedSessionsHandleStaysTheCallersToClose) {
    Bench b(true);
    std::int32_t second = 0;
    ASSERT_EQ(b.link.initPort(2, &second), 0);
    EXPECT_TRUE(b.fake.isOpen(b.sessionHandle));
    // Closing the earlier handle closes it and ends the session.
    EXPECT_EQ(b.link.closePort(b.sessionHandle), 0);
    EXPECT_FALSE(b.fake.isOpen(b.sessionHandle));
    EXPECT_FALSE(b.link.sessionOpen());
    // The later one is still the caller's to close, with or without a session.
    EXPECT_EQ(b.link.closePort(second), 0);
    EXPECT_FALSE(b.fake.isOpen(second));
}

TEST(Session, CommandsWithoutASessionOrWithAStrangeHandleDoNoIo) {
    struct Case {
        const char* name;
        bool withSession;
        bool closeFirst;
        std::function<PortHandle(const Bench&)> handle;
    };
    const std::vector<Case> cases = {
        {"never opened", false, false, [](const Bench&) { return PortHandle{100}; }},
        {"after close", true, true, [](const Bench& b) { return b.sessionHandle; }},
        {"handle not opened here", true, false, [](const Bench&) { return PortHandle{1}; }},
        {"handle 0", true, false, [](const Bench&) { return PortHandle{0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.withSession);
        if (c.closeFirst)
            b.link.closePort(b.sessionHandle);
        // Counted after Bench's setup and any close, so only calls made by the commands below are
        // measured.
        const int callsBefore = b.fake.portCallCount();
        b.fake.queueReplyHex("0B00");

        // Both commands return 1 without writing, and exchange gives no reply, for all four
        // handles.
        EXPECT_EQ(beep(b.link, c.handle(b), 1), 1);
        EXPECT_EQ(led(b.link, c.handle(b), 1, 2), 1);
        EXPECT_EQ(b.link.exchange(c.handle(b), "020B01"), std::nullopt);

        EXPECT_EQ(b.fake.portCallCount(), callsBefore);
        // 55 is what Bench's own exchange left on the fake clock; any poll by these commands would
        // raise it.
        EXPECT_EQ(b.fake.nowMs(), c.withSession ? 55u : 0u); // no polling either
    }
}

// A null word is refused before any open is attempted.
TEST(Session, NullHandleWordOpensNothing) {
    Bench b(false);
    EXPECT_EQ(b.link.initPort(1, nullptr), -1);
    EXPECT_EQ(b.fake.openAttempts(), 0);
}

} // namespace
} // namespace qx
