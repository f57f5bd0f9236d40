/*
 * Renders the LED display's pictures as 24-bit pixel grids, one digit strip and one decimal-point
 * picture per colour. digitStrip fills the strip with black and draws the border rows and cell
 * lines. It then places the segment pixels that digitPixels returns for each digit into that
 * digit's 18-pixel cell, coloured by segmentColour. dotPicture draws a single 3x3 lit square on a
 * near-black background.
 */
#include "led_pictures.h"

#include "seven_segment.h"

namespace ledbmp {
namespace {

// Red ignores the shade, so every red segment pixel is kRedLit. Green maps Middle to bright and
// Edge to the edge colour, while End breaks out of the switch to the dim colour.
Rgb segmentColour(LedColour colour, Shade shade) {
    if (colour == LedColour::Red) {
        return kRedLit;
    }
    switch (shade) {
    case Shade::Middle:
        return kGreenBright;
    case Shade::Edge:
        return kGreenEdge;
    case Shade::End:
        break;
    }
    return kGreenDim;
}

void drawLines(Picture& strip, Rgb line) {
    for (int column = 0; column < strip.width(); ++column) {
        strip.set(column, 0, line);
        strip.set(column, strip.height() - 1, line);
    }
    // The cell lines fall at columns 0, 18, …, 162, one per digit. The loop stops at cell 10
    // because 10*18 = 180 is not less than the width of 180.
    for (int cell = 0; cell * kCellPitch < strip.width(); ++cell) {
        for (int row = 0; row < strip.height(); ++row) {
            strip.set(cell * kCellPitch, row, line);
        }
    }
}

} // namespace

Picture digitStrip(LedColour colour) {
    Picture strip(kStripWidth, kStripHeight, kBlack);
    drawLines(strip, colour == LedColour::Red ? kRedLit : kCellLineGrey);
    for (int digit = 0; digit <= 9; ++digit) {
        // The figure starts one column right of its cell line and one row below the top border.
        // For example, digit 3 has its line at 54 and its figure origin at (55, 1).
        const int left = digit * kCellPitch + 1;
        for (const SegmentPixel& pixel : digitPixels(digit)) {
            strip.set(left + pixel.column, 1 + pixel.row, segmentColour(colour, pixel.shade));
        }
    }
    return strip;
}

Picture dotPicture(LedColour colour) {
    Picture dot(kDotWidth, kDotHeight, kDotBackground);
    const Rgb lit = colour == LedColour::Red ? kRedLit : kGreenBright;
    for (int row = 20; row <= 22; ++row) {
        for (int column = 1; column <= 3; ++column) {
            dot.set(column, row, lit);
        }
    }
    return dot;
}

} // namespace ledbmp
