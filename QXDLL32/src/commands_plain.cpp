#include "arguments.h"
#include "commands.h"
#include "hex_text.h"
#include "trailer.h"

#include <array>
#include <cstring>
#include <string>

namespace qx {

namespace {

constexpr int kKeyAMode = 60;

constexpr std::size_t kKeyDigits = 12;
constexpr std::size_t kBlockDigits = 32;

// The first `digits` characters of a text when there are that many and they
// are hex digits: a key or block text as it goes on the wire.
std::optional<std::string_view> hexPrefix(const char* text, std::size_t digits) {
    const std::string_view prefix = leadingText(text, digits);
    if (prefix.size() != digits || !isHexText(prefix)) {
        return std::nullopt;
    }
    return prefix;
}

} // namespace

int authentication(Link& link, PortHandle handle, int mode, int sector, const char* key) {
    const auto keyText = hexPrefix(key, kKeyDigits);
    if (!keyText || !fitsDecimalPair(mode) || !fitsHexByte(sector)) {
        return kRefused;
    }
    return statusResult(link.exchange(handle, "0906" + decimalPairField(mode) +
                                                  hexByteField(sector) + std::string(*keyText)));
}

int auth(Link& link, PortHandle handle, int value) {
    if (!fitsHexByte(value)) {
        return kRefused;
    }
    return statusResult(link.exchange(handle, "0218" + hexByteField(value)));
}

int rfRead(Link& link, PortHandle handle, int block, char* data) {
    if (data == nullptr || !fitsHexByte(block)) {
        return kRefused;
    }
    const auto reply = link.exchange(handle, "0208" + hexByteField(block));
    if (!replySucceeded(reply)) {
        return kFailed;
    }
    // Characters 5..36: a shorter reply gives a shorter text.
    const std::string text = reply->substr(4, 32);
    std::memcpy(data, text.c_str(), text.size() + 1);
    return 0;
}

int rfWrite(Link& link, PortHandle handle, int block, const char* data) {
    const auto blockText = hexPrefix(data, kBlockDigits);
    if (!blockText || !fitsHexByte(block)) {
        return kRefused;
    }
    return statusResult(
        link.exchange(handle, "1209" + hexByteField(block) + std::string(*blockText)));
}

int changeKey(Link& link, PortHandle handle, int sector, const char* oldKey, const char* newKey) {
    const auto block = trailerBlock(sector);
    const auto newKeyText = hexPrefix(newKey, kKeyDigits);
    // The new key must be exactly twelve hex digits: anything else would shift
    // the access bytes and key B in the trailer that is written.
    if (!block || !hexPrefix(oldKey, kKeyDigits) || !newKeyText ||
        wholeText(newKey).size() != kKeyDigits) {
        return kRefused;
    }
    if (authentication(link, handle, kKeyAMode, sector, oldKey) != 0) {
        return kFailed;
    }
    std::array<char, 33> trailerRead{};
    if (rfRead(link, handle, *block, trailerRead.data()) != 0) {
        return kFailed;
    }
    // A short read cannot tell the access bytes: writing a guess could lock the sector.
    const auto trailer = trailerWithKeyA(*newKeyText, trailerRead.data());
    if (!trailer) {
        return kFailed;
    }
    if (rfWrite(link, handle, *block, trailer->c_str()) != 0) {
        return kFailed;
    }
    return rfRead(link, handle, *block, trailerRead.data()) == 0 ? 0 : kFailed;
}

} // namespace qx
