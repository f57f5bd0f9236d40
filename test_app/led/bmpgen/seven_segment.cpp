#include "seven_segment.h"

#include <array>

namespace ledbmp {
namespace {

// Segments a..g as bits 0..6.
enum Segment : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr std::array<unsigned, 10> kDigitSegments = {
    A | B | C | D | E | F, B | C,         A | B | G | E | D,
    A | B | G | C | D,     F | G | B | C, A | F | G | C | D,
    A | F | G | E | D | C, A | B | C,     A | B | C | D | E | F | G,
    A | B | C | D | F | G};

// Segment strokes are three pixels thick with tapered ends: the middle line
// runs from `from` to `to`, the two edge lines one pixel shorter at each end.
struct Stroke {
    bool horizontal;
    int middle; // row of a horizontal stroke, column of a vertical one
    int from;
    int to;
};

constexpr int kLeft = 1;
constexpr int kRight = 14;
constexpr int kTop = 2;
constexpr int kCentre = 11;
constexpr int kBottom = 20;

constexpr std::array<Stroke, 7> kStrokes = {{
    {true, kTop, kLeft + 1, kRight - 1},       // a
    {false, kRight, kTop + 1, kCentre - 1},    // b
    {false, kRight, kCentre + 1, kBottom - 1}, // c
    {true, kBottom, kLeft + 1, kRight - 1},    // d
    {false, kLeft, kCentre + 1, kBottom - 1},  // e
    {false, kLeft, kTop + 1, kCentre - 1},     // f
    {true, kCentre, kLeft + 1, kRight - 1},    // g
}};

void addStroke(const Stroke& stroke, std::vector<SegmentPixel>& pixels) {
    for (int across = -1; across <= 1; ++across) {
        const int inset = across == 0 ? 0 : 1;
        const int first = stroke.from + inset;
        const int last = stroke.to - inset;
        for (int along = first; along <= last; ++along) {
            Shade shade = across == 0 ? Shade::Middle : Shade::Edge;
            if (along == first || along == last) {
                shade = Shade::End;
            }
            const int line = stroke.middle + across;
            pixels.push_back(stroke.horizontal ? SegmentPixel{along, line, shade}
                                               : SegmentPixel{line, along, shade});
        }
    }
}

} // namespace

std::vector<SegmentPixel> digitPixels(int digit) {
    std::vector<SegmentPixel> pixels;
    if (digit < 0 || digit > 9) {
        return pixels;
    }
    const unsigned segments = kDigitSegments[static_cast<std::size_t>(digit)];
    for (std::size_t bit = 0; bit < kStrokes.size(); ++bit) {
        if ((segments >> bit) & 1U) {
            addStroke(kStrokes[bit], pixels);
        }
    }
    return pixels;
}

} // namespace ledbmp
