#include "led_codes.h"

#include "hex_text.h"

#include <array>
#include <cmath>
#include <utility>

namespace qx {

namespace {

// The whole repertoire, in the order the codes are looked up. "B" and "b" share
// a code; no character has 0x1C.
constexpr std::array<std::pair<char, std::uint8_t>, 33> kLedCodes = {{
    {'0', 0x00}, {'1', 0x01}, {'2', 0x02}, {'3', 0x03}, {'4', 0x04}, {'5', 0x05}, {'6', 0x06},
    {'7', 0x07}, {'8', 0x08}, {'9', 0x09}, {'A', 0x0A}, {'B', 0x0B}, {'C', 0x0C}, {'D', 0x0D},
    {'E', 0x0E}, {'F', 0x0F}, {'b', 0x0B}, {'c', 0x10}, {'H', 0x11}, {'h', 0x12}, {'L', 0x13},
    {'n', 0x14}, {'N', 0x15}, {'o', 0x16}, {'P', 0x17}, {'r', 0x18}, {'t', 0x19}, {'U', 0x1A},
    {'-', 0x1B}, {' ', 0xFF}, {'y', 0x1D}, {'j', 0x1E}, {'=', 0x1F},
}};

constexpr long double kLedValueMax = 999999.99L;
// The hundredths are written with up to this many significant digits.
constexpr int kSignificantDigits = 15;

struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

Wide multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// Whether a fraction, given in units of 2^-64, is below half a unit of the
// given decimal place scale (10^decimals): then it rounds away at that place.
bool roundsAway(std::uint64_t fraction, std::uint64_t scale) {
    const Wide product = multiply(fraction, scale);
    return product.high == 0 && product.low < (std::uint64_t{1} << 63);
}

int integerDigits(std::uint64_t n) {
    int digits = 0;
    for (; n > 0; n /= 10) {
        ++digits;
    }
    return digits;
}

std::uint64_t powerOfTen(int exponent) {
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// The whole number that `x` (0 <= x < 2^32) is written as with up to 15
// significant digits, or nullopt when that text has a fractional part (or, for
// x below 0.5, an exponent). Decided exactly on the binary value, so the result
// does not depend on the C library's formatting or on the locale: the fraction
// of an extended value of this size is a whole number of 2^-64 units.
std::optional<std::uint64_t> wholeAtSignificantDigits(long double x) {
    if (x == 0) {
        return 0;
    }
    if (x < 0.5L) {
        return std::nullopt;
    }
    const long double integral = std::floor(x);
    const auto n = static_cast<std::uint64_t>(integral);
    const auto fraction = static_cast<std::uint64_t>(std::ldexp(x - integral, 64));
    const std::uint64_t scale = powerOfTen(kSignificantDigits - integerDigits(n));
    if (roundsAway(fraction, scale)) {
        return n;
    }
    if (fraction != 0 && roundsAway(~fraction + 1, scale)) {
        return n + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint8_t> ledCode(char c) {
    for (const auto& [character, code] : kLedCodes) {
        if (character == c) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ledCodesText(std::string_view text) {
    if (text.size() > kLedDigits) {
        return std::nullopt;
    }
    std::string codes;
    for (std::size_t i = text.size(); i < kLedDigits; ++i) {
        codes += "00";
    }
    for (char c : text) {
        const auto code = ledCode(c);
        if (!code) {
            return std::nullopt;
        }
        codes += hexByteField(*code);
    }
    return codes;
}

LedValueDigits ledValueDigits(long double value) {
    // A NaN fails every comparison and so counts as too large.
    if (!(value <= kLedValueMax) || value < 0) {
        return {LedValueRefusal::OutOfRange, {}};
    }
    const auto hundredths = wholeAtSignificantDigits(value * 100.0L);
    if (!hundredths) {
        return {LedValueRefusal::TooManyDecimals, {}};
    }
    std::string digits = std::to_string(*hundredths);
    if (digits.size() > kLedDigits) {
        return {LedValueRefusal::OutOfRange, {}};
    }
    digits.insert(0, kLedDigits - digits.size(), '0');
    return {LedValueRefusal::None, digits};
}

} // namespace qx
