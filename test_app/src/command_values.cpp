/*
 * Computes the values card commands take from the window: byte lengths, padding, key choice and
 * the bytes handed on.
 */
#include "command_values.h"

qsizetype gbkByteLength(const QString& text) {
    qsizetype bytes = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate()) {
            // The high half already counted 2 as non-ASCII, so the pair totals four.
            bytes += 2; // with its high surrogate, a four-byte GB18030 character
        } else {
            bytes += c.unicode() < 0x80 ? 1 : 2;
        }
    }
    return bytes;
}

QString padWriteText(const QString& text) {
    const qsizetype length = gbkByteLength(text);
    if (length >= 32) {
        return text;
    }
    // The pad counts bytes, so "AB" and "中" both get 30 zeros.
    return QString(32 - length, QLatin1Char('0')) + text;
}

QString keyTextFor(const QString& boxText, const QString& defaultKey) {
    return boxText.isEmpty() ? defaultKey : boxText;
}

QByteArray libraryText(const QString& text) {
    return text.toUtf8();
}
