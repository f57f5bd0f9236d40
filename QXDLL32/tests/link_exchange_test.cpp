// The frame exchange on the in-memory port: writes, polling, the reply line.
#include "fake_platform.h"
#include "link.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx {
namespace {

using test::FakePlatform;

class Exchange : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.addPort("COM1");
        ASSERT_EQ(link.initPort(1, &handle), 0);
        // Taken after initPort, so elapsedMs counts only the exchanges under test.
        startMs = fake.nowMs();
    }
    unsigned elapsedMs() const { return fake.nowMs() - startMs; }

    FakePlatform fake;
    Link link{fake};
    std::int32_t handle = 0;
    unsigned startMs = 0;
};

// count bytes spelled as hex, for replies of a chosen length.
std::string repeatHex(const char* pair, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += pair;
    return text;
}

// The failure table of the exchange, and its ordinary outcomes, one row each.
TEST_F(Exchange, OutcomeTable) {
    struct Case {
        const char* name;
        std::function<void(FakePlatform&)> setUp;
        std::string frameLine;
        std::vector<std::string> expectWritten;
        std::optional<std::string> expectReply; // nullopt: no reply line at all
        int expectPolls;
        int expectOverflowMessages;
    };
    // Every poll follows a 55 ms pause, at most six; an empty string means the exchange ran and
    // heard nothing, nullopt means no reply line was made; the line is checked as hex before any
    // write; more than 2048 waiting bytes are discarded with one overflow message.
    const std::vector<Case> cases = {
        {"answered at the first poll",
         [](FakePlatform& f) { f.queueReplyHex("0B00"); },
         "020B01",
         {"020B01"},
         "0B00",
         1,
         0},
        {"refused by status",
         [](FakePlatform& f) { f.queueReplyHex("0B01"); },
         "020B01",
         {"020B01"},
         "0B01",
         1,
         0},
        {"lower-case line sends the same bytes",
         [](FakePlatform& f) { f.queueReplyHex("0B00"); },
         "020b0a",
         {"020B0A"},
         "0B00",
         1,
         0},
        {"silent reader: six polls, empty line",
         [](FakePlatform&) {},
         "020B01",
         {"020B01"},
         "",
         6,
         0},
        {"write fails: no read, no line",
         [](FakePlatform& f) { f.setFailWrite(true); },
         "020B01",
         {},
         std::nullopt,
         0,
         0},
        {"odd-length line: nothing written",
         [](FakePlatform& f) { f.queueReplyHex("0B00"); },
         "020B0",
         {},
         std::nullopt,
         0,
         0},
        {"empty line: nothing written", [](FakePlatform&) {}, "", {}, std::nullopt, 0, 0},
        {"non-hex character: nothing written",
         [](FakePlatform&) {},
         "020B-1",
         {},
         std::nullopt,
         0,
         0},
        {"2049 waiting bytes: discarded, message, no line",
         [](FakePlatform& f) { f.queueReplyHex(repeatHex("5A", 2049)); },
         "020B01",
         {"020B01"},
         std::nullopt,
         1,
         1},
        {"exactly 2048 waiting bytes: one reply",
         [](FakePlatform& f) { f.queueReplyHex(repeatHex("00", 2048)); },
         "020B01",
         {"020B01"},
         repeatHex("00", 2048),
         1,
         0},
        {"status unreadable: nothing waiting at any poll",
         [](FakePlatform& f) {
             // An unreadable status counts as nothing waiting, so even the queued reply goes
             // unheard.
             f.setFailStatus(true);
             f.queueReplyHex("0B00");
         },
         "020B01",
         {"020B01"},
         "",
         6,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own fake and link, so its poll count and clock start at zero; the
        // fixture's are not used here.
        FakePlatform f;
        f.addPort("COM1");
        Link l{f};
        std::int32_t h = 0;
        ASSERT_EQ(l.initPort(1, &h), 0);
        c.setUp(f);

        const std::optional<std::string> reply = l.exchange(h, c.frameLine);

        EXPECT_EQ(f.writtenHex(), c.expectWritten);
        EXPECT_EQ(reply, c.expectReply);
        EXPECT_EQ(l.replyList().size(), c.expectReply ? 1u : 0u);
        // The command list holds the line as given, lower case included, even when nothing was
        // written.
        EXPECT_EQ(l.commandList(), std::vector<std::string>{c.frameLine});
        EXPECT_EQ(f.pollCount(), c.expectPolls);
        // Only the pauses move the clock, so elapsed time is 55 ms per poll: six polls give 330.
        EXPECT_EQ(f.nowMs(), 55u * static_cast<unsigned>(c.expectPolls));
        EXPECT_EQ(f.overflowMessages(), c.expectOverflowMessages);
        EXPECT_EQ(f.discardCount(), c.expectOverflowMessages);
    }
}

TEST_F(Exchange, OverflowLeavesTheQueueEmptyForTheNextCommand) {
    fake.queueReplyHex(repeatHex("5A", 2049));
    EXPECT_EQ(link.exchange(handle, "020B01"), std::nullopt);
    // The overflow emptied the queue, so the next reply is heard alone.
    EXPECT_EQ(fake.pendingInput(), 0u);
    fake.queueReplyHex("0B00");
    EXPECT_EQ(link.exchange(handle, "020B01"), "0B00");
}

// Polls fall at 55, 110, ..., 330 ms after the write.
TEST_F(Exchange, AnswerAfterTheFifthPauseIsHeardAtTheSixthPoll) {
    // 276 ms falls after the fifth poll at 275 and before the sixth at 330.
    fake.queueReplyHex("0B00", 5 * 55 + 1);
    EXPECT_EQ(link.exchange(handle, "020B01"), "0B00");
    EXPECT_EQ(fake.pollCount(), 6);
    EXPECT_EQ(elapsedMs(), 330u);
}

TEST_F(Exchange, AnswerAfterTheSixthPauseIsTheNextCommandsReply) {
    // 331 ms falls after the last poll at 330, so this exchange hears nothing; the bytes arrive
    // within the next exchange's first 55 ms pause, giving 7 polls in all.
    fake.queueReplyHex("0B00", 6 * 55 + 1);
    EXPECT_EQ(link.exchange(handle, "020B01"), "");
    // The late answer is waiting when the next command polls.
    EXPECT_EQ(link.exchange(handle, "03120102"), "0B00");
    EXPECT_EQ(fake.pollCount(), 7);
}

TEST_F(Exchange, BytesAfterTheFindingPollStartTheNextReply) {
    fake.queueReplyHex("0B00");
    fake.scheduleInputHex("AA BB", 56); // after the first poll read "0B00"
    EXPECT_EQ(link.exchange(handle, "020B01"), "0B00");
    // The second write takes no queued reply; its first poll finds the two bytes left over from
    // the first exchange.
    EXPECT_EQ(link.exchange(handle, "020B01"), "AABB");
}

TEST_F(Exchange, BytesAlreadyWaitingAreTheStartOfTheReply) {
    // Stale input is not cleared before the write, so it comes first in the reply.
    fake.pushInputHex("0100");
    fake.queueReplyHex("0B00");
    EXPECT_EQ(link.exchange(handle, "020B01"), "01000B00");
    EXPECT_EQ(fake.discardCount(), 0); // nothing is purged before a write
}

TEST_F(Exchange, EachCommandStartsWithClearedLists) {
    fake.queueReplyHex("0B00");
    fake.queueReplyHex("1200");
    link.exchange(handle, "020B01");
    // Each exchange clears both lists first, so only the latest command and reply remain.
    link.exchange(handle, "03120102");
    EXPECT_EQ(link.commandList(), std::vector<std::string>{"03120102"});
    EXPECT_EQ(link.replyList(), std::vector<std::string>{"1200"});
}

TEST(ReplyStatus, JudgedOnTheSecondByteOnly) {
    struct Case {
        std::optional<std::string> line;
        bool succeeded;
    };
    // Success means a second byte of 00; the first byte and anything after the second are ignored,
    // and statusResult maps success to 0 and everything else to 1.
    const Case cases[] = {
        {"0B00", true}, {"FF00", true},        {"0000", true},  {"0B00DEADBEEF", true},
        {"0b00", true}, {"0B01", false},       {"00FF", false}, {"00", false},
        {"", false},    {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replySucceeded(c.line), c.succeeded) << c.line.value_or("(no line)");
        EXPECT_EQ(statusResult(c.line), c.succeeded ? 0 : 1);
    }
}

} // namespace
} // namespace qx
