// Block data masking: on the wire every non-zero data byte is XORed with the
// mask of its position; zero bytes travel as zero.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

using BlockBytes = std::array<std::uint8_t, 16>;
using BlockMasks = std::array<std::uint8_t, 16>;

std::uint8_t maskByte(std::uint8_t value, std::uint8_t mask);
BlockBytes maskBlock(const BlockBytes& block, const BlockMasks& masks);

// The 16 bytes spelt by the first 32 characters of a text, or nullopt when the
// text is shorter or not hex there.
std::optional<BlockBytes> parseBlockText(std::string_view text);

// The masked hex text of a block to write, and the plain text of a block read
// from a reply line (data from character 5 on; nullopt when short or not hex).
std::string maskedWriteText(const BlockBytes& block);
std::optional<std::string> unmaskedReadText(std::string_view replyLine);

} // namespace qx
