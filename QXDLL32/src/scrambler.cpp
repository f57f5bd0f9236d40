/*
 * Turns a six-byte card key into the 24-hex-digit text that the reader unscrambles. scrambleKey
 * seeds a fresh engine from the platform counter. It draws a first pad above a fixed bound and a
 * second pad above a bound built from three clock readings. scrambledKeyText then XORs the key
 * with the pad bytes and appends the pads. The compile-time checks keep both bounds below the
 * upper bound, so every draw has a non-empty range.
 */
#include "scrambler.h"

#include "arguments.h"
#include "hex_text.h"
#include "qx_protocol_constants.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace qx {

namespace {

constexpr std::uint32_t hexValueOf(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        // Each decimal digit is taken as a base-16 digit: "123456" gives 0x123456. The
        // static_asserts below guarantee that the text holds only decimal digits.
        value = value * 16 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

constexpr std::uint32_t kFirstLowerBound = hexValueOf(protocol::FirstLowerBoundText);

static_assert(std::string_view(protocol::FirstLowerBoundText).size() == 6);
static_assert(std::ranges::all_of(std::string_view(protocol::FirstLowerBoundText),
                                  [](char c) { return c >= '0' && c <= '9'; }));
static_assert(kFirstLowerBound < protocol::UpperBound);
static_assert(protocol::UpperBound <= 0x1000000);
// The largest second lower bound any clock reading can give stays below the upper bound.
static_assert([] {
    std::uint32_t largest = 0;
    for (std::uint8_t mask : protocol::SecondsMasks) {
        std::uint32_t byteMax = 0;
        for (int s = 0; s < 60; ++s) {
            const auto asHex = static_cast<std::uint32_t>((s / 10) * 16 + s % 10);
            byteMax = std::max(byteMax, asHex ^ mask);
        }
        largest = largest * 256 + byteMax;
    }
    return largest;
}() < protocol::UpperBound);

// 37 seconds gives 0x37: the two decimal digits read as hex.
std::uint32_t secondsAsHex(int seconds) {
    const int s = std::clamp(seconds, 0, 59);
    return static_cast<std::uint32_t>((s / 10) * 16 + s % 10);
}

std::uint32_t drawUniform(std::mt19937_64& engine, std::uint32_t lower) {
    // Both ends of the distribution are inclusive, so a pad lies in [lower, UpperBound - 1].
    std::uniform_int_distribution<std::uint32_t> pad(lower, protocol::UpperBound - 1);
    return pad(engine);
}

} // namespace

std::optional<KeyBytes> parseKeyText(const char* keyText) {
    return leadingHexBytes<6>(leadingText(keyText, 12));
}

std::uint32_t firstPadLowerBound() {
    return kFirstLowerBound;
}

std::uint32_t secondPadLowerBound(const std::array<int, 3>& seconds) {
    std::uint32_t bound = 0;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        // The masked byte is kept to 8 bits before being shifted in, so the bound stays within 24
        // bits.
        bound = bound * 256 + ((secondsAsHex(seconds[i]) ^ protocol::SecondsMasks[i]) & 0xFF);
    }
    return bound;
}

std::string scrambledKeyText(const KeyBytes& key, std::uint32_t firstPad, std::uint32_t secondPad) {
    std::array<std::uint8_t, 12> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Shifts of 16, 8 and 0 place each pad big-endian: a first pad of 0x123456 fills bytes 6,
        // 7 and 8 with 0x12, 0x34 and 0x56.
        const auto shift = 16 - 8 * static_cast<int>(i);
        out[6 + i] = static_cast<std::uint8_t>(firstPad >> shift);
        out[9 + i] = static_cast<std::uint8_t>(secondPad >> shift);
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Key bytes 0 to 2 are XORed with the first pad's bytes, and key bytes 3 to 5 with the
        // second pad's bytes.
        out[i] = static_cast<std::uint8_t>(key[i] ^ out[6 + i]);
    }
    return bytesToHex(out.data(), out.size());
}

ScrambledKey scrambleKey(Platform& platform, const KeyBytes& key) {
    std::mt19937_64 engine(platform.highResolutionCounter());
    const std::uint32_t firstPad = drawUniform(engine, kFirstLowerBound);
    // The clock is read afresh for each byte; a second boundary between the reads
    // mixes two seconds, which still gives a bound below the upper bound.
    const std::array<int, 3> seconds = {platform.localSeconds(), platform.localSeconds(),
                                        platform.localSeconds()};
    const std::uint32_t secondPad = drawUniform(engine, secondPadLowerBound(seconds));
    return {scrambledKeyText(key, firstPad, secondPad), firstPad};
}

} // namespace qx
