/*
 * Runs the commands that send a scrambled key. Each parses the key text and refuses bad numbers
 * with 5. It then has scrambleKey build a scrambled text from the link's platform and appends that
 * text to its own command fields.
 */
#include "arguments.h"
#include "commands.h"
#include "hex_text.h"
#include "scrambler.h"

#include <string>

namespace qx {

int encryptAuth(Link& link, PortHandle handle, int sector, int mode, const char* key) {
    const auto keyBytes = parseKeyText(key);
    // The sector must be 0..255, because it goes out as a hex byte, and the mode must be 0..99,
    // because it goes out as a decimal pair (60 gives "60").
    if (!keyBytes || !fitsHexByte(sector) || !fitsDecimalPair(mode)) {
        return kRefused;
    }
    const ScrambledKey scrambled = scrambleKey(link.platform(), *keyBytes);
    // Unlike the plain authentication frame, the sector comes before the mode here.
    return statusResult(link.exchange(handle, "0F16" + hexByteField(sector) +
                                                  decimalPairField(mode) + scrambled.text));
}

int loadKey(Link& link, PortHandle handle, int first, int second, int third, const char* key) {
    const auto keyBytes = parseKeyText(key);
    if (!keyBytes || !fitsHexByte(first) || !fitsHexByte(second) || !fitsHexByte(third)) {
        return kRefused;
    }
    const ScrambledKey scrambled = scrambleKey(link.platform(), *keyBytes);
    // The first pad masks the three numbers as well as key bytes 1..3.
    const auto padByte = [&](int shift) {
        // Takes one byte of the first pad. With a pad of 0xABCDEF and first = 5, 5 ^ 0xAB = 0xAE
        // goes out as "AE"; each XOR of two bytes stays within 0..255.
        return static_cast<int>((scrambled.firstPad >> shift) & 0xFF);
    };
    const std::string numbers = hexByteField(first ^ padByte(16)) +
                                hexByteField(second ^ padByte(8)) +
                                hexByteField(third ^ padByte(0));
    return statusResult(link.exchange(handle, "1017" + numbers + scrambled.text));
}

int enChangeKey(Link& link, PortHandle handle, int sector, const char* key) {
    const auto keyBytes = parseKeyText(key);
    // Sector 63 gives trailer block 255, the largest number that fits one hex byte; sector 64
    // would give 259.
    if (!keyBytes || sector < 0 || sector > 63) {
        return kRefused;
    }
    const ScrambledKey scrambled = scrambleKey(link.platform(), *keyBytes);
    return statusResult(
        link.exchange(handle, "0E1C" + hexByteField(sector * 4 + 3) + scrambled.text));
}

} // namespace qx
