/*
 * Turns both LCD inputs into hex text and leaves the frame and its range checks to lcdFrameLine.
 * When lcdFrameLine refuses, the result is 5 and nothing is sent.
 */
#include "arguments.h"
#include "commands.h"
#include "hex_text.h"
#include "lcd_frame.h"

namespace qx {

namespace {

int sendLcd(Link& link, PortHandle handle, int n, std::string_view hexData) {
    const auto line = lcdFrameLine(n, hexData);
    if (!line) {
        return kRefused;
    }
    return statusResult(link.exchange(handle, *line));
}

} // namespace

int lcdDisplayHex(Link& link, PortHandle handle, int n, const char* hex) {
    // The hex text is taken whole; lcdFrameLine refuses an odd length or a non-hex character.
    return sendLcd(link, handle, n, wholeText(hex));
}

int lcdDisplayText(Link& link, PortHandle handle, int n, const char* text) {
    // The bytes go out as they are: no character set conversion.
    const std::string_view bytes = wholeText(text);
    // This is the same 252-byte limit that lcdFrameLine applies, checked before the text is
    // doubled into hex.
    if (bytes.size() > kMaxLcdDataBytes) {
        return kRefused;
    }
    return sendLcd(link, handle, n,
                   bytesToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace qx
