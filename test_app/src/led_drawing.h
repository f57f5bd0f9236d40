// The simulated seven-segment display: where each character of the shown form
// lands, and the drawing made from that.
#ifndef QX_LED_DRAWING_H
#define QX_LED_DRAWING_H

#include <QChar>
#include <QRect>
#include <QStringView>

#include <vector>

class LedCanvas;

// Where one glyph comes from and where it goes on the display (row 1).
struct LedGlyph {
    enum class Source { DigitStrip, Dot, Spare };
    Source source;
    QRect from;      // rectangle of the source canvas
    int x;           // left edge on the display
    QChar character; // the character drawn
    friend bool operator==(const LedGlyph&, const LedGlyph&) = default;
};

inline constexpr int kLedGlyphTop = 1;
inline constexpr int kLedCellPitch = 18;

// The glyphs for a shown form such as "1234.5678", in drawing order. Digits
// advance by the cell pitch; a point sits 17 pixels after the glyph before it
// and pulls everything after it 12 pixels to the left.
std::vector<LedGlyph> ledLayout(QStringView shown);

// The canvases the drawing uses.
struct LedCanvases {
    LedCanvas& display;     // cleared, then drawn on
    const LedCanvas& strip; // digit strip as its background picture
    const LedCanvas& dot;   // decimal point as its background picture
    LedCanvas& spare;       // other characters are written here first
};

void drawLed(QStringView shown, const LedCanvases& canvases);

#endif
