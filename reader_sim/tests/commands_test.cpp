// Every command code of the reader: the frame as it comes from the port and
// the reply the reader writes, as hex. Lines before the frame bring the card
// into the state the case needs; lines starting with "!" are control lines.
#include "reader.h"

#include <gtest/gtest.h>

namespace qxsim {
namespace {

// The before lines run first and their replies are ignored. reply is every output for frame,
// joined as hex.
struct Case {
    const char* name;
    std::vector<std::string> before;
    std::string frame;
    std::string reply; // all bytes written for the frame
};

// Request, serial, select: the card is selected.
const std::vector<std::string> Select = {"020226", "0103", "0104"};

// Joins two line lists so a case can add more steps after Select.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Count 09, code 06, mode 60 (key A), sector 01, then the transport key A.
const std::string AuthSector1 = "09066001C3A95E1D7B24";
// Key C3A95E1D7B24 scrambled with the pad 112233445566, and key FFFFFFFFFFFF.
const std::string ScrambledKeyA = "D28B6D592E42112233445566";
// Each byte XOR its pad byte gives FF, for example EE XOR 11 and DD XOR 22. ScrambledKeyA works
// the same way: D2 XOR 11 = C3.
const std::string ScrambledKeyB = "EEDDCCBBAA99112233445566";
const std::string Zero16 = "00000000000000000000000000000000";

// Sends one burst and joins all replies as hex, so a burst holding two frames gives both answers
// back to back.
std::string answer(Reader& reader, const std::string& frame) {
    const auto bytes = parseHex(frame);
    EXPECT_TRUE(bytes) << frame;
    std::string out;
    for (const auto& o : reader.receive(*bytes)) {
        out += toHex(o.bytes);
    }
    return out;
}

class Command : public testing::TestWithParam<Case> {};

TEST_P(Command, Reply) {
    Reader reader;
    for (const auto& line : GetParam().before) {
        // A control line must answer with text starting "ok", otherwise the case stops before its
        // frame.
        if (line.starts_with("!")) {
            ASSERT_TRUE(reader.control(line.substr(1)).starts_with("ok")) << line;
        } else {
            answer(reader, line);
        }
    }
    EXPECT_EQ(GetParam().reply, answer(reader, GetParam().frame));
}

// Replies read as code, status, payload. Matching the handlers' returns against these cases,
// status 00 is Ok, 01 NoCard, 02 AuthFailed, 03 NotAuthenticated, 04 AccessDenied, 05 BadAddress,
// 06 BadFrame and 07 BadParameter. In the masked cases zero bytes travel unchanged.
// CountZeroIsDropped shows a leading zero count byte is skipped without an answer.
INSTANTIATE_TEST_SUITE_P(
    Reader, Command,
    testing::Values(
        // Card selection
        Case{"RequestS50", {}, "020226", "02000400"},
        Case{"RequestS70", {"!card s70"}, "020226", "02000200"},
        Case{"RequestType16", {"!card t16"}, "020226", "02001600"},
        Case{"RequestWakeUp", {}, "020252", "02000400"},
        Case{"RequestOtherCode", {}, "020227", "0207"},
        Case{"RequestNoCard", {"!card none"}, "020226", "0201"},
        Case{"RequestCardRemoved", {"!remove"}, "020226", "0201"},
        Case{"RequestHaltedCard", Select + std::vector<std::string>{"0101"}, "020226", "0201"},
        Case{"RequestHaltedCardPlacedAgain",
             Select + std::vector<std::string>{"0101", "!remove", "!place"}, "020226", "02000400"},
        Case{"SerialWithoutRequest", {}, "0103", "0301"},
        Case{"Serial", {"020226"}, "0103", "0300A1B2C3D4"},
        Case{"Select", {"020226", "0103"}, "0104", "040008"},
        Case{"SelectS70", {"!card s70", "020226", "0103"}, "0104", "040018"},
        Case{"SelectWithoutRequest", {}, "0104", "0401"}, Case{"Halt", Select, "0101", "0100"},
        Case{"HaltNotSelected", {}, "0101", "0101"}, Case{"AutoRequestMode0", {}, "011F", "1F00"},
        Case{"AutoRequestMode1", {}, "0120", "2000"},
        // Authentication
        Case{"AuthKeyA", Select, AuthSector1, "0600"},
        Case{"AuthKeyB", Select, "09066101FFFFFFFFFFFF", "0600"},
        Case{"AuthWrongKey", Select, "09066001C3A95E1D7B25", "0602"},
        Case{"AuthNotSelected", {"020226"}, AuthSector1, "0601"},
        Case{"AuthMode62", Select, "09066201C3A95E1D7B24", "0607"},
        Case{"AuthSectorBeyondCard", Select, "09066010C3A95E1D7B24", "0605"},
        Case{"ScrambledAuthKeyA", Select, "0F160160" + ScrambledKeyA, "1600"},
        Case{"ScrambledAuthKeyB", Select, "0F160161" + ScrambledKeyB, "1600"},
        Case{"ScrambledAuthWrongKey", Select, "0F160161" + ScrambledKeyA, "1602"},
        Case{"LoadKeyAType60Sector1", {}, "1017712333" + ScrambledKeyA, "1700"},
        Case{"LoadKeyType62", {}, "1017732333" + ScrambledKeyA, "1707"},
        Case{"AuthStoredKey", Select + std::vector<std::string>{"1017712333" + ScrambledKeyA},
             "021801", "1800"},
        Case{"AuthStoredKeyOtherSector",
             Select + std::vector<std::string>{"1017712333" + ScrambledKeyA}, "021802", "1802"},
        Case{"AuthNoStoredKey", Select, "021801", "1802"},
        // Plain block access
        Case{"ReadBlock", Select + std::vector<std::string>{AuthSector1}, "020804",
             "0800" + Zero16},
        Case{"ReadTrailerHidesKeyA", Select + std::vector<std::string>{AuthSector1}, "020807",
             "0800000000000000FF078069FFFFFFFFFFFF"},
        Case{"ReadOtherSector", Select + std::vector<std::string>{AuthSector1}, "020808", "0803"},
        Case{"ReadWithoutAuth", Select, "020804", "0803"},
        Case{"WriteThenRead",
             Select +
                 std::vector<std::string>{AuthSector1, "12090400112233445566778899AABBCCDDEEFF"},
             "020804", "080000112233445566778899AABBCCDDEEFF"},
        Case{"WriteMakerBlock", Select + std::vector<std::string>{"09066000C3A95E1D7B24"},
             "120900" + Zero16, "0904"},
        // Masked block access: zero bytes pass, others are XORed with their mask.
        Case{"MaskedRead",
             Select +
                 std::vector<std::string>{AuthSector1, "120904A3000100000000000000000000000000"},
             "021A04", "1A0000001600000000000000000000000000"},
        Case{"MaskedWrite",
             Select +
                 std::vector<std::string>{AuthSector1, "121B045A3D0018000000000000000000000000"},
             "020804", "080000010001000000000000000000000000"},
        Case{"MaskedReadWithoutAuth", Select, "021A04", "1A03"},
        Case{"ChangeKeyA",
             Select + std::vector<std::string>{AuthSector1, "0E1C07102030405060112233445566",
                                               "020226", "0103", "0104"},
             "09066001010203040506", "0600"},
        Case{"ChangeKeyANotATrailer", Select + std::vector<std::string>{AuthSector1},
             "0E1C06102030405060112233445566", "1C05"},
        // Signals and displays
        Case{"Beep", {}, "020B01", "0B00"}, Case{"Led", {}, "03120102", "1200"},
        Case{"LedDigits", {}, "0A13010203040506070804", "1300"},
        Case{"LedDigitsBlankAndDash", {}, "0A13FF1B1DFFFFFFFFFF00", "1300"},
        Case{"LedDigitsCodeWithoutGlyph", {}, "0A13011C0304050607FF00", "1307"},
        Case{"LedDigitsPointBeyondEight", {}, "0A13010203040506070809", "1307"},
        Case{"Lcd",
             {},
             "05150204"
             "4142",
             "1500"},
        Case{"LcdEmpty", {}, "03150100", "1500"}, Case{"LcdWithoutLength", {}, "021501", "1506"},
        // Frames the reader does not know
        Case{"UnknownCode", {}, "0105", "0506"}, Case{"UnknownCodeFF", {}, "03FF0102", "FF06"},
        Case{"BeepTooLong", {}, "030B0102", "0B06"}, Case{"RequestTooShort", {}, "0102", "0206"},
        Case{"CountZeroIsDropped", {}, "00020B01", "0B00"},
        Case{"TwoFramesInOneBurst", {}, "020B010312AABB", "0B001200"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ReaderFraming, EveryCommandRefusesAFrameOneByteShortOrLong) {
    // Code and the count byte of its frames.
    const std::pair<std::uint8_t, std::size_t> commands[] = {
        {0x01, 1},    {0x02, 2}, {0x03, 1},    {0x04, 1},    {0x06, 9},    {0x08, 2},
        {0x09, 0x12}, {0x0B, 2}, {0x12, 3},    {0x13, 0x0A}, {0x16, 0x0F}, {0x17, 0x10},
        {0x18, 2},    {0x1A, 2}, {0x1B, 0x12}, {0x1C, 0x0E}, {0x1F, 1},    {0x20, 1}};
    for (const auto& [code, count] : commands) {
        for (const std::size_t wrong : {count - 1, count + 1}) {
            // For count 1 the short form would have count byte 0, which framing drops without an
            // answer, so only the long form is tried.
            if (wrong == 0) {
                continue; // a count byte 0 is no frame at all
            }
            Reader reader;
            // The frame is wrong+1 bytes: count byte, code, then zero filler.
            Bytes frame(wrong + 1, 0x00);
            frame[0] = static_cast<std::uint8_t>(wrong);
            frame[1] = code;
            const auto replies = reader.receive(frame);
            ASSERT_EQ(1u, replies.size()) << toHex(frame);
            const Bytes refused{code, 0x06};
            EXPECT_EQ(refused, replies[0].bytes) << toHex(frame);
            // The beep count stays 0, which shows the beep handler never ran for a refused frame.
            EXPECT_EQ(0, reader.beeps());
        }
    }
}

TEST(ReaderDisplays, LedDigitsShowTextWithPointAndLcdKeepsItsFields) {
    Reader reader;
    answer(reader, "0A13010203040506070804");
    EXPECT_EQ("1234.5678", ledText(reader.led()));
    // Point FF is beyond 8, so the frame is refused and the earlier digits remain.
    answer(reader, "0A130B0C0D0E0F101112FF");
    EXPECT_EQ("1234.5678", ledText(reader.led())) << "refused frames change nothing";
    answer(reader, "0A13FF1B0B0C1112131400");
    EXPECT_EQ(" -BCHhLn", ledText(reader.led()));
    // N 01 and length 08 are kept as sent, although only four text bytes follow.
    answer(reader, "07150108D6D0CEC4");
    EXPECT_EQ(0x01, reader.lcd().n);
    EXPECT_EQ(0x08, reader.lcd().length);
    EXPECT_EQ("D6D0CEC4", toHex(reader.lcd().data));
    answer(reader, "020B01");
    answer(reader, "020B02");
    EXPECT_EQ(2, reader.beeps());
    const std::string state = reader.stateJson();
    EXPECT_NE(std::string::npos, state.find("\"text\":\" -BCHhLn\"")) << state;
    EXPECT_NE(std::string::npos, state.find("\"hex\":\"D6D0CEC4\"")) << state;
    EXPECT_NE(std::string::npos, state.find("\"beeps\":2")) << state;
}

TEST(ReaderFraming, PartialFrameIsKeptShortlyThenDropped) {
    using namespace std::chrono_literals;
    Reader reader;
    const auto t0 = Reader::Clock::now();
    const Bytes head{0x02, 0x0B};
    const Bytes tail{0x01};
    // Two bytes of a three-byte frame: no reply yet, and the start is kept.
    EXPECT_TRUE(reader.receive(head, t0).empty());
    const auto joined = reader.receive(tail, t0 + 50ms);
    ASSERT_EQ(1u, joined.size());
    EXPECT_EQ("0B00", toHex(joined[0].bytes));

    EXPECT_TRUE(reader.receive(head, t0 + 1s).empty());
    ASSERT_TRUE(reader.partialDeadline());
    // Past FrameGap the stale start is dropped and the deadline cleared, so the next full frame is
    // read on its own.
    reader.expire(t0 + 1s + Reader::FrameGap + 1ms);
    EXPECT_FALSE(reader.partialDeadline());
    const Bytes frame{0x02, 0x0B, 0x01};
    const auto fresh = reader.receive(frame, t0 + 2s);
    ASSERT_EQ(1u, fresh.size()) << "the stale start must not swallow the next frame";
    EXPECT_EQ("0B00", toHex(fresh[0].bytes));
}

TEST(ReaderFraming, AnyByteSoupGetsAnswersOrDropsButNeverWedges) {
    Reader reader;
    // The fixed seed makes every run send the same byte soup.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    auto t = Reader::Clock::now();
    for (int round = 0; round < 300; ++round) {
        Bytes soup(static_cast<std::size_t>(byte(random) % 40));
        for (auto& b : soup) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        for (const auto& o : reader.receive(soup, t)) {
            // Every reply carries at least the code and the status byte.
            ASSERT_GE(o.bytes.size(), 2u);
        }
        t += std::chrono::milliseconds(150); // every round outlives a partial frame
    }
    const Bytes beep{0x02, 0x0B, 0x01};
    const auto r = reader.receive(beep, t);
    // After all the soup, a clean beep frame still gets exactly one answer.
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(0x0B, r[0].bytes[0]);
}

} // namespace
} // namespace qxsim
