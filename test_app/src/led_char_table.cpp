/*
 * Turns the LED character table into the window's character set and checks keys and texts against
 * it, comparing each code with the first character of every entry.
 */
#include "led_char_table.h"

QStringList ledCharacterTable() {
    QStringList table;
    table.reserve(static_cast<qsizetype>(kLedCharTable.size()));
    for (const char16_t character : kLedCharTable) {
        table.append(QString(QChar(character)));
    }
    return table;
}

namespace {
constexpr char16_t kBackspace = 8;

// A linear scan; an empty entry never matches.
bool inCharSet(const QStringList& charSet, char16_t code) {
    for (const QString& entry : charSet) {
        if (!entry.isEmpty() && entry.front().unicode() == code) {
            return true;
        }
    }
    return false;
}
} // namespace

bool ledKeyAccepted(const QStringList& charSet, char16_t code) {
    return code == kBackspace || inCharSet(charSet, code);
}

// For example, "12x4" gives 2. Unlike ledKeyAccepted, a backspace code here counts as outside.
qsizetype firstCharOutside(const QStringList& charSet, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!inCharSet(charSet, text[i].unicode())) {
            return i;
        }
    }
    return -1;
}
