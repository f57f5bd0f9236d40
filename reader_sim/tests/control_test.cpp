// The control language: faults take effect on the frames that follow, bad
// lines are refused with one error line and change nothing.
#include "reader.h"

#include <gtest/gtest.h>

namespace qxsim {
namespace {

// Checks the control language through its one-line replies and through what later frames get back.
// A refused line must answer with a single "error: " line and change neither stateJson nor the
// faults. Beep, whose reply starts 0x0B, is the frame used where the command does not matter.
const Bytes Beep{0x02, 0x0B, 0x01};

class ControlErrors : public testing::TestWithParam<const char*> {};

TEST_P(ControlErrors, OneErrorLineAndNothingChanged) {
    Reader reader;
    // A frame is taken first so that the compared state is not only the fresh one.
    reader.receive(Bytes{0x02, 0x02, 0x26});
    const std::string before = reader.stateJson();
    const std::string response = reader.control(GetParam());
    EXPECT_TRUE(response.starts_with("error: ")) << response;
    EXPECT_EQ(std::string::npos, response.find('\n')) << response;
    EXPECT_EQ(before, reader.stateJson());
    const Faults f = reader.faults();
    EXPECT_EQ(0, f.silentFrames);
    EXPECT_EQ(0, f.delay.count());
    EXPECT_EQ(0, f.split.count());
    EXPECT_FALSE(f.status);
    EXPECT_FALSE(f.flood);
    EXPECT_FALSE(f.garbage);
}

// Blank lines, unknown words, wrong argument counts, non-numbers and values out of range: delay
// 600001, flood 0 and flood 65537 fail, while delay 600000 and flood 3000 are accepted in other
// tests.
INSTANTIATE_TEST_SUITE_P(BadLines, ControlErrors,
                         testing::Values("", "   ", "bogus", "card", "card s80", "card s50 s70",
                                         "silent", "silent -1", "silent x", "silent 2x",
                                         "delay 1 2", "delay 600001", "split -5", "status",
                                         "status 100", "status zz", "status 0x1", "flood 0",
                                         "flood 65537", "remove now", "place", "garbage 3",
                                         "state please", "help me"));

// Silenced frames get no reply and are not carried out, so three beep frames count one beep.
TEST(Control, SilentSkipsExactlyNFrames) {
    Reader reader;
    EXPECT_EQ("ok: silent 2", reader.control("silent 2"));
    EXPECT_TRUE(reader.receive(Beep).empty());
    EXPECT_TRUE(reader.receive(Beep).empty());
    EXPECT_EQ(1u, reader.receive(Beep).size());
    EXPECT_EQ(1, reader.beeps()) << "silenced frames are not carried out";
}

// The reply is the command byte plus the forced status, here 0B5A, and the beep is skipped; the
// next frame is handled normally again.
TEST(Control, StatusAnswersTheNextFrameOnlyWithoutCarryingItOut) {
    Reader reader;
    reader.control("status 5A");
    auto r = reader.receive(Beep);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("0B5A", toHex(r[0].bytes));
    EXPECT_EQ(0, reader.beeps());
    r = reader.receive(Beep);
    EXPECT_EQ("0B00", toHex(r[0].bytes));
    EXPECT_EQ(1, reader.beeps());

    // Even a forced 00 carries no data: 02000400 shrinks to 0200.
    reader.control("status 00");
    r = reader.receive(Bytes{0x02, 0x02, 0x26});
    EXPECT_EQ("0200", toHex(r[0].bytes)) << "success without the type byte";
}

// Split cuts a reply after its command and status bytes and sends the rest later. With delay 120
// and split 70, the head 0200 leaves at 120ms and the data 0400 at 120 + 70 = 190ms.
TEST(Control, DelayAndSplitShapeEveryReplyUntilCleared) {
    using namespace std::chrono_literals;
    Reader reader;
    reader.control("delay 120");
    reader.control("split 70");
    const auto r = reader.receive(Bytes{0x02, 0x02, 0x26});
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ("0200", toHex(r[0].bytes));
    EXPECT_EQ(120ms, r[0].delay);
    EXPECT_EQ("0400", toHex(r[1].bytes));
    EXPECT_EQ(190ms, r[1].delay);
    EXPECT_EQ(2u, reader.receive(Bytes{0x02, 0x02, 0x26}).size()) << "split stays until cleared";
    EXPECT_EQ(1u, reader.receive(Beep).size()) << "a reply without data goes whole";
    reader.control("clear");
    const auto plain = reader.receive(Beep);
    ASSERT_EQ(1u, plain.size());
    EXPECT_EQ(0ms, plain[0].delay);
}

TEST(Control, FloodAndGarbageAnswerOneFrameEach) {
    Reader reader;
    reader.control("flood 3000");
    auto r = reader.receive(Beep);
    ASSERT_EQ(1u, r.size()) << "a flood goes out in one write";
    EXPECT_EQ(3000u, r[0].bytes.size());
    EXPECT_EQ(0x0B, r[0].bytes[0]);
    EXPECT_EQ(0, reader.beeps());
    // Each round sets garbage for one frame; every reply is non-empty, and its second byte, when
    // present, is never 0x00.
    for (int i = 0; i < 20; ++i) {
        reader.control("garbage");
        r = reader.receive(Beep);
        ASSERT_EQ(1u, r.size());
        ASSERT_FALSE(r[0].bytes.empty());
        if (r[0].bytes.size() > 1) {
            EXPECT_NE(0x00, r[0].bytes[1]) << "garbage never reads as success";
        }
    }
    EXPECT_EQ("0B00", toHex(reader.receive(Beep)[0].bytes));
}

TEST(Control, CardTypeRemoveAndPlaceShowInState) {
    Reader reader;
    EXPECT_TRUE(reader.control("card s70").starts_with("ok"));
    EXPECT_NE(std::string::npos, reader.control("state").find("\"type\":\"s70\""));
    EXPECT_TRUE(reader.control("remove").starts_with("ok"));
    EXPECT_NE(std::string::npos, reader.stateJson().find("\"present\":false"));
    EXPECT_TRUE(reader.control("place").starts_with("ok"));
    EXPECT_NE(std::string::npos, reader.stateJson().find("\"present\":true"));
    EXPECT_TRUE(reader.control("card none").starts_with("ok"));
    // With card none there is nothing to place, so place is refused.
    EXPECT_TRUE(reader.control("place").starts_with("error"));
    EXPECT_NE(std::string::npos, reader.control("help").find("flood N"));
}

TEST(Control, StateShowsAuthenticatedSectorAndKey) {
    Reader reader;
    // These four frames leave the reader selected, with sector 3 and key B recorded.
    for (const char* f : {"020226", "0103", "0104", "09066103FFFFFFFFFFFF"}) {
        reader.receive(*parseHex(f));
    }
    const std::string state = reader.stateJson();
    EXPECT_NE(std::string::npos,
              state.find("\"state\":\"selected\",\"authSector\":3,\"authKey\":\"B\""))
        << state;
}

} // namespace
} // namespace qxsim
