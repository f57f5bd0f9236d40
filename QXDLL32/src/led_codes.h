// The characters of the reader's LED digits and their one-byte codes, and the
// two-decimal layout of a value on those digits. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline constexpr std::size_t kLedDigits = 8;
inline constexpr int kLedMaxPoint = 8;

// The code of one character (case-sensitive), or nullopt outside the repertoire.
std::optional<std::uint8_t> ledCode(char c);

// The hex codes of a text of at most eight characters, zero-filled on the left
// to eight: 16 hex digits. nullopt for a longer text or a character without a code.
std::optional<std::string> ledCodesText(std::string_view text);

// A value as the eight digits of its hundredths, zero-filled on the left
// (1234.5 gives "00123450"). The value's hundredths are written as a decimal
// number of up to 15 significant digits, the way the reader's callers format
// it; when that number is not whole the value has more than two decimals.
enum class LedValueRefusal { None, OutOfRange, TooManyDecimals };
struct LedValueDigits {
    LedValueRefusal refusal = LedValueRefusal::None;
    std::string digits;
};
LedValueDigits ledValueDigits(long double value);

} // namespace qx
