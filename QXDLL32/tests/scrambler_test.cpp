// The key scrambler: key text, pad bounds, the XOR invariant, fresh pads.
#include "fake_platform.h"
#include "qx_protocol_constants.h"
#include "scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace qx {
namespace {

// Key and both pads recovered from a 24-digit scrambled text.
struct Decoded {
    KeyBytes key;
    std::uint32_t firstPad;
    std::uint32_t secondPad;
};

// Undoes a scrambled key the way the reader does: bytes 1..6 XOR bytes 7..12.
Decoded decode(const std::string& scrambled) {
    // EXPECT rather than ASSERT because the helper returns a value; a bad text is reported and
    // decoding still runs.
    EXPECT_EQ(scrambled.size(), 24u);
    EXPECT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos) << scrambled;
    std::array<std::uint8_t, 12> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(std::stoi(scrambled.substr(2 * i, 2), nullptr, 16));
    }
    Decoded d{};
    for (std::size_t i = 0; i < 6; ++i) {
        d.key[i] = static_cast<std::uint8_t>(bytes[i] ^ bytes[i + 6]);
    }
    // The pads are the last twelve hex digits read as two 24-bit numbers. In the layout test, key
    // 00 11 22 FF 80 01 XOR pad bytes 12 34 56 AB CD EF gives 12 25 74 54 4D EE: the first pad
    // covers key bytes 0–2 and the second covers bytes 3–5.
    d.firstPad = static_cast<std::uint32_t>(std::stoul(scrambled.substr(12, 6), nullptr, 16));
    d.secondPad = static_cast<std::uint32_t>(std::stoul(scrambled.substr(18, 6), nullptr, 16));
    return d;
}

TEST(KeyText, FirstTwelveHexDigitsInEitherCase) {
    const KeyBytes expected = {0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24};
    EXPECT_EQ(parseKeyText("C3A95E1D7B24"), expected);
    EXPECT_EQ(parseKeyText("c3a95e1d7b24"), expected);
    EXPECT_EQ(parseKeyText("C3A95E1D7B24 and anything after"), expected);
}

// Only twelve plain hex digits count: a space in the twelfth place, a leading sign and a 0x prefix
// are all rejected.
TEST(KeyText, ShortOrNonHexIsNoKey) {
    for (const char* bad :
         {"", "C3A95E1D7B2", "C3A95E1D7BG4", "C3A95E1D7B2 ", "-3A95E1D7B24", "0x3A95E1D7B2"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseKeyText(bad));
    }
    EXPECT_FALSE(parseKeyText(nullptr));
}

TEST(ScrambledKey, LayoutIsKeyXorPadsThenThePads) {
    const KeyBytes key = {0x00, 0x11, 0x22, 0xFF, 0x80, 0x01};
    EXPECT_EQ(scrambledKeyText(key, 0x123456, 0xABCDEF), "122574544DEE"
                                                         "123456ABCDEF");
}

// Decimal seconds are read as hex digits and then masked; 37 becomes 0x37, not 0x25.
TEST(PadBounds, SecondLowerBoundReadsTheSecondsDigitsAsHex) {
    const auto masks = protocol::SecondsMasks;
    const auto bound = [&](int a, int b, int c) {
        return static_cast<std::uint32_t>(((a ^ masks[0]) << 16) | ((b ^ masks[1]) << 8) |
                                          (c ^ masks[2]));
    };
    EXPECT_EQ(secondPadLowerBound({37, 37, 37}), bound(0x37, 0x37, 0x37));
    EXPECT_EQ(secondPadLowerBound({0, 0, 0}), bound(0x00, 0x00, 0x00));
    // A second boundary between the clock reads mixes two seconds.
    EXPECT_EQ(secondPadLowerBound({59, 0, 0}), bound(0x59, 0x00, 0x00));
    EXPECT_EQ(firstPadLowerBound(), 0x135792u);
}

// 60 seconds × 200 counter readings gives 12000 draws, each checked for a recoverable key, first
// pad matching the returned value, and both pads between their lower bound and UpperBound.
TEST(PadBounds, EveryDrawStaysInItsRangeAndUndoesToTheKey) {
    const KeyBytes key = {0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24};
    test::FakePlatform platform;
    std::uint32_t lowestFirst = protocol::UpperBound;
    std::uint32_t highestFirst = 0;
    for (int seconds = 0; seconds < 60; ++seconds) {
        platform.setLocalSeconds(seconds);
        const std::uint32_t secondLower = secondPadLowerBound({seconds, seconds, seconds});
        for (std::uint64_t counter = 0; counter < 200; ++counter) {
            platform.setCounter(counter * 7919 + static_cast<std::uint64_t>(seconds));
            const ScrambledKey scrambled = scrambleKey(platform, key);
            const Decoded d = decode(scrambled.text);
            ASSERT_EQ(d.key, key) << scrambled.text;
            ASSERT_EQ(d.firstPad, scrambled.firstPad);
            ASSERT_GE(d.firstPad, firstPadLowerBound());
            ASSERT_LT(d.firstPad, protocol::UpperBound);
            ASSERT_GE(d.secondPad, secondLower) << "seconds " << seconds;
            ASSERT_LT(d.secondPad, protocol::UpperBound);
            lowestFirst = std::min(lowestFirst, d.firstPad);
            highestFirst = std::max(highestFirst, d.firstPad);
        }
    }
    // The draws cover the range: neither end is cut off.
    const std::uint32_t tenth = (protocol::UpperBound - firstPadLowerBound()) / 10;
    EXPECT_LT(lowestFirst, firstPadLowerBound() + tenth);
    EXPECT_GT(highestFirst, protocol::UpperBound - tenth);
}

TEST(FreshPads, EachCallSeedsAnewFromTheCounter) {
    const KeyBytes key = {1, 2, 3, 4, 5, 6};
    test::FakePlatform platform;
    platform.setCounter(424242);
    const std::string first = scrambleKey(platform, key).text;
    // The same counter reading gives the same pads: nothing carries over between calls.
    EXPECT_EQ(scrambleKey(platform, key).text, first);
    std::set<std::string> seen = {first};
    for (std::uint64_t counter = 424243; counter < 424243 + 50; ++counter) {
        platform.setCounter(counter);
        seen.insert(scrambleKey(platform, key).text);
    }
    // The first reading plus 50 new ones must give 51 distinct texts, so no two readings collide.
    EXPECT_EQ(seen.size(), 51u) << "every counter reading gives other pads";
}

} // namespace
} // namespace qx
