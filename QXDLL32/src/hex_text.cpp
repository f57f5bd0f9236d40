/*
 * Converts between bytes and hex text and formats the numeric fields of frame lines. The parsers
 * accept either case and the writers produce upper case. Failures come back as an empty vector or
 * nullopt, not as exceptions.
 */
#include "hex_text.h"

#include <cstdio>

namespace qx {
namespace {

// Both 'a'..'f' and 'A'..'F' give 10..15; any other character gives -1, which the parsers treat as
// failure.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string formatInt(const char* format, int value) {
    // Sixteen bytes hold any int written with "%02d": at most eleven characters plus the NUL.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

bool isHexDigit(char c) {
    return hexDigitValue(c) >= 0;
}

bool isHexText(std::string_view text) {
    for (char c : text)
        if (!isHexDigit(c))
            return false;
    return true;
}

std::vector<std::uint8_t> hexToBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // An odd length would leave half a byte, so it gives the same empty result as a bad digit.
    if (text.empty() || text.size() % 2 != 0)
        return bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t pos = 0; pos < text.size(); pos += 2) {
        std::optional<std::uint8_t> byte = hexByteAt(text, pos);
        // One bad pair discards the whole result, so an empty vector cannot tell bad text from
        // empty text.
        if (!byte)
            return {};
        bytes.push_back(*byte);
    }
    return bytes;
}

std::string bytesToHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high nibble comes first: 0x3C gives "3C".
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

std::string bytesToHex(const std::vector<std::uint8_t>& bytes) {
    return bytesToHex(bytes.data(), bytes.size());
}

// The unsigned conversion writes a negative value as its 32-bit two's complement.
std::string hexByteField(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(value));
    return buffer;
}

std::string decimalPairField(int value) {
    return formatInt("%02d", value);
}

bool fitsHexByte(int value) {
    return value >= 0 && value <= 255;
}

bool fitsDecimalPair(int value) {
    return value >= 0 && value <= 99;
}

std::optional<std::uint8_t> hexByteAt(std::string_view text, std::size_t pos) {
    // The first test keeps size - pos from wrapping around when pos is past the end.
    if (pos >= text.size() || text.size() - pos < 2)
        return std::nullopt;
    int high = hexDigitValue(text[pos]);
    int low = hexDigitValue(text[pos + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    // "A5" gives 10 * 16 + 5 = 165.
    return static_cast<std::uint8_t>(high * 16 + low);
}

} // namespace qx
