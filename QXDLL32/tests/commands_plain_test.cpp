// Plain authentication and block access, and the four-step key change.
#include "command_fixture.h"
#include "commands.h"
#include "trailer.h"

#include <array>
#include <string>

namespace qx {
namespace {

using test::wire;

class PlainBlocks : public test::CommandTest {};

TEST_F(PlainBlocks, Frames) {
    struct Case {
        const char* name;
        int (*command)(Link&, PortHandle);
        const char* frame;
    };
    // An authentication frame holds 09, 06, the mode as a decimal pair (60 as 0x60, 10 as 0x10),
    // the sector as a byte (10 as 0x0A, 255 as 0xFF), then the key's first twelve digits as six
    // bytes.
    const Case cases[] = {
        {"authenticate key A sector 1",
         [](Link& l, PortHandle h) { return authentication(l, h, 60, 1, "C3A95E1D7B24"); },
         "09 06 60 01 C3 A9 5E 1D 7B 24"},
        {"authenticate mode 7, lower-case key, longer text",
         [](Link& l, PortHandle h) { return authentication(l, h, 7, 255, "c3a95e1d7b24ff"); },
         "09 06 07 FF C3 A9 5E 1D 7B 24"},
        {"authenticate mode 10",
         [](Link& l, PortHandle h) { return authentication(l, h, 10, 10, "FFFFFFFFFFFF"); },
         "09 06 10 0A FF FF FF FF FF FF"},
        {"auth with the stored key", [](Link& l, PortHandle h) { return auth(l, h, 26); },
         "02 18 1A"},
        {"write block 4",
         [](Link& l, PortHandle h) { return rfWrite(l, h, 4, "00112233445566778899aabbccddeeff"); },
         "12 09 04 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"},
        {"write sends only the first 32 characters",
         [](Link& l, PortHandle h) {
             // 36 characters; the digits past the 32nd are not sent.
             return rfWrite(l, h, 0, "00112233445566778899AABBCCDDEEFF0102");
         },
         "12 09 00 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.queueReplyHex("06 00");
        EXPECT_EQ(c.command(link, handle), 0);
        EXPECT_EQ(lastFrame(), wire(c.frame));
        // A nonzero status 04 gives 1 for each of these commands.
        fake.queueReplyHex("06 04");
        EXPECT_EQ(c.command(link, handle), 1);
    }
}

TEST_F(PlainBlocks, ReadCopiesTheReplyDataAsItCame) {
    struct Case {
        const char* name;
        const char* reply;
        const char* text;
    };
    // Each data byte after the 08 00 header, up to sixteen, becomes two hex digits. A two-byte
    // reply therefore yields DEAD with result 0 rather than a refusal.
    const Case cases[] = {
        {"eighteen-byte reply", "08 00 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF",
         "00112233445566778899AABBCCDDEEFF"},
        {"bytes after the 18th unused",
         "08 00 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 12 34",
         "00112233445566778899AABBCCDDEEFF"},
        {"shorter reply, shorter text", "08 00 DE AD", "DEAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 40> buffer;
        buffer.fill('#');
        fake.queueReplyHex(c.reply);
        EXPECT_EQ(rfRead(link, handle, 4, buffer.data()), 0);
        EXPECT_EQ(lastFrame(), wire("02 08 04"));
        EXPECT_STREQ(buffer.data(), c.text);
    }
    std::array<char, 33> buffer;
    buffer.fill('#');
    // Status 01 gives 1, and the 33-byte buffer keeps its fill even though sixteen data bytes
    // came.
    fake.queueReplyHex("08 01 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    EXPECT_EQ(rfRead(link, handle, 4, buffer.data()), 1);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char ch) { return ch == '#'; }));
}

// Sectors 0..31 use 4 * s + 3. From 32 up, each sector spans sixteen blocks after block 127, so
// the trailer is 128 + 16 * (s - 32) + 15: 32 gives 143, 35 gives 191 and 39 gives 255.
TEST(Trailer, BlockOfEachSector) {
    EXPECT_EQ(trailerBlock(0), 3);
    EXPECT_EQ(trailerBlock(2), 11);
    EXPECT_EQ(trailerBlock(31), 127);
    // The sixteen-block sectors of a 4 KB card.
    EXPECT_EQ(trailerBlock(32), 143);
    EXPECT_EQ(trailerBlock(35), 191);
    EXPECT_EQ(trailerBlock(39), 255);
    EXPECT_FALSE(trailerBlock(40));
    EXPECT_FALSE(trailerBlock(-1));
}

constexpr const char* kOldKey = "C3A95E1D7B24";
// The new key A that the written trailer must carry in its first six bytes.
constexpr const char* kNewKey = "A0A1A2A3A4A5";
// Key A reads as zeros, then access bytes FF078069 and key B.
constexpr const char* kTrailerReply = "08 00 00 00 00 00 00 00 FF 07 80 69 B0 B1 B2 B3 B4 B5";

class KeyChange : public test::CommandTest {};

// The four exchanges run in order. First, authenticate on sector 2 with the old key as key A (mode
// 60). Then read its trailer block 11 (0x0B), write it back with the new key A in front of the
// access bytes and key B as read, and read it again.
TEST_F(KeyChange, FourExchangesKeepAccessBytesAndKeyB) {
    fake.queueReplyHex("06 00");
    fake.queueReplyHex(kTrailerReply);
    fake.queueReplyHex("09 00");
    fake.queueReplyHex("08 00 A0 A1 A2 A3 A4 A5 FF 07 80 69 B0 B1 B2 B3 B4 B5");
    EXPECT_EQ(changeKey(link, handle, 2, kOldKey, kNewKey), 0);
    EXPECT_EQ(frames(), (std::vector<std::string>{
                            wire("09 06 60 02 C3 A9 5E 1D 7B 24"),
                            wire("02 08 0B"),
                            wire("12 09 0B A0 A1 A2 A3 A4 A5 FF 07 80 69 B0 B1 B2 B3 B4 B5"),
                            wire("02 08 0B"),
                        }));
}

// Sector 35 goes out as 0x23 in the authentication, and its trailer is block 191 (0xBF). The
// read-back still shows key A as zeros, yet the result is 0, so the read-back content is not
// compared.
TEST_F(KeyChange, SixteenBlockSectorUsesItsOwnTrailer) {
    fake.queueReplyHex("06 00");
    fake.queueReplyHex(kTrailerReply);
    fake.queueReplyHex("09 00");
    fake.queueReplyHex(kTrailerReply);
    EXPECT_EQ(changeKey(link, handle, 35, kOldKey, kNewKey), 0);
    const auto written = frames();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], wire("09 06 60 23 C3 A9 5E 1D 7B 24"));
    EXPECT_EQ(written[1], wire("02 08 BF"));
    EXPECT_EQ(written[2].substr(0, 6), wire("12 09 BF"));
    EXPECT_EQ(written[3], wire("02 08 BF"));
}

TEST_F(KeyChange, StopsAtTheFirstFailedStep) {
    struct Case {
        const char* name;
        std::vector<const char*> replies;
        std::size_t framesSent;
    };
    // The short trailer reply holds 8 data bytes, 16 characters, fewer than the 32 trailerWithKeyA
    // needs, so nothing is written. A refused or silent read-back still makes the whole change
    // fail after the write went out.
    const std::vector<Case> cases = {
        {"wrong key: nothing read or written", {"06 01"}, 1},
        {"trailer not readable: nothing written", {"06 00", "08 01"}, 2},
        {"trailer read short: nothing written", {"06 00", "08 00 00 00 00 00 00 00 FF 07"}, 2},
        {"write refused", {"06 00", kTrailerReply, "09 01"}, 3},
        {"read-back refused", {"06 00", kTrailerReply, "09 00", "08 01"}, 4},
        {"reader silent at the read-back", {"06 00", kTrailerReply, "09 00"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake and Link for each case, so each write count starts from zero and no reply
        // left over from another case is seen.
        test::FakePlatform port;
        port.addPort("COM1");
        Link fresh(port);
        std::int32_t h = 0;
        ASSERT_EQ(fresh.initPort(1, &h), 0);
        for (const char* reply : c.replies) {
            port.queueReplyHex(reply);
        }
        EXPECT_EQ(changeKey(fresh, h, 2, kOldKey, kNewKey), 1);
        EXPECT_EQ(port.writeCount(), c.framesSent);
    }
}

} // namespace
} // namespace qx
