// Pure helpers for the values the card commands take from the window.
#ifndef QX_COMMAND_VALUES_H
#define QX_COMMAND_VALUES_H

#include <QByteArray>
#include <QString>

// Length of a text in the GBK code page: one byte for ASCII, two for others.
qsizetype gbkByteLength(const QString& text);

// The write text: filled on the left with "0" to 32 bytes; a text of 32 bytes
// or more is taken unchanged.
QString padWriteText(const QString& text);

// The sector of a block: block / 4, fraction dropped.
constexpr int sectorOfBlock(int block) {
    return block / 4;
}

// The key text for the library: the box's text, or the default key when empty.
QString keyTextFor(const QString& boxText, const QString& defaultKey);

// A text as the single-byte text handed to the library. Hex text passes as it
// is; anything else is not hex text, which the library refuses.
QByteArray libraryText(const QString& text);

#endif
