// The masked block commands QX_ENRead and QX_ENWrite.
#include "command_fixture.h"
#include "commands.h"

#include <array>
#include <string>

namespace qx {
namespace {

using test::wire;

class MaskedBlocks : public test::CommandTest {};

// In a write frame, the length 0x12 counts the 18 bytes after it: 0x1B, the block byte and 16
// masked data bytes. The expected data bytes follow the per-position rule that each case name
// states.
TEST_F(MaskedBlocks, WriteFrames) {
    struct Case {
        const char* name;
        int block;
        const char* data;
        const char* frame;
    };
    const Case cases[] = {
        {"zeros pass unmasked", 4, "00000000000000000000000000000000",
         "12 1B 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"each byte XOR its mask, zero stays zero", 1, "00112233445566778899AABBCCDDEEFF",
         "12 1B 01 00 2D 85 2A A0 27 ED 51 59 D6 39 D5 74 C8 27 C8"},
        {"lower-case digits", 1, "00112233445566778899aabbccddeeff",
         "12 1B 01 00 2D 85 2A A0 27 ED 51 59 D6 39 D5 74 C8 27 C8"},
        {"a byte equal to its mask goes out as zero", 10, "5A3CA719E4728B26D14F936EB815C937",
         "12 1B 0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"only the first 32 characters", 255, "00000000000000000000000000000001FFFF",
         "12 1B FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second reply byte is the status; 00 makes enWrite return 0.
        fake.queueReplyHex("1B 00");
        EXPECT_EQ(enWrite(link, handle, c.block, c.data), 0);
        EXPECT_EQ(lastFrame(), wire(c.frame));
    }
}

TEST_F(MaskedBlocks, WriteResultFollowsTheStatusByte) {
    const std::string zeros(32, '0');
    fake.queueReplyHex("1B 01");
    EXPECT_EQ(enWrite(link, handle, 4, zeros.c_str()), 1);
    // The 1B 01 reply was used up by the previous call, so this one meets a silent reader and
    // again returns 1.
    EXPECT_EQ(enWrite(link, handle, 4, zeros.c_str()), 1) << "silent reader";
    fake.queueReplyHex("1B 00");
    EXPECT_EQ(enWrite(link, handle, 4, zeros.c_str()), 0);
}

TEST_F(MaskedBlocks, ShortWriteTextIsRefusedAfterTheListsAreEmptied) {
    fake.queueReplyHex("01 00");
    ASSERT_EQ(halt(link, handle), 0);
    ASSERT_FALSE(link.commandList().empty());
    // 31 digits is refused with 5. The refusal clears both the command list and the reply list
    // that halt filled, while the write count stays at halt's one frame.
    EXPECT_EQ(enWrite(link, handle, 4, std::string(31, '0').c_str()), 5);
    EXPECT_TRUE(link.commandList().empty());
    EXPECT_TRUE(link.replyList().empty());
    EXPECT_EQ(fake.writeCount(), 1u);
}

TEST_F(MaskedBlocks, ReadUnmasksTheSixteenDataBytes) {
    struct Case {
        const char* name;
        const char* reply;
        const char* text;
    };
    const Case cases[] = {
        {"zeros read as zeros", "1A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         "00000000000000000000000000000000"},
        {"each byte XOR its mask", "1A 00 00 4F 35 F7 2D A7 4B FD BE 72 DE A4 14 98 5C 63",
         "00112233445566778899AABBCCDDEEFF"},
        {"a byte equal to its mask reads as zero",
         "1A 00 A3 5E 17 C4 69 F2 2D 8A 36 EB 74 1F D8 45 B2 9C",
         "00000000000000000000000000000000"},
        {"bytes behind the block ignored",
         "1A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 77 88",
         "00000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 40 bytes filled with '#', so any write past the 33-byte result shows up.
        std::array<char, 40> buffer;
        buffer.fill('#');
        // The reply is 1A, status 00, then the 16 masked block bytes; any bytes after those are
        // not read.
        fake.queueReplyHex(c.reply);
        EXPECT_EQ(enRead(link, handle, 10, buffer.data()), 0);
        EXPECT_EQ(lastFrame(), wire("02 1A 0A"));
        EXPECT_STREQ(buffer.data(), c.text);
        // Exactly 33 bytes written: 32 digits and the NUL.
        EXPECT_EQ(buffer[33], '#');
    }
}

// Unlike rfRead, which turns a short reply into a shorter text, enRead returns 1 when fewer than
// 16 data bytes follow a 00 status. In each of these failures the buffer keeps all 33 fill bytes.
TEST_F(MaskedBlocks, FailedOrIncompleteReadLeavesAllOfTheBuffer) {
    struct Case {
        const char* name;
        const char* reply; // nullptr: silent
    };
    const Case cases[] = {
        {"refused", "1A 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"silent", nullptr},
        {"status 00 without data", "1A 00"},
        {"status 00 with 15 data bytes", "1A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 33 bytes, the exact size of a successful result, so the check covers all that enRead may
        // write.
        std::array<char, 33> buffer;
        buffer.fill('#');
        if (c.reply) {
            fake.queueReplyHex(c.reply);
        }
        EXPECT_EQ(enRead(link, handle, 4, buffer.data()), 1);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char ch) { return ch == '#'; }));
    }
}

} // namespace
} // namespace qx
