// The characters that the LED panel lets through to the reader's digits, and
// the checks made with them.
#ifndef QX_LED_CHAR_TABLE_H
#define QX_LED_CHAR_TABLE_H

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// Every character here has a code on the reader's LED digits. They are tried
// in this order.
inline constexpr std::array<char16_t, 31> kLedCharTable = {
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'A', u'B', u'C', u'D', u'E', u'F',
    u'b', u'c', u'H', u'h', u'L', u'n', u'N', u'o', u'P', u'r', u't', u'U', u'-', u'=', u'y'};

// A fresh list of one-character texts, one per table entry in table order:
// what the window copies into its LedCharSet at start.
QStringList ledCharacterTable();

// The key code 8 (backspace) always passes; any other code passes when it is
// the first character of an entry of `charSet`.
bool ledKeyAccepted(const QStringList& charSet, char16_t code);

// Index of the first character of `text` that no key of `charSet` would let
// through, or -1 when every character would pass. Text can reach the box
// without keys (pasted), so it is checked again before it is sent.
qsizetype firstCharOutside(const QStringList& charSet, QStringView text);

#endif
