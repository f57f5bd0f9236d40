// The key scrambler: a card key travels as the key XORed with two random
// 24-bit pads, followed by the pads themselves, so the reader recovers the key
// from the frame alone while repeated sends of one key differ on the wire.
#pragma once

#include "platform.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qx {

using KeyBytes = std::array<std::uint8_t, 6>;

// The six key bytes spelt by the first twelve characters of a key text, or
// nullopt when the text is null, shorter than twelve characters or not hex there.
std::optional<KeyBytes> parseKeyText(const char* keyText);

// The lower bound of the first pad: the constant's decimal digits read as hex.
std::uint32_t firstPadLowerBound();

// The lower bound of the second pad from three clock readings (seconds 0..59),
// one per byte, most significant first. Each reading is written as two decimal
// digits and read as hex (37 seconds gives 0x37) before its mask is applied.
std::uint32_t secondPadLowerBound(const std::array<int, 3>& seconds);

// 24 upper-case hex digits: key XOR pads, the first pad, the second pad.
std::string scrambledKeyText(const KeyBytes& key, std::uint32_t firstPad, std::uint32_t secondPad);

struct ScrambledKey {
    std::string text;       // 24 hex digits
    std::uint32_t firstPad; // also masks the numbers of a key load
};

// Draws two fresh pads (the engine is seeded anew from the platform's counter
// at every call) and scrambles the key with them.
ScrambledKey scrambleKey(Platform& platform, const KeyBytes& key);

} // namespace qx
