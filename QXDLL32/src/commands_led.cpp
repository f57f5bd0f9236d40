/*
 * Builds the LED digit frames: "0A13", one two-digit code per digit, then the point position as a
 * decimal pair.
 */
#include "arguments.h"
#include "commands.h"
#include "hex_text.h"
#include "led_codes.h"

namespace qx {

int ledDisplay(Link& link, PortHandle handle, const char* text, int point) {
    const auto codes = ledCodesText(wholeText(text));
    if (!codes || point < 0 || point > kLedMaxPoint) {
        return kRefused;
    }
    // The text "12" is padded on the left with code 00, giving "0000000000000102".
    return statusResult(link.exchange(handle, "0A13" + *codes + decimalPairField(point)));
}

int ledDisplayValue(Link& link, PortHandle handle, long double value) {
    const LedValueDigits layout = ledValueDigits(value);
    switch (layout.refusal) {
    case LedValueRefusal::OutOfRange:
        return kRefused;
    case LedValueRefusal::TooManyDecimals:
        return kTooManyDecimals;
    case LedValueRefusal::None:
        break;
    }
    std::string codes;
    for (char digit : layout.digits) {
        // The digit characters map to codes 00..09, so 12.5 becomes digits "00001250" and codes
        // "0000000001020500".
        codes += '0';
        codes += digit;
    }
    // Two decimals: the point sits after the sixth digit.
    return statusResult(link.exchange(handle, "0A13" + codes + "06"));
}

} // namespace qx
