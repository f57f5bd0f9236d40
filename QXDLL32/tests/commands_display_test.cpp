// LED digits (text and value) and LCD frames.
#include "command_fixture.h"
#include "commands.h"
#include "led_codes.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace qx {
namespace {

using test::wire;

class Displays : public test::CommandTest {};

// In an LED frame, 0A counts the ten bytes after it: 0x13, eight digit codes right-aligned with
// zeros on the left, then the point argument as the last byte. A space gives FF, and null or empty
// text leaves all eight digits at 00.
TEST_F(Displays, LedTextFrames) {
    struct Case {
        const char* name;
        const char* text;
        int point;
        const char* frame;
    };
    const Case cases[] = {
        {"eight digits, no point", "12345678", 0, "0A 13 01 02 03 04 05 06 07 08 00"},
        {"point after the fourth", "12345678", 4, "0A 13 01 02 03 04 05 06 07 08 04"},
        {"short text zero-filled on the left", "123", 2, "0A 13 00 00 00 00 00 01 02 03 02"},
        {"empty text", "", 8, "0A 13 00 00 00 00 00 00 00 00 08"},
        {"null text", nullptr, 0, "0A 13 00 00 00 00 00 00 00 00 00"},
        {"B and b share a code, space blanks", "Bb AF9 ", 0, "0A 13 00 0B 0B FF 0A 0F 09 FF 00"},
        {"letters", "cHhLnNoP", 1, "0A 13 10 11 12 13 14 15 16 17 01"},
        {"more letters and signs", "rtU-yj=E", 0, "0A 13 18 19 1A 1B 1D 1E 1F 0E 00"},
        {"C and D", "CD", 0, "0A 13 00 00 00 00 00 00 0C 0D 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.queueReplyHex("13 00");
        EXPECT_EQ(ledDisplay(link, handle, c.text, c.point), 0);
        EXPECT_EQ(lastFrame(), wire(c.frame));
    }
    // 13 01 gives 1. With that reply consumed, the next call finds the reader silent.
    fake.queueReplyHex("13 01");
    EXPECT_EQ(ledDisplay(link, handle, "1", 0), 1);
    EXPECT_EQ(ledDisplay(link, handle, "1", 0), 1) << "silent reader";
}

TEST_F(Displays, LedValueFrames) {
    struct Case {
        const char* name;
        long double value;
        const char* frame;
    };
    // Each value is sent as its hundredths, eight digits right-aligned, with point byte 06. For
    // example, 1234.5 gives 123450, sent as 00123450. 0.1 + 0.2 as a double is
    // 0.30000000000000004, whose hundredths print as 30 at fifteen significant digits and are sent
    // as 00000030.
    const Case cases[] = {
        {"largest value", 999999.99L, "0A 13 09 09 09 09 09 09 09 09 06"},
        {"one decimal", 1234.5L, "0A 13 00 00 01 02 03 04 05 00 06"},
        {"zero", 0.0L, "0A 13 00 00 00 00 00 00 00 00 06"},
        {"negative zero is zero", -0.0L, "0A 13 00 00 00 00 00 00 00 00 06"},
        {"two decimals", 0.01L, "0A 13 00 00 00 00 00 00 00 01 06"},
        {"a double's nearest value", static_cast<long double>(0.29),
         "0A 13 00 00 00 00 00 00 02 09 06"},
        {"a double sum", static_cast<long double>(0.1 + 0.2), "0A 13 00 00 00 00 00 00 03 00 06"},
        {"whole number", 42.0L, "0A 13 00 00 00 00 04 02 00 00 06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.queueReplyHex("13 00");
        EXPECT_EQ(ledDisplayValue(link, handle, c.value), 0);
        EXPECT_EQ(lastFrame(), wire(c.frame));
    }
}

TEST_F(Displays, LedValueRefusalsSendNothingAndKeepTheLists) {
    struct Case {
        const char* name;
        long double value;
        int result;
    };
    // The result is 5 for values outside 0..999999.99 and for NaN and infinities. It is 7 when the
    // hundredths are not whole: 12.345 gives 1234.5, and 0.005 gives 0.5.
    const Case cases[] = {
        {"just above the largest", 999999.991L, 5},
        {"far too large", 1e30L, 5},
        {"infinity", std::numeric_limits<long double>::infinity(), 5},
        {"NaN", std::numeric_limits<long double>::quiet_NaN(), 5},
        {"negative", -0.01L, 5},
        {"negative infinity", -std::numeric_limits<long double>::infinity(), 5},
        {"three decimals", 12.345L, 7},
        {"three decimals from a double", static_cast<long double>(12.345), 7},
        {"half a hundredth", 0.005L, 7},
        {"tiny", 1e-9L, 7},
    };
    // halt fills the lists first, so the checks after the loop show that no refusal wrote a frame
    // or cleared the lists, unlike the short masked write, which empties them.
    fake.queueReplyHex("01 00");
    ASSERT_EQ(halt(link, handle), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ledDisplayValue(link, handle, c.value), c.result);
    }
    EXPECT_EQ(fake.writeCount(), 1u);
    EXPECT_EQ(link.commandList(), std::vector<std::string>{wire("01 01")});
    EXPECT_EQ(link.replyList(), std::vector<std::string>{wire("01 00")});
}

// The hundredths are judged as the C library writes them with "%.15Lg": a
// whole number is sent, anything else is refused with 7.
TEST(LedValue, AgreesWithFifteenSignificantDigitFormatting) {
    // A fixed seed, so every run checks the same 20000 draws.
    std::mt19937_64 random(12345);
    std::uniform_int_distribution<long> cents(0, 99999999);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (int i = 0; i < 20000; ++i) {
        // Whole cents from 0 to 99999999, that is 0.00 to 999999.99 before any change below.
        long double value = static_cast<long double>(cents(random)) / 100.0L;
        switch (i % 4) {
        case 1: // the value a double caller passes
            value = static_cast<long double>(static_cast<double>(value));
            break;
        case 2: // a third decimal
            value += static_cast<long double>(noise(random)) / 1000.0L;
            break;
        case 3: // a few units in the last place off
            // nextafter moves one representable step toward value + noise; with noise 0 the value
            // is unchanged.
            value = std::nextafter(value, value + noise(random));
            break;
        default:
            break;
        }
        // Values pushed outside the displayable range are skipped, since their refusal with 5 is
        // covered by LedValueRefusalsSendNothingAndKeepTheLists.
        if (value < 0 || value > 999999.99L) {
            continue;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.15Lg", value * 100.0L);
        const std::string printed = text;
        const LedValueDigits digits = ledValueDigits(value);
        SCOPED_TRACE(printed);
        // A decimal point or an exponent in the printed hundredths, as in 1234.5 or 1e-07, means
        // they are not whole.
        if (printed.find_first_not_of("0123456789") != std::string::npos) {
            EXPECT_EQ(digits.refusal, LedValueRefusal::TooManyDecimals);
        } else {
            ASSERT_EQ(digits.refusal, LedValueRefusal::None);
            EXPECT_EQ(std::stoll(digits.digits), std::stoll(printed));
            // The digit text is padded to eight places, so 42 cents is 00000042.
            EXPECT_EQ(digits.digits.size(), 8u);
        }
    }
}

TEST_F(Displays, LcdFrames) {
    struct Case {
        const char* name;
        bool hexForm;
        int n;
        const char* text;
        const char* frame;
    };
    // A frame holds a length byte counting what follows, then 0x15, then N as a decimal pair (12
    // goes out as 0x12). Next comes twice the data byte count as a decimal pair, capped at 15: 2
    // bytes give 04, 7 give 14, and 8 or more give 15. The data follows: parsed pairs for the hex
    // form, the bytes as given for the text form.
    const Case cases[] = {
        {"hex text", true, 2, "4142", "05 15 02 04 41 42"},
        {"lower-case hex text", true, 2, "4a4b", "05 15 02 04 4A 4B"},
        {"plain text, same frame", false, 2, "AB", "05 15 02 04 41 42"},
        {"GBK bytes unchanged", false, 1, "\xD6\xD0\xCE\xC4", "07 15 01 08 D6 D0 CE C4"},
        {"empty hex text", true, 7, "", "03 15 07 00"},
        {"null text", false, 0, nullptr, "03 15 00 00"},
        {"N as a decimal pair", true, 12, "00", "04 15 12 02 00"},
        {"seven bytes: length 14", false, 99, "ABCDEFG", "0A 15 99 14 41 42 43 44 45 46 47"},
        {"eight bytes: length capped at 15", false, 0, "ABCDEFGH",
         "0B 15 00 15 41 42 43 44 45 46 47 48"},
        {"more bytes: still 15", true, 0, "0102030405060708090A",
         "0D 15 00 15 01 02 03 04 05 06 07 08 09 0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.queueReplyHex("15 00");
        EXPECT_EQ(c.hexForm ? lcdDisplayHex(link, handle, c.n, c.text)
                            : lcdDisplayText(link, handle, c.n, c.text),
                  0);
        EXPECT_EQ(lastFrame(), wire(c.frame));
    }
}

TEST_F(Displays, LcdLargestFrameAndResults) {
    // With 252 bytes the length byte reaches 0xFF, and the whole frame is 256 bytes, which is 512
    // hex characters.
    const std::string data(252, 'Z');
    fake.queueReplyHex("15 00");
    EXPECT_EQ(lcdDisplayText(link, handle, 1, data.c_str()), 0);
    EXPECT_EQ(lastFrame().substr(0, 8), wire("FF 15 01 15"));
    EXPECT_EQ(lastFrame().size(), 2u * 256);
    fake.queueReplyHex("15 01");
    EXPECT_EQ(lcdDisplayHex(link, handle, 1, "41"), 1);
    EXPECT_EQ(lcdDisplayHex(link, handle, 1, "41"), 1) << "silent reader";
}

} // namespace
} // namespace qx
