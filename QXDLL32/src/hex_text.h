// Hex text and the field forms of frame lines. Pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

bool isHexDigit(char c);
bool isHexText(std::string_view text); // every character a hex digit (empty is hex)

// The bytes a frame line spells; empty for an empty or odd-length text and
// for a text holding a character that is not a hex digit.
std::vector<std::uint8_t> hexToBytes(std::string_view text);
// Upper-case hex, two digits per byte.
std::string bytesToHex(const std::uint8_t* data, std::size_t size);
std::string bytesToHex(const std::vector<std::uint8_t>& bytes);

// Field forms. Values outside the form's range are written by the same rule
// (more digits, a two's complement or a minus sign); callers refuse them first.
std::string hexByteField(int value);     // "%02X"
std::string decimalPairField(int value); // "%02d"

// Whether a value fits its field form (0..255, 0..99); callers refuse others.
bool fitsHexByte(int value);
bool fitsDecimalPair(int value);

// Value of two hex digits at text[pos], or nullopt.
std::optional<std::uint8_t> hexByteAt(std::string_view text, std::size_t pos);

// The N bytes spelt by the first 2N characters of a text, or nullopt when the
// text is shorter or not hex there; what follows them is not looked at.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> leadingHexBytes(std::string_view text) {
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<std::uint8_t> byte = hexByteAt(text, 2 * i);
        if (!byte) {
            return std::nullopt;
        }
        bytes[i] = *byte;
    }
    return bytes;
}

} // namespace qx
