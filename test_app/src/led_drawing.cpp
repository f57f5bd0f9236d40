/*
 * Lays out the shown form of the LED text as glyph positions and composes the display from them.
 * ledLayout is pure: a digit takes a 16x22 cell of the digit strip at its value's offset, a point
 * takes a 5-pixel piece of the dot canvas, and any other character is left to the spare canvas.
 * drawLed clears the display and copies each glyph to row 1 at its x.
 */
#include "led_drawing.h"

#include "led_canvas.h"

#include <QPoint>
#include <QString>

namespace {
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 22;
constexpr int kDotWidth = 5;
constexpr int kDotAdvance = 17;
constexpr int kShiftAfterDot = -12;

LedGlyph digitGlyph(QChar character, int x) {
    // Only called for '0' to '9'; for example, '3' is taken from x 55 on the strip.
    const int digit = character.unicode() - u'0';
    return {LedGlyph::Source::DigitStrip,
            QRect(digit * kLedCellPitch + 1, kLedGlyphTop, kGlyphWidth, kGlyphHeight), x,
            character};
}
} // namespace

std::vector<LedGlyph> ledLayout(QStringView shown) {
    std::vector<LedGlyph> glyphs;
    int shift = 0;
    int last = 0;
    for (qsizetype index = 0; index < shown.size(); ++index) {
        const QChar character = shown[index];
        // The point also uses up an index, which the -12 shift makes up for. For "12.3": '1' is at
        // 1, '2' at 19, the point at 36, and '3' at 54-12+1=43.
        const int cellX = static_cast<int>(index) * kLedCellPitch + shift + 1;
        if (character == u'.') {
            // A point is placed from the previous glyph, not from its own cell, so a leading point
            // lands at 17.
            last += kDotAdvance;
            glyphs.push_back({LedGlyph::Source::Dot,
                              QRect(0, kLedGlyphTop, kDotWidth, kGlyphHeight), last, character});
            // The shift is set, not added, so a second point pulls nothing further left.
            shift = kShiftAfterDot;
        } else if (character >= u'0' && character <= u'9') {
            last = cellX;
            glyphs.push_back(digitGlyph(character, last));
        } else {
            last = cellX;
            glyphs.push_back({LedGlyph::Source::Spare,
                              QRect(0, kLedGlyphTop, kGlyphWidth, kGlyphHeight), last, character});
        }
    }
    return glyphs;
}

void drawLed(QStringView shown, const LedCanvases& canvases) {
    canvases.display.clear();
    for (const LedGlyph& glyph : ledLayout(shown)) {
        const QPoint to(glyph.x, kLedGlyphTop);
        switch (glyph.source) {
        case LedGlyph::Source::DigitStrip:
            canvases.strip.copyRectTo(glyph.from, canvases.display, to);
            break;
        case LedGlyph::Source::Dot:
            canvases.dot.copyRectTo(glyph.from, canvases.display, to);
            break;
        case LedGlyph::Source::Spare:
            // Each spare character overwrites the previous one at (1,1) before the same 16x22
            // piece is copied.
            canvases.spare.writeText(QPoint(1, 1), QString(glyph.character));
            canvases.spare.copyRectTo(glyph.from, canvases.display, to);
            break;
        }
    }
}
