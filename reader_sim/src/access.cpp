/*
 * Converts between the three trailer access bytes and the four 3-bit group conditions, then maps a
 * condition to who may read or write a data block or each part of a trailer. For well-formed
 * bytes, decodeAccess and encodeAccess undo each other, and the two rights tables are indexed by a
 * decoded condition.
 */
#include "access.h"

namespace qxsim {

std::optional<std::array<Condition, 4>> decodeAccess(std::uint8_t b6, std::uint8_t b7,
                                                     std::uint8_t b8) {
    // b6 = ~C2 (high nibble) ~C1 (low), b7 = C1 (high) ~C3 (low), b8 = C3 (high) C2 (low).
    const unsigned c1 = b7 >> 4;
    const unsigned c2 = b8 & 0x0Fu;
    const unsigned c3 = b8 >> 4;
    // Each true nibble must equal the complement of its inverted copy, and masking with 0x0F drops
    // the high bits that ~ sets on the promoted int. The transport bytes FF 07 80 give c1=0, c2=0
    // and c3=8, and they pass.
    if ((~b6 & 0x0Fu) != c1 || ((~b6 >> 4) & 0x0Fu) != c2 || (~b7 & 0x0Fu) != c3) {
        return std::nullopt;
    }
    std::array<Condition, 4> out{};
    for (unsigned g = 0; g < 4; ++g) {
        // Bit g of each nibble belongs to group g, so with c3=8 groups 0-2 get 000 and group 3
        // gets 001.
        out[g] = static_cast<Condition>((((c1 >> g) & 1u) << 2) | (((c2 >> g) & 1u) << 1) |
                                        ((c3 >> g) & 1u));
    }
    return out;
}

std::array<std::uint8_t, 3> encodeAccess(const std::array<Condition, 4>& conditions) {
    unsigned c1 = 0;
    unsigned c2 = 0;
    unsigned c3 = 0;
    for (unsigned g = 0; g < 4; ++g) {
        c1 |= ((conditions[g] >> 2) & 1u) << g;
        c2 |= ((conditions[g] >> 1) & 1u) << g;
        c3 |= (conditions[g] & 1u) << g;
    }
    return {static_cast<std::uint8_t>(((~c2 & 0x0Fu) << 4) | (~c1 & 0x0Fu)),
            static_cast<std::uint8_t>((c1 << 4) | (~c3 & 0x0Fu)),
            static_cast<std::uint8_t>((c3 << 4) | c2)};
}

DataRights dataRights(Condition c) {
    using enum Keys;
    switch (c & 7u) {
    case 0b000:
        return {Both, Both};
    case 0b010:
        return {Both, None};
    case 0b100:
        return {Both, B};
    case 0b110:
        return {Both, B};
    case 0b001:
        return {Both, None};
    case 0b011:
        return {B, B};
    case 0b101:
        return {B, None};
    default: // 0b111
        return {None, None};
    }
}

TrailerRights trailerRights(Condition c) {
    using enum Keys;
    switch (c & 7u) {
    case 0b000:
        return {A, A, None, A, A};
    case 0b010:
        return {None, A, None, A, None};
    case 0b100:
        return {B, Both, None, None, B};
    case 0b110:
        return {None, Both, None, None, None};
    case 0b001:
        return {A, A, A, A, A};
    case 0b011:
        return {B, Both, B, None, B};
    case 0b101:
        return {None, Both, B, None, None};
    default: // 0b111
        return {None, Both, None, None, None};
    }
}

} // namespace qxsim
