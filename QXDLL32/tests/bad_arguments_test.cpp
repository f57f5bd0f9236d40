// Every argument a command cannot put on the wire: result 5 and no byte written.
#include "command_fixture.h"
#include "commands.h"

#include <array>
#include <functional>
#include <string>

namespace qx {
namespace {

// A well-formed twelve-digit hex key, so that in each key-taking case only the argument the case
// names is out of range.
constexpr const char* kKey = "C3A95E1D7B24";
// Thirty-two zero digits, the length a block write takes, so the block-number cases fail on the
// block number alone.
const std::string kBlock(32, '0');

// One refused call: a label for SCOPED_TRACE and the command to run. It is a std::function rather
// than a function pointer because some lambdas below capture block or the long LCD strings.
struct Case {
    const char* name;
    std::function<int(Link&, PortHandle)> command;
};

// The fixture already has COM1 open in link and handle, so a refusal here comes from the argument
// and not from a closed port.
class BadArguments : public test::CommandTest {};

TEST_F(BadArguments, AreRefusedWithNothingSent) {
    // Static, so the capture-free lambdas can name it without capturing it.
    static char buffer[64];
    // A pointer into the namespace-scope kBlock, captured by value, so it stays valid while the
    // cases run.
    const char* block = kBlock.c_str();
    // 253 bytes is one more than an LCD frame can carry. Its leading length byte counts the 0x15
    // command, N, the length code and the data, so 252 data bytes give 255 (0xFF, as
    // LcdLargestFrameAndResults sends), and 253 would need 256.
    const std::string longLcd(253, 'A');
    // The same 253 bytes written as hex text, two digits each, for the hex form of the LCD
    // command.
    const std::string longLcdHex(2 * 253, '0');
    // The other tests show the ranges these cases probe. Auto request takes modes 0 and 1. Sector,
    // block and load-key numbers must fit a byte: 255 is sent and 256 is refused. Modes go out as
    // two decimal digits read as one hex byte (60 as 0x60, 99 as 0x99), so 100 and negatives have
    // no byte. enChangeKey's sector 63 names block 4*63+3 = 255, so 64 has none. changeKey stops
    // at sector 39. LED text has eight places and points 0..8.
    const std::vector<Case> cases = {
        {"auto request mode 2", [](Link& l, PortHandle h) { return autoRequest(l, h, 2); }},
        {"auto request mode -1", [](Link& l, PortHandle h) { return autoRequest(l, h, -1); }},
        {"serial without buffer", [](Link& l, PortHandle h) { return getSnr(l, h, nullptr); }},

        {"encrypt auth: key of 11",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, 1, 60, "C3A95E1D7B2"); }},
        {"encrypt auth: non-hex key",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, 1, 60, "C3A95E1D7BX4"); }},
        {"encrypt auth: null key",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, 1, 60, nullptr); }},
        {"encrypt auth: sector 256",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, 256, 60, kKey); }},
        {"encrypt auth: sector -1",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, -1, 60, kKey); }},
        {"encrypt auth: mode 100",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, 1, 100, kKey); }},
        {"encrypt auth: mode -60",
         [](Link& l, PortHandle h) { return encryptAuth(l, h, 1, -60, kKey); }},
        {"load key: first 256",
         [](Link& l, PortHandle h) { return loadKey(l, h, 256, 0, 0, kKey); }},
        {"load key: second -1",
         [](Link& l, PortHandle h) { return loadKey(l, h, 0, -1, 0, kKey); }},
        {"load key: third 300",
         [](Link& l, PortHandle h) { return loadKey(l, h, 0, 0, 300, kKey); }},
        {"load key: short key",
         [](Link& l, PortHandle h) { return loadKey(l, h, 0, 0, 0, "FFFF"); }},
        {"en-changekey: sector 64",
         [](Link& l, PortHandle h) { return enChangeKey(l, h, 64, kKey); }},
        {"en-changekey: sector -1",
         [](Link& l, PortHandle h) { return enChangeKey(l, h, -1, kKey); }},
        {"en-changekey: non-hex key",
         [](Link& l, PortHandle h) { return enChangeKey(l, h, 1, "GGGGGGGGGGGG"); }},

        {"authentication: mode 100",
         [](Link& l, PortHandle h) { return authentication(l, h, 100, 1, kKey); }},
        {"authentication: sector 256",
         [](Link& l, PortHandle h) { return authentication(l, h, 60, 256, kKey); }},
        {"authentication: key of 11",
         [](Link& l, PortHandle h) { return authentication(l, h, 60, 1, "C3A95E1D7B2"); }},
        {"authentication: null key",
         [](Link& l, PortHandle h) { return authentication(l, h, 60, 1, nullptr); }},
        {"auth: 256", [](Link& l, PortHandle h) { return auth(l, h, 256); }},
        {"auth: -1", [](Link& l, PortHandle h) { return auth(l, h, -1); }},
        {"plain read: block 256", [](Link& l, PortHandle h) { return rfRead(l, h, 256, buffer); }},
        {"plain read: no buffer", [](Link& l, PortHandle h) { return rfRead(l, h, 1, nullptr); }},
        {"plain write: block -1",
         [block](Link& l, PortHandle h) { return rfWrite(l, h, -1, block); }},
        {"plain write: 31 digits",
         [](Link& l, PortHandle h) { return rfWrite(l, h, 1, std::string(31, 'F').c_str()); }},
        {"plain write: non-hex",
         [](Link& l, PortHandle h) {
             // 31 valid digits plus a G make 32 characters in all, so the length is right and only
             // the G is wrong.
             return rfWrite(l, h, 1, std::string(31, 'F').append("G").c_str());
         }},
        {"plain write: null", [](Link& l, PortHandle h) { return rfWrite(l, h, 1, nullptr); }},
        {"changekey: sector 40",
         [](Link& l, PortHandle h) { return changeKey(l, h, 40, kKey, kKey); }},
        {"changekey: sector -1",
         [](Link& l, PortHandle h) { return changeKey(l, h, -1, kKey, kKey); }},
        {"changekey: new key of 11",
         [](Link& l, PortHandle h) { return changeKey(l, h, 1, kKey, "C3A95E1D7B2"); }},
        {"changekey: new key of 13",
         [](Link& l, PortHandle h) { return changeKey(l, h, 1, kKey, "C3A95E1D7B240"); }},
        {"changekey: new key not hex",
         [](Link& l, PortHandle h) { return changeKey(l, h, 1, kKey, "C3A95E1D7B2Z"); }},
        {"changekey: no new key",
         [](Link& l, PortHandle h) { return changeKey(l, h, 1, kKey, nullptr); }},
        {"changekey: old key not hex",
         [](Link& l, PortHandle h) { return changeKey(l, h, 1, "C3A95E1D7B2Z", kKey); }},

        {"masked read: block 256", [](Link& l, PortHandle h) { return enRead(l, h, 256, buffer); }},
        {"masked read: block -1", [](Link& l, PortHandle h) { return enRead(l, h, -1, buffer); }},
        {"masked read: no buffer", [](Link& l, PortHandle h) { return enRead(l, h, 1, nullptr); }},
        {"masked write: 31 digits",
         [](Link& l, PortHandle h) { return enWrite(l, h, 1, std::string(31, '0').c_str()); }},
        {"masked write: non-hex in the first 32",
         [](Link& l, PortHandle h) {
             // 34 characters with the G at index 31, inside the 32 that are used, so the trailing
             // 00 does not rescue it.
             return enWrite(l, h, 1, std::string(30, '0').append("0G00").c_str());
         }},
        {"masked write: null", [](Link& l, PortHandle h) { return enWrite(l, h, 1, nullptr); }},
        {"masked write: block 256",
         [block](Link& l, PortHandle h) { return enWrite(l, h, 256, block); }},

        {"LED text of 9", [](Link& l, PortHandle h) { return ledDisplay(l, h, "123456789", 0); }},
        {"LED character outside the table",
         [](Link& l, PortHandle h) { return ledDisplay(l, h, "12K4", 0); }},
        {"LED lower-case a", [](Link& l, PortHandle h) { return ledDisplay(l, h, "a", 0); }},
        {"LED multi-byte character",
         [](Link& l, PortHandle h) { return ledDisplay(l, h, "\xD6\xD0", 0); }},
        {"LED point 9", [](Link& l, PortHandle h) { return ledDisplay(l, h, "1", 9); }},
        {"LED point -1", [](Link& l, PortHandle h) { return ledDisplay(l, h, "1", -1); }},
        {"LED value negative", [](Link& l, PortHandle h) { return ledDisplayValue(l, h, -1.0L); }},
        {"LCD odd hex", [](Link& l, PortHandle h) { return lcdDisplayHex(l, h, 1, "414"); }},
        {"LCD non-hex", [](Link& l, PortHandle h) { return lcdDisplayHex(l, h, 1, "4G"); }},
        {"LCD N 100", [](Link& l, PortHandle h) { return lcdDisplayHex(l, h, 100, "41"); }},
        {"LCD N -1", [](Link& l, PortHandle h) { return lcdDisplayText(l, h, -1, "A"); }},
        {"LCD 253 bytes of hex",
         [&longLcdHex](Link& l,
                       PortHandle h) { return lcdDisplayHex(l, h, 1, longLcdHex.c_str()); }},
        {"LCD 253 bytes of text",
         [&longLcd](Link& l, PortHandle h) { return lcdDisplayText(l, h, 1, longLcd.c_str()); }},
    };
    // Counted after SetUp's initPort, so the port calls made by the open are not held against the
    // commands.
    const int callsAtOpen = fake.portCallCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply that would pass for success is queued each time, so a 5 shows that the command
        // refused the argument rather than failing for want of an answer.
        fake.queueReplyHex("00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        EXPECT_EQ(c.command(link, handle), 5);
        EXPECT_EQ(fake.writeCount(), 0u);
        // Beyond writeCount, no port call of any kind may happen, so a command that only flushed
        // or read would still fail here.
        EXPECT_EQ(fake.portCallCount(), callsAtOpen);
        // The fake is set silent before the next case, which queues its own reply.
        fake.setSilent();
    }
}

} // namespace
} // namespace qx
