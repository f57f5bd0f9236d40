// Hex text helpers for the simulator: wire bytes to text and back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxsim {

using Bytes = std::vector<std::uint8_t>;

// Upper-case hex digits, two per byte. With a separator, one between bytes.
std::string toHex(std::span<const std::uint8_t> bytes, std::string_view separator = "");

// Reads hex text (either case; spaces are ignored). Odd digit counts and
// non-hex characters give nothing.
std::optional<Bytes> parseHex(std::string_view text);

} // namespace qxsim
