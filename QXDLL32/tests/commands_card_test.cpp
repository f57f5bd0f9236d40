// Card selection: request, automatic request, serial number, select, halt.
#include "command_fixture.h"
#include "commands.h"

#include <array>
#include <cstring>

namespace qx {
namespace {

using test::wire;

class CardSelection : public test::CommandTest {};

// When reply byte 1 is 00, the result comes from reply byte 2: 0x04 gives 4, 0x02 gives 2, 0x16
// gives 16 and the other value shown gives 1. A nonzero status, a reply of two bytes or fewer, or
// silence also give 1.
TEST_F(CardSelection, RequestTellsTheCardTypeFromTheThirdByte) {
    struct Case {
        const char* name;
        const char* reply; // nullptr: the reader stays silent
        int result;
    };
    const Case cases[] = {
        {"S50", "02 00 04 00", 4},
        {"S70", "02 00 02 00", 2},
        {"type 0x16 is sixteen", "02 00 16", 16},
        {"other type", "02 00 44 00", 1},
        {"bytes after the type are not looked at", "02 00 04 FF FF", 4},
        {"first byte not examined", "FF 00 02", 2},
        {"refused, type byte ignored", "02 01 04 00", 1},
        {"status only", "02 00", 1},
        {"one byte", "02", 1},
        {"silent reader", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            fake.queueReplyHex(c.reply);
        }
        EXPECT_EQ(request(link, handle), c.result);
        // The request frame is the same 02 02 26 whatever the reply.
        EXPECT_EQ(lastFrame(), wire("02 02 26"));
    }
}

TEST_F(CardSelection, SimpleFramesAndTheirResults) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of these lambdas captures anything.
        int (*command)(Link&, PortHandle);
        const char* frame;
    };
    const Case cases[] = {
        {"auto request mode 0", [](Link& l, PortHandle h) { return autoRequest(l, h, 0); },
         "01 1F"},
        {"auto request mode 1", [](Link& l, PortHandle h) { return autoRequest(l, h, 1); },
         "01 20"},
        {"select", [](Link& l, PortHandle h) { return selectSnr(l, h); }, "01 04"},
        {"halt", [](Link& l, PortHandle h) { return halt(l, h); }, "01 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.queueReplyHex("01 00");
        EXPECT_EQ(c.command(link, handle), 0);
        EXPECT_EQ(lastFrame(), wire(c.frame));
        // Status 02 gives 1. This reply is consumed, so the next call meets a silent reader and
        // also gives 1.
        fake.queueReplyHex("01 02 00");
        EXPECT_EQ(c.command(link, handle), 1);
        EXPECT_EQ(c.command(link, handle), 1) << "silent reader";
    }
}

TEST_F(CardSelection, SerialNumberText) {
    struct Case {
        const char* name;
        const char* reply;
        const char* serial;
    };
    const Case cases[] = {
        {"six-byte reply: four data bytes", "03 00 12 34 56 78", "12345678"},
        {"lower nibbles upper-cased", "03 00 AB CD EF 0A", "ABCDEF0A"},
        {"two-byte reply: empty text", "03 00", ""},
        {"short reply: what there is", "03 00 12 34", "1234"},
        {"longer reply: the first four data bytes", "03 00 12 34 56 78 9A BC", "12345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char, 16> buffer;
        buffer.fill('#');
        // Each reply byte after the 03 00 header becomes two upper-case hex digits, at most four
        // bytes. A full reply gives eight digits, and a bare header gives an empty text with
        // result 0.
        fake.queueReplyHex(c.reply);
        EXPECT_EQ(getSnr(link, handle, buffer.data()), 0);
        EXPECT_EQ(lastFrame(), wire("01 03"));
        EXPECT_STREQ(buffer.data(), c.serial);
        // Nothing beyond the text and its NUL is touched: the caller's 9 bytes suffice.
        EXPECT_EQ(buffer[std::strlen(c.serial) + 1], '#');
    }
}

TEST_F(CardSelection, FailedSerialReadLeavesTheBufferAsItWas) {
    // A nonzero status, a reply of only one byte, and silence all return 1 and write nothing into
    // the 9-byte buffer, not even a NUL.
    for (const char* reply : {"03 01 12 34 56 78", "03", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(reply ? reply : "silent");
        std::array<char, 9> buffer;
        buffer.fill('#');
        if (reply) {
            fake.queueReplyHex(reply);
        }
        EXPECT_EQ(getSnr(link, handle, buffer.data()), 1);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == '#'; }));
    }
}

TEST_F(CardSelection, SelectSendsNoSerialWhateverTheExportIsGiven) {
    // The export drops its text argument; the command has none to read.
    fake.queueReplyHex("04 00");
    // A 04 00 reply is accepted, so only the status byte decides the result here.
    EXPECT_EQ(selectSnr(link, handle), 0);
    EXPECT_EQ(frames(), std::vector<std::string>{wire("01 04")});
}

TEST_F(CardSelection, UnknownHandleFailsWithoutIo) {
    std::array<char, 9> buffer;
    buffer.fill('#');
    // handle + 1 was never opened, so both commands return 1 without writing a frame, and getSnr
    // leaves its buffer alone.
    EXPECT_EQ(request(link, handle + 1), 1);
    EXPECT_EQ(getSnr(link, handle + 1, buffer.data()), 1);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(fake.writeCount(), 0u);
}

} // namespace
} // namespace qx
