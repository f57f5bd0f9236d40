// The reader's LED digit codes: which character each code shows.
#pragma once

#include <cstdint>
#include <optional>

namespace qxsim {

// The character a digit shows for a code; 0xFF is blank (a space). Codes
// without a character (0x1C, 0x20..0xFE) give nothing.
std::optional<char> ledChar(std::uint8_t code);

} // namespace qxsim
