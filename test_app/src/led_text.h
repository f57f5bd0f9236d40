// The texts of the LED panel: what goes to the reader and what the window shows.
#ifndef QX_LED_TEXT_H
#define QX_LED_TEXT_H

#include <QString>
#include <QStringView>

inline constexpr int kLedDigits = 8;

// The eight characters sent to the reader: the box text without the spaces at
// either end, cut to eight and filled on the right with "0".
QString ledDisplayText(QStringView boxText);

// The text as the digits show it: the point after the first `point`
// characters (0 = no point), e.g. "123.45678" for "12345678" and 3.
QString ledShownForm(QStringView displayText, int point);

#endif
