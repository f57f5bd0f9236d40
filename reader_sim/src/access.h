// MIFARE Classic access conditions, as a card applies them.
//
// A sector trailer holds key A (bytes 0-5), the access bytes (6-8), a general
// purpose byte (9) and key B (10-15). The access bytes carry, for each of the
// four block groups of a sector, the bits C1 C2 C3 together with their
// inverted copies. Group 3 governs the trailer itself; groups 0-2 govern the
// data blocks (one block each in a four-block sector, five blocks each in a
// sixteen-block sector).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qxsim {

enum class KeyType { A, B };

// Who may do something: a bit set of the two keys.
enum class Keys : std::uint8_t { None = 0, A = 1, B = 2, Both = 3 };

inline bool allows(Keys keys, KeyType key) {
    const auto bit = key == KeyType::A ? 1u : 2u;
    return (static_cast<unsigned>(keys) & bit) != 0;
}

// Condition of one group as the number C1C2C3 (C1 the most significant bit).
using Condition = std::uint8_t;

// The four conditions of a trailer; nothing when the inverted copies do not
// match (a card then refuses every access to the sector).
std::optional<std::array<Condition, 4>> decodeAccess(std::uint8_t b6, std::uint8_t b7,
                                                     std::uint8_t b8);

// The three access bytes for four conditions.
std::array<std::uint8_t, 3> encodeAccess(const std::array<Condition, 4>& conditions);

struct DataRights {
    Keys read;
    Keys write;
};

struct TrailerRights {
    Keys keyAWrite;
    Keys accessRead;
    Keys accessWrite;
    Keys keyBRead;
    Keys keyBWrite;
};

DataRights dataRights(Condition c);
TrailerRights trailerRights(Condition c);

// Where key B can be read it is data, not a key: a card authenticates with it
// but then refuses every access to the sector.
inline bool keyBIsData(Condition trailerCondition) {
    return trailerRights(trailerCondition).keyBRead != Keys::None;
}

} // namespace qxsim
