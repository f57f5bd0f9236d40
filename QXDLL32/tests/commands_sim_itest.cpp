// The shared library's C exports against the reader simulator on a
// pseudo-terminal: card selection, scrambled and plain keys, masked and plain
// blocks, key changes, LED digits and LCD.
#ifdef QX_HAVE_SIM

#include "pty_server.h"
#include "qxdll32.h"
#include "reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// A key the simulator's fresh card accepts; the tests pass keys as twelve hex digits, and the
// plain-authentication test shows lower case is accepted too.
constexpr const char* kDefaultKey = "C3A95E1D7B24";
// Thirty-two hex digits, one sixteen-byte block.
constexpr const char* kData = "0123456789ABCDEF00FEDCBA98765432";

// Each test gets its own temporary directory with QX_COM_DIR pointing at it and the simulator's
// pseudo-terminal linked there as COM1, so InitPort(1, ...) is expected to reach the simulator;
// reader stays reachable for checking the card and displays after calls.
class LibraryWithSimulator : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's
        // writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-com-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        comDir = pattern;
        // The previous value is kept so TearDown can restore it, or remove the variable if there
        // was none.
        if (const char* old = std::getenv("QX_COM_DIR")) {
            oldComDir = old;
        }
        ::setenv("QX_COM_DIR", comDir.c_str(), 1);
        server = std::make_unique<qxsim::PtyServer>(reader);
        server->linkAs(comDir + "/COM1");
        ASSERT_EQ(InitPort(1, &handle), 0);
    }

    // The port is closed before the server is destroyed and the directory removed, and the
    // environment is restored last.
    void TearDown() override {
        ClosePort(handle);
        server.reset();
        std::filesystem::remove_all(comDir);
        if (oldComDir) {
            ::setenv("QX_COM_DIR", oldComDir->c_str(), 1);
        } else {
            ::unsetenv("QX_COM_DIR");
        }
    }

    // Request, serial number, select: what the application does before every
    // block access. Returns the card type code.
    int findAndSelect() {
        // Failures inside are reported with EXPECT rather than ASSERT, so the caller still gets
        // the type and goes on.
        const int type = QX_Request(handle);
        // Eight hex digits of serial number plus the terminating zero.
        std::array<char, 9> serial{};
        EXPECT_EQ(QX_GetSnr(handle, serial.data()), 0);
        EXPECT_EQ(QX_SelectSnr(handle, serial.data()), 0);
        return type;
    }

    qxsim::Reader reader;
    std::unique_ptr<qxsim::PtyServer> server;
    std::string comDir;
    std::optional<std::string> oldComDir;
    int handle = 0;
};

// Upper-case hex of a block's raw bytes, comparable with kData.
std::string blockText(const qxsim::Block& block) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : block) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

TEST_F(LibraryWithSimulator, FindSelectAuthenticateWriteAndReadBackMasked) {
    EXPECT_EQ(QX_Request(handle), 4);
    std::array<char, 9> serial;
    // Filling with '#' lets STREQ prove that QX_GetSnr wrote exactly eight digits and the
    // terminator.
    serial.fill('#');
    ASSERT_EQ(QX_GetSnr(handle, serial.data()), 0);
    EXPECT_STREQ(serial.data(), "A1B2C3D4");
    ASSERT_EQ(QX_SelectSnr(handle, serial.data()), 0);
    ASSERT_EQ(QX_EncryptAuth(handle, 1, 60, kDefaultKey), 0);

    // Block 4 is the first block of sector 1 on a card with four-block sectors, the sector just
    // authenticated.
    ASSERT_EQ(QX_ENWrite(handle, 4, kData), 0);
    // The card holds the plain data: both mask tables agree with the reader's.
    EXPECT_EQ(blockText(reader.card()->raw(4)), kData);
    std::array<char, 33> read;
    read.fill('#');
    ASSERT_EQ(QX_ENRead(handle, 4, read.data()), 0);
    EXPECT_STREQ(read.data(), kData);
}

TEST_F(LibraryWithSimulator, SixteenBlockSectorOfAnS70Card) {
    // control answers with text that starts with ok on success; rfind from position 0 is a
    // starts-with test.
    ASSERT_EQ(server->control("card s70").rfind("ok", 0), 0u);
    // An S70 card reports type 2 where the default card reports 4.
    EXPECT_EQ(findAndSelect(), 2);
    ASSERT_EQ(QX_EncryptAuth(handle, 35, 60, kDefaultKey), 0);
    // Sector 35 runs from block 176 to 191; 186 lies beyond a four-block sector.
    ASSERT_EQ(QX_ENWrite(handle, 186, kData), 0);
    std::array<char, 33> read{};
    ASSERT_EQ(QX_ENRead(handle, 186, read.data()), 0);
    EXPECT_STREQ(read.data(), kData);
    EXPECT_EQ(blockText(reader.card()->raw(186)), kData);
}

TEST_F(LibraryWithSimulator, WrongKeyIsRefusedAndTheBlockStaysUnread) {
    EXPECT_EQ(findAndSelect(), 4);
    // A rejected key gives 1, and the read after it also gives 1 and leaves the buffer untouched,
    // as the first character shows.
    EXPECT_EQ(QX_EncryptAuth(handle, 1, 60, "FFFFFFFFFFFF"), 1);
    std::array<char, 33> read;
    read.fill('#');
    EXPECT_EQ(QX_ENRead(handle, 4, read.data()), 1);
    EXPECT_EQ(read[0], '#');
    // QX_Authentication takes the 60 before the sector, the reverse of QX_EncryptAuth's order.
    EXPECT_EQ(QX_Authentication(handle, 60, 1, "FFFFFFFFFFFF"), 1);
}

TEST_F(LibraryWithSimulator, CardTypesAndHalt) {
    EXPECT_EQ(findAndSelect(), 4);
    EXPECT_EQ(QX_Halt(handle, 0), 0);
    // After a halt, and with no card at all, QX_Request gives 1; the t16 card reports 16.
    EXPECT_EQ(QX_Request(handle), 1) << "a halted card does not answer a request";
    ASSERT_EQ(server->control("card t16").rfind("ok", 0), 0u);
    EXPECT_EQ(QX_Request(handle), 16);
    ASSERT_EQ(server->control("card none").rfind("ok", 0), 0u);
    EXPECT_EQ(QX_Request(handle), 1);
    // Both modes 0 and 1 are accepted; mode 2 is refused with 5 at the end of this file.
    EXPECT_EQ(QX_AutoRequest(handle, 0), 0);
    EXPECT_EQ(QX_AutoRequest(handle, 1), 0);
}

TEST_F(LibraryWithSimulator, PlainAuthenticationAndBlocks) {
    EXPECT_EQ(findAndSelect(), 4);
    ASSERT_EQ(QX_Authentication(handle, 60, 2, "c3a95e1d7b24"), 0);
    ASSERT_EQ(QX_RFWrite(handle, 9, kData), 0);
    std::array<char, 33> read{};
    ASSERT_EQ(QX_RFRead(handle, 9, read.data()), 0);
    EXPECT_STREQ(read.data(), kData);
    // The same block through the masked read.
    ASSERT_EQ(QX_ENRead(handle, 9, read.data()), 0);
    EXPECT_STREQ(read.data(), kData);
}

TEST_F(LibraryWithSimulator, ChangekeyThenAuthenticateWithTheNewKey) {
    EXPECT_EQ(findAndSelect(), 4);
    // The sector trailer is the last block of the sector: block 11 for sector 2, 15 for sector 3,
    // 191 for sector 35.
    ASSERT_EQ(QX_Changekey(handle, 2, kDefaultKey, "A0A1A2A3A4A5"), 0);
    // Access bytes and key B are as they were.
    EXPECT_EQ(blockText(reader.card()->raw(11)), "A0A1A2A3A4A5FF078069FFFFFFFFFFFF");

    // Each authentication is preceded by a fresh request and selection; the old key now gives 1
    // and the new one 0 on both paths.
    EXPECT_EQ(findAndSelect(), 4);
    EXPECT_EQ(QX_Authentication(handle, 60, 2, kDefaultKey), 1);
    EXPECT_EQ(findAndSelect(), 4);
    EXPECT_EQ(QX_Authentication(handle, 60, 2, "A0A1A2A3A4A5"), 0);
    EXPECT_EQ(findAndSelect(), 4);
    EXPECT_EQ(QX_EncryptAuth(handle, 2, 60, "A0A1A2A3A4A5"), 0);
}

TEST_F(LibraryWithSimulator, ChangekeyOnASixteenBlockSector) {
    ASSERT_EQ(server->control("card s70").rfind("ok", 0), 0u);
    EXPECT_EQ(findAndSelect(), 2);
    ASSERT_EQ(QX_Changekey(handle, 35, kDefaultKey, "B0B1B2B3B4B5"), 0);
    // The first twelve hex digits of the trailer are key A.
    EXPECT_EQ(blockText(reader.card()->raw(191)).substr(0, 12), "B0B1B2B3B4B5");
    EXPECT_EQ(findAndSelect(), 2);
    EXPECT_EQ(QX_EncryptAuth(handle, 35, 60, "B0B1B2B3B4B5"), 0);
}

TEST_F(LibraryWithSimulator, ScrambledKeyChangeAndStoredKey) {
    EXPECT_EQ(findAndSelect(), 4);
    ASSERT_EQ(QX_EncryptAuth(handle, 3, 60, kDefaultKey), 0);
    // The scrambled key change follows an authentication of the same sector.
    ASSERT_EQ(QX_EnChangekey(handle, 3, "112233445566"), 0);
    EXPECT_EQ(blockText(reader.card()->raw(15)).substr(0, 12), "112233445566");

    // Key A of sector 3 into the reader's store, then authenticate with it.
    ASSERT_EQ(QX_LoadKey(handle, 0x60, 3, 0, "112233445566"), 0);
    // Card selection is repeated before QX_Auth, which uses the reader's stored key instead of
    // taking one.
    EXPECT_EQ(findAndSelect(), 4);
    EXPECT_EQ(QX_Auth(handle, 3), 0);
    EXPECT_EQ(QX_Auth(handle, 4), 1) << "no key stored for sector 4";
}

TEST_F(LibraryWithSimulator, LedDigitsShowTextAndValues) {
    // Point 4 puts the decimal point after the fourth digit, as the text 1234.5678 shows.
    ASSERT_EQ(QX_LEDDSP(handle, "12345678", 4), 0);
    qxsim::LedDisplay led = reader.led();
    EXPECT_EQ(led.codes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(led.point, 4);
    EXPECT_EQ(qxsim::ledText(led), "1234.5678");

    ASSERT_EQ(QX_LEDDSP(handle, "HELLo", 0), 0);
    // Text shorter than eight characters is right-aligned and padded with leading zeros.
    EXPECT_EQ(qxsim::ledText(reader.led()), "000HELLo");

    ASSERT_EQ(QX_LEDDSPV(handle, 1234.5L), 0);
    led = reader.led();
    // 1234.5 is shown with two decimals in eight digits, 001234.50, so the point sits after the
    // sixth digit.
    EXPECT_EQ(led.codes, (std::array<std::uint8_t, 8>{0, 0, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(led.point, 6);
    EXPECT_NE(reader.stateJson().find("001234.50"), std::string::npos) << reader.stateJson();

    // Three decimals give 7 and 999999.991 gives 5; the check after these calls shows that the
    // display keeps the last accepted value.
    EXPECT_EQ(QX_LEDDSPV(handle, 12.345L), 7);
    EXPECT_EQ(QX_LEDDSPV(handle, 999999.991L), 5);
    EXPECT_EQ(qxsim::ledText(reader.led()), "001234.50") << "refused values change nothing";
}

TEST_F(LibraryWithSimulator, LcdTextArrivesAsItsBytes) {
    ASSERT_EQ(QX_LCDDSPCN(handle, 1, 0, "\xD6\xD0\xCE\xC4"), 0);
    qxsim::LcdDisplay lcd = reader.lcd();
    // The text's bytes reach the reader unchanged, while n and length come back as 0x01 and 0x08.
    EXPECT_EQ(lcd.n, 0x01);
    EXPECT_EQ(lcd.length, 0x08);
    EXPECT_EQ(lcd.data, (qxsim::Bytes{0xD6, 0xD0, 0xCE, 0xC4}));

    // QX_LCDDSP takes the text as hex digits and the reader receives the bytes they spell; n 12
    // arrives as 0x12.
    ASSERT_EQ(QX_LCDDSP(handle, 12, 99, "48656c6c6f2c20776f726c64"), 0);
    lcd = reader.lcd();
    EXPECT_EQ(lcd.n, 0x12);
    EXPECT_EQ(lcd.length, 0x15);
    EXPECT_EQ(std::string(lcd.data.begin(), lcd.data.end()), "Hello, world");
}

TEST_F(LibraryWithSimulator, ReadWithoutItsDataLeavesTheBufferAlone) {
    EXPECT_EQ(findAndSelect(), 4);
    ASSERT_EQ(QX_EncryptAuth(handle, 1, 60, kDefaultKey), 0);
    std::array<char, 33> read;
    read.fill('#');
    // Status 00 arrives at the first poll, the 16 data bytes long after it.
    ASSERT_EQ(server->control("split 1500").rfind("ok", 0), 0u);
    // A status of 00 without the sixteen data bytes still fails the read, and all 33 characters
    // keep their fill.
    EXPECT_EQ(QX_ENRead(handle, 4, read.data()), 1);
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](char c) { return c == '#'; }));
}

TEST_F(LibraryWithSimulator, RefusedArgumentsNeverReachTheReader) {
    // A valid call first, so the state compared afterwards is a known one.
    ASSERT_EQ(QX_LEDDSP(handle, "1", 0), 0);
    const std::string before = reader.stateJson();
    // Nine LED characters, odd-length LCD hex, four digits of block data, a six-digit key and mode
    // 2 are each refused with 5.
    EXPECT_EQ(QX_LEDDSP(handle, "123456789", 0), 5);
    EXPECT_EQ(QX_LCDDSP(handle, 1, 0, "414"), 5);
    EXPECT_EQ(QX_ENWrite(handle, 4, "0123"), 5);
    EXPECT_EQ(QX_EncryptAuth(handle, 1, 60, "C3A95E"), 5);
    EXPECT_EQ(QX_AutoRequest(handle, 2), 5);
    EXPECT_EQ(reader.stateJson(), before);
}

} // namespace

#endif // QX_HAVE_SIM
