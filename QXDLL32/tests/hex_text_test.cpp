/*
 * Checks the hex helpers used on the wire. hexToBytes gives an empty vector for any text it cannot
 * take whole, bytesToHex writes upper case, the field forms print a value by their own rule even
 * outside the ranges their fits checks accept, and hexByteAt reads one byte at a character offset.
 */
#include "hex_text.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(HexToBytes, SpellsBytesInEitherCase) {
    EXPECT_EQ(hexToBytes("020B01"), (std::vector<std::uint8_t>{0x02, 0x0B, 0x01}));
    EXPECT_EQ(hexToBytes("0aFf"), (std::vector<std::uint8_t>{0x0A, 0xFF}));
}

TEST(HexToBytes, GivesNothingForEmptyOddOrNonHexText) {
    EXPECT_TRUE(hexToBytes("").empty());
    EXPECT_TRUE(hexToBytes("020B0").empty()); // not even the even part
    EXPECT_TRUE(hexToBytes("02-1").empty());
    EXPECT_TRUE(hexToBytes("0G").empty());
}

TEST(BytesToHex, WritesTwoUpperCaseDigitsPerByte) {
    EXPECT_EQ(bytesToHex({0x00, 0x0A, 0xAB, 0xFF}), "000AABFF");
    EXPECT_EQ(bytesToHex(std::vector<std::uint8_t>{}), "");
}

// hexByteField prints upper-case hex without clamping, so 256 becomes 100 and −1 its 32-bit
// pattern FFFFFFFF; decimalPairField pads to two decimal digits and prints longer values whole.
TEST(FieldForms, WriteTheValueByTheirRuleAlsoOutOfRange) {
    struct Case {
        int value;
        const char* hexByte;
        const char* decimalPair;
    };
    const Case cases[] = {
        {5, "05", "05"},    {26, "1A", "26"},    {60, "3C", "60"},
        {255, "FF", "255"}, {256, "100", "256"}, {-1, "FFFFFFFF", "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexByteField(c.value), c.hexByte) << c.value;
        EXPECT_EQ(decimalPairField(c.value), c.decimalPair) << c.value;
    }
}

TEST(FieldForms, RangesOfTheForms) {
    EXPECT_TRUE(fitsHexByte(0) && fitsHexByte(255));
    EXPECT_FALSE(fitsHexByte(-1) || fitsHexByte(256));
    EXPECT_TRUE(fitsDecimalPair(0) && fitsDecimalPair(99));
    EXPECT_FALSE(fitsDecimalPair(-1) || fitsDecimalPair(100));
}

// The offset counts characters, so offset 2 of 0B00 is the second byte; fewer than two digits left
// or a non-hex digit gives nullopt.
TEST(HexByteAt, ReadsTwoDigitsOrNothing) {
    EXPECT_EQ(hexByteAt("0B00", 2), std::optional<std::uint8_t>(0x00));
    EXPECT_EQ(hexByteAt("0bff", 2), std::optional<std::uint8_t>(0xFF));
    EXPECT_EQ(hexByteAt("0B0", 2), std::nullopt);
    EXPECT_EQ(hexByteAt("0BX0", 2), std::nullopt);
    EXPECT_EQ(hexByteAt("0B", 4), std::nullopt);
    EXPECT_TRUE(isHexText("09afAF") && isHexText(""));
    EXPECT_FALSE(isHexText("12 4"));
}

} // namespace
} // namespace qx
