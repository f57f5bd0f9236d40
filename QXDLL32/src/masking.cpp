/*
 * Converts 16-byte blocks between plain hex text and the reader's masked wire form. A block to
 * write is masked with the write masks and spelt as 32 hex digits. A reply's data is parsed from
 * its fifth character, unmasked with the read masks and spelt again. Both directions go through
 * maskBlock.
 */
#include "masking.h"

#include "hex_text.h"
#include "qx_protocol_constants.h"

namespace qx {

std::uint8_t maskByte(std::uint8_t value, std::uint8_t mask) {
    return value == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(value ^ mask);
}

BlockBytes maskBlock(const BlockBytes& block, const BlockMasks& masks) {
    BlockBytes out{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        out[i] = maskByte(block[i], masks[i]);
    }
    return out;
}

std::optional<BlockBytes> parseBlockText(std::string_view text) {
    return leadingHexBytes<16>(text);
}

std::string maskedWriteText(const BlockBytes& block) {
    const BlockBytes masked = maskBlock(block, protocol::BlockWriteMasks);
    return bytesToHex(masked.data(), masked.size());
}

std::optional<std::string> unmaskedReadText(std::string_view replyLine) {
    if (replyLine.size() < 4) {
        return std::nullopt;
    }
    // The first four characters are skipped because characters 3 and 4 hold the status that
    // replySucceeded checks.
    const auto received = parseBlockText(replyLine.substr(4));
    if (!received) {
        return std::nullopt;
    }
    const BlockBytes plain = maskBlock(*received, protocol::BlockReadMasks);
    return bytesToHex(plain.data(), plain.size());
}

} // namespace qx
