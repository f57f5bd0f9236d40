// Where a sector keeps its trailer, and how a new key A goes into one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int kMaxTrailerSector = 39;

// The trailer block of a sector: 4 * s + 3 for the four-block sectors 0..31,
// the last block of the sixteen-block sectors 32..39 of a 4 KB card.
// nullopt outside 0..39.
std::optional<int> trailerBlock(int sector);

// The trailer text with its key A (characters 1..12) replaced, keeping the
// access bytes and key B (characters 13..32) as read. nullopt when the read
// text holds fewer than 32 characters.
std::optional<std::string> trailerWithKeyA(std::string_view keyA, std::string_view trailerRead);

} // namespace qx
