// The LCD display frame line. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

inline constexpr std::size_t kMaxLcdDataBytes = 252;

// The frame line for N and the data as hex text: the count, "15", N and the
// length (hex digits, at most 15) as decimal pairs, then the data. nullopt when
// the hex text is odd or not hex, N is outside 0..99 or the data has more than
// 252 bytes (the count would no longer fit its byte).
std::optional<std::string> lcdFrameLine(int n, std::string_view hexData);

} // namespace qx
