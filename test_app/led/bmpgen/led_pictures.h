// The four pictures of the simulated LED display: a strip of the ten digits
// and the decimal point, in red and in green.
#ifndef QX_LED_PICTURES_H
#define QX_LED_PICTURES_H

#include "bmp_image.h"

namespace ledbmp {

enum class LedColour { Red, Green };

inline constexpr int kStripWidth = 180;
inline constexpr int kStripHeight = 24;
inline constexpr int kCellPitch = 18;
inline constexpr int kDotWidth = 5;
inline constexpr int kDotHeight = 24;

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRedLit{251, 0, 12};
inline constexpr Rgb kGreenBright{0, 255, 0};
inline constexpr Rgb kGreenEdge{0, 176, 0};
inline constexpr Rgb kGreenDim{0, 104, 0};
inline constexpr Rgb kCellLineGrey{153, 153, 153};
inline constexpr Rgb kDotBackground{4, 4, 4};

// Digit d in cell d: column d*18 is the cell line, rows 0 and 23 the border,
// the figure at column d*18+1, row 1.
Picture digitStrip(LedColour colour);

// A 3x3 dot at columns 1..3, rows 20..22.
Picture dotPicture(LedColour colour);

} // namespace ledbmp

#endif
