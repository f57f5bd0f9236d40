/*
 * Derives, from the box text, the eight characters sent to the reader and the form the display
 * shows.
 */
#include "led_text.h"

#include <algorithm>

namespace {
QStringView withoutOuterSpaces(QStringView text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    // Only plain spaces are stripped; tabs and inner spaces stay.
    while (first < end && text[first] == u' ') {
        ++first;
    }
    while (end > first && text[end - 1] == u' ') {
        --end;
    }
    return text.sliced(first, end - first);
}
} // namespace

QString ledDisplayText(QStringView boxText) {
    // For example, " 12 " becomes "12000000", and a ten-character text keeps its first eight.
    QString text = withoutOuterSpaces(boxText).left(kLedDigits).toString();
    while (text.size() < kLedDigits) {
        text.append(u'0');
    }
    return text;
}

QString ledShownForm(QStringView displayText, int point) {
    if (point <= 0) {
        return displayText.toString();
    }
    // A point beyond the text goes at its end; point 9 on eight characters appends ".".
    const qsizetype split = std::min<qsizetype>(point, displayText.size());
    return displayText.left(split).toString() + u'.' + displayText.sliced(split).toString();
}
