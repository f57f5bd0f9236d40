// Constants that the library and a reader must agree on. The reader simulator
// includes this header as well: it is the only thing the two share.
#pragma once

#include <array>
#include <cstdint>

namespace qx::protocol {

// Block data masks. A data byte b at position i (0-based here) travels as
// 0 when b is 0 and as b ^ mask[i] otherwise, so zero bytes pass unchanged and
// a byte equal to its mask travels as zero. Every entry is non-zero and the
// two tables differ, so a block echoed back unchanged does not read as itself.
inline constexpr std::array<std::uint8_t, 16> BlockWriteMasks = {
    0x5A, 0x3C, 0xA7, 0x19, 0xE4, 0x72, 0x8B, 0x26, 0xD1, 0x4F, 0x93, 0x6E, 0xB8, 0x15, 0xC9, 0x37};
inline constexpr std::array<std::uint8_t, 16> BlockReadMasks = {
    0xA3, 0x5E, 0x17, 0xC4, 0x69, 0xF2, 0x2D, 0x8A, 0x36, 0xEB, 0x74, 0x1F, 0xD8, 0x45, 0xB2, 0x9C};

// Key scrambler. The first pad is drawn from [FirstLowerBound, UpperBound),
// where FirstLowerBound is kept as six decimal digits read as hexadecimal.
// The second pad is drawn from [second lower bound, UpperBound); its lower
// bound is made of the clock's seconds s (00..59 read as hex, so 0x00..0x59)
// XORed byte by byte with SecondsMasks. With these masks every byte of that
// bound stays at or below 0x7F (high nibble 0..5 ^ 2 or 5 or 3 gives 0..7),
// so the bound is below 0x800000 and both ranges are non-empty.
inline constexpr char FirstLowerBoundText[] = "135792";
inline constexpr std::uint32_t UpperBound = 0xF00000;
inline constexpr std::array<std::uint8_t, 3> SecondsMasks = {0x2A, 0x5C, 0x3E};

} // namespace qx::protocol
