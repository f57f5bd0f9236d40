/*
 * Builds the LCD frame line from N and hex data, with its byte count in front.
 */
#include "lcd_frame.h"

#include "hex_text.h"

#include <algorithm>

namespace qx {

std::optional<std::string> lcdFrameLine(int n, std::string_view hexData) {
    if (!fitsDecimalPair(n) || hexData.size() % 2 != 0 || !isHexText(hexData) ||
        hexData.size() / 2 > kMaxLcdDataBytes) {
        return std::nullopt;
    }
    // The length field never exceeds 15, so forty hex digits still give "15".
    const int lengthField = static_cast<int>(std::min<std::size_t>(hexData.size(), 15));
    std::string body = "15" + decimalPairField(n) + decimalPairField(lengthField);
    body += hexData;
    // N = 3 with "4142" gives the body "1503044142", which is five bytes, so the line is "05"
    // followed by the body. With 252 data bytes the count is 255.
    return hexByteField(static_cast<int>(body.size() / 2)) + body;
}

} // namespace qx
