/*
 * Converts between bytes and hexadecimal text, writing uppercase digit pairs and reading pairs
 * back.
 */
#include "hex.h"

namespace qxsim {

namespace {
int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

// The separator goes only between bytes, so {0x0B, 0x01} with " " gives "0B 01".
std::string toHex(std::span<const std::uint8_t> bytes, std::string_view separator) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * (2 + separator.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

// Spaces are dropped before pairing, so "0 B01" still reads as 0B 01. Any other character or an
// odd digit count gives nothing, and empty text gives an empty result.
std::optional<Bytes> parseHex(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        if (digitValue(c) < 0) {
            return std::nullopt;
        }
        digits += c;
    }
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes out;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        out.push_back(
            static_cast<std::uint8_t>(digitValue(digits[i]) * 16 + digitValue(digits[i + 1])));
    }
    return out;
}

} // namespace qxsim
