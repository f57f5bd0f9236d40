// The seven-segment figure of the simulated LED digits, as pixels.
#ifndef QX_LED_SEVEN_SEGMENT_H
#define QX_LED_SEVEN_SEGMENT_H

#include <cstdint>
#include <vector>

namespace ledbmp {

// How a lit pixel of a segment is shaded: the line along the middle of a
// segment is brightest, its edges dimmer and its tapered ends dimmest.
enum class Shade : std::uint8_t { Middle, Edge, End };

struct SegmentPixel {
    int column; // 0..15 inside the figure
    int row;    // 0..21 inside the figure
    Shade shade;
};

inline constexpr int kFigureWidth = 16;
inline constexpr int kFigureHeight = 22;

// The lit pixels of digit 0..9; an empty list for anything else.
std::vector<SegmentPixel> digitPixels(int digit);

} // namespace ledbmp

#endif
