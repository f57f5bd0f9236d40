/*
 * Refuses buzzer and LED values outside 0..255 with 5 and sends each value as one hex byte.
 */
#include "commands.h"

#include "hex_text.h"

namespace qx {

int beep(Link& link, PortHandle handle, int value) {
    if (!fitsHexByte(value))
        return 5;
    // A value of 200 goes out as "020BC8".
    return statusResult(link.exchange(handle, "020B" + hexByteField(value)));
}

int led(Link& link, PortHandle handle, int first, int second) {
    if (!fitsHexByte(first) || !fitsHexByte(second))
        return 5;
    return statusResult(link.exchange(handle, "0312" + hexByteField(first) + hexByteField(second)));
}

} // namespace qx
