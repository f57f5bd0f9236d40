/*
 * Reads and writes masked blocks. Each refuses a bad block number or buffer with 5 before anything
 * is sent, and puts the block after its command as one hex byte. The masking helpers mask the 16
 * data bytes going out and unmask them coming back.
 */
#include "arguments.h"
#include "commands.h"
#include "hex_text.h"
#include "masking.h"

#include <cstring>

namespace qx {

int enRead(Link& link, PortHandle handle, int block, char* data) {
    if (data == nullptr || !fitsHexByte(block)) {
        return kRefused;
    }
    // Block 10 gives the line "021A0A".
    const auto reply = link.exchange(handle, "021A" + hexByteField(block));
    if (!replySucceeded(reply)) {
        return kFailed;
    }
    // A reply that claims success but lacks its 16 data bytes leaves the buffer as it was.
    const auto text = unmaskedReadText(*reply);
    if (!text) {
        return kFailed;
    }
    // The text is copied with its NUL, so the caller's buffer needs room for 33 bytes.
    std::memcpy(data, text->c_str(), text->size() + 1);
    return 0;
}

int enWrite(Link& link, PortHandle handle, int block, const char* data) {
    link.clearLists();
    // Only the first 32 characters are looked at; anything after them is ignored.
    const auto bytes = parseBlockText(leadingText(data, 32));
    if (!bytes || !fitsHexByte(block)) {
        return kRefused;
    }
    return statusResult(
        link.exchange(handle, "121B" + hexByteField(block) + maskedWriteText(*bytes)));
}

} // namespace qx
