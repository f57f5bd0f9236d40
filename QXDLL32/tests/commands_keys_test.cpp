// The scrambled-key commands: QX_EncryptAuth, QX_LoadKey, QX_EnChangekey frames.
#include "command_fixture.h"
#include "commands.h"
#include "qx_protocol_constants.h"
#include "scrambler.h"

namespace qx {
namespace {

using test::bytesOf;

// The bytes of the key text used below, for comparing with what a frame carries.
const KeyBytes kDefaultKey = {0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24};

// The key that the last 12 bytes of a frame carry, undone as the reader does.
KeyBytes keyCarried(const std::vector<std::uint8_t>& frame) {
    // The frame must hold at least 12 bytes; for the 16-byte encryptAuth frame, the carried part
    // starts at index 4.
    const std::size_t start = frame.size() - 12;
    KeyBytes key{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Byte i of the key is the XOR of two bytes six apart, so that pair can change from send
        // to send while the key stays the same.
        key[i] = static_cast<std::uint8_t>(frame[start + i] ^ frame[start + 6 + i]);
    }
    return key;
}

class ScrambledKeys : public test::CommandTest {};

TEST_F(ScrambledKeys, EncryptAuthFrame) {
    struct Case {
        const char* name;
        int sector;
        int mode;
        std::uint8_t sectorByte;
        std::uint8_t modeByte;
    };
    // The sector goes out as its own byte (10 as 0x0A, 255 as 0xFF), and the mode as a decimal
    // pair (10 as 0x10, 99 as 0x99).
    const Case cases[] = {
        {"key A", 1, 60, 0x01, 0x60},      {"key B", 0, 61, 0x00, 0x61},
        {"mode 7", 2, 7, 0x02, 0x07},      {"mode 10", 3, 10, 0x03, 0x10},
        {"sector 10", 10, 60, 0x0A, 0x60}, {"sector 255", 255, 99, 0xFF, 0x99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.queueReplyHex("16 00");
        EXPECT_EQ(encryptAuth(link, handle, c.sector, c.mode, "C3A95E1D7B24"), 0);
        const auto frame = bytesOf(lastFrame());
        ASSERT_EQ(frame.size(), 16u);
        // 0x0F counts the 15 bytes after it.
        EXPECT_EQ(frame[0], 0x0F);
        EXPECT_EQ(frame[1], 0x16);
        EXPECT_EQ(frame[2], c.sectorByte);
        EXPECT_EQ(frame[3], c.modeByte);
        EXPECT_EQ(keyCarried(frame), kDefaultKey);
    }
}

TEST_F(ScrambledKeys, KeyTextInEitherCaseAndOnlyItsFirstTwelveDigits) {
    fake.setCounter(77);
    fake.queueReplyHex("16 00");
    fake.queueReplyHex("16 00");
    fake.queueReplyHex("16 00");
    EXPECT_EQ(encryptAuth(link, handle, 1, 60, "C3A95E1D7B24"), 0);
    EXPECT_EQ(encryptAuth(link, handle, 1, 60, "c3a95e1d7b24"), 0);
    // Digits after the twelfth are ignored.
    EXPECT_EQ(encryptAuth(link, handle, 1, 60, "C3A95E1D7B24FFFF"), 0);
    const auto written = frames();
    ASSERT_EQ(written.size(), 3u);
    // With the same counter reading the pads repeat, so the frames must agree byte for byte.
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(written[2], written[0]);
    // The frame is written with upper-case hex digits only, whatever case the key text had.
    EXPECT_EQ(written[0].find_first_of("abcdef"), std::string::npos);
}

TEST_F(ScrambledKeys, RepeatedSendsOfOneKeyDifferOnTheWire) {
    fake.setCounter(1000);
    fake.queueReplyHex("16 00");
    encryptAuth(link, handle, 1, 60, "C3A95E1D7B24");
    fake.setCounter(1001);
    fake.queueReplyHex("16 00");
    encryptAuth(link, handle, 1, 60, "C3A95E1D7B24");
    const auto written = frames();
    ASSERT_EQ(written.size(), 2u);
    // Counter readings 1000 and 1001 give different frames, yet both carry the same key once
    // undone.
    EXPECT_NE(written[0], written[1]);
    EXPECT_EQ(keyCarried(bytesOf(written[0])), keyCarried(bytesOf(written[1])));
}

TEST_F(ScrambledKeys, LoadKeyMasksItsNumbersWithTheFirstPad) {
    fake.queueReplyHex("17 00");
    // Each of the three numbers is a byte: 0x60, 5 and 255.
    EXPECT_EQ(loadKey(link, handle, 0x60, 5, 255, "FFFFFFFFFFFF"), 0);
    const auto frame = bytesOf(lastFrame());
    // 17 bytes in all, with 0x10 counting the 16 after it.
    ASSERT_EQ(frame.size(), 17u);
    EXPECT_EQ(frame[0], 0x10);
    EXPECT_EQ(frame[1], 0x17);
    // Frame bytes 12..14 are the first pad; XORed with bytes 3..5 they give the numbers.
    EXPECT_EQ(frame[2] ^ frame[11], 0x60);
    EXPECT_EQ(frame[3] ^ frame[12], 5);
    EXPECT_EQ(frame[4] ^ frame[13], 255);
    EXPECT_EQ(keyCarried(frame), (KeyBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ScrambledKeys, EnChangekeyNamesTheSectorTrailer) {
    struct Case {
        int sector;
        std::uint8_t block;
    };
    // The three cases fit 4 * sector + 3: 15 gives 63 (0x3F) and 63 gives 255 (0xFF), a sector
    // past trailerBlock's limit of 39.
    for (const Case& c : {Case{0, 0x03}, Case{15, 0x3F}, Case{63, 0xFF}}) {
        SCOPED_TRACE(c.sector);
        fake.queueReplyHex("1C 00");
        EXPECT_EQ(enChangeKey(link, handle, c.sector, "C3A95E1D7B24"), 0);
        const auto frame = bytesOf(lastFrame());
        ASSERT_EQ(frame.size(), 15u);
        EXPECT_EQ(frame[0], 0x0E);
        EXPECT_EQ(frame[1], 0x1C);
        EXPECT_EQ(frame[2], c.block);
        EXPECT_EQ(keyCarried(frame), kDefaultKey);
    }
}

TEST_F(ScrambledKeys, ResultFollowsTheStatusByteAlone) {
    struct Case {
        const char* reply;
        int result;
    };
    // Only reply byte 1 decides. 00 00 99 99 passes even though its first byte is not the
    // command's, while a one-byte reply or silence gives 1.
    for (const Case& c : {Case{"16 00", 0}, Case{"00 00 99 99", 0}, Case{"16 01", 1}, Case{"16", 1},
                          Case{nullptr, 1}}) {
        SCOPED_TRACE(c.reply ? c.reply : "silent");
        // Each of the three commands gets its own copy of the reply, since every exchange consumes
        // one.
        for (int command = 0; command < 3; ++command) {
            if (c.reply) {
                fake.queueReplyHex(c.reply);
            }
            const int result = command == 0   ? encryptAuth(link, handle, 1, 60, "C3A95E1D7B24")
                               : command == 1 ? loadKey(link, handle, 1, 2, 3, "C3A95E1D7B24")
                                              : enChangeKey(link, handle, 1, "C3A95E1D7B24");
            EXPECT_EQ(result, c.result) << "command " << command;
        }
    }
}

} // namespace
} // namespace qx
