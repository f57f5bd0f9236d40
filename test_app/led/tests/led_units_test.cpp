// The LED panel's pieces on their own: the character table and its checks,
// the display texts, the glyph layout, the canvases and the four pictures.
#include "led_canvas.h"
#include "led_char_table.h"
#include "led_drawing.h"
#include "led_text.h"

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

namespace {

// Returns an empty array when the path cannot be opened. The ':' paths name resources compiled
// into the test.
QByteArray resourceFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Reads four bytes little-endian at the offset. The caller must keep at+4 within the bytes.
quint32 le32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

QList<int> xsOf(const std::vector<LedGlyph>& glyphs) {
    QList<int> xs;
    for (const LedGlyph& glyph : glyphs) {
        xs.append(glyph.x);
    }
    return xs;
}

} // namespace

class LedUnitsTest : public QObject {
    Q_OBJECT

  private slots:
    // The joined string is compared, so both the order of the entries and the 31 entries
    // themselves are fixed.
    void characterTableHoldsTheThirtyOneInOrder() {
        const QStringList table = ledCharacterTable();
        QCOMPARE(table.join(QString()), QStringLiteral("0123456789ABCDEFbcHhLnNoPrtU-=y"));
        for (const QString& entry : table) {
            QCOMPARE(entry.size(), 1);
        }
    }

    void keyCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("backspace") << 8 << true;
        QTest::newRow("digit 0") << int('0') << true;
        QTest::newRow("upper A") << int('A') << true;
        QTest::newRow("lower b") << int('b') << true;
        QTest::newRow("last entry y") << int('y') << true;
        QTest::newRow("lower a") << int('a') << false;
        QTest::newRow("upper Y") << int('Y') << false;
        // Space and 'j' are refused by the key check even though the row names note their place on
        // the reader.
        QTest::newRow("space (code FF on the reader)") << int(' ') << false;
        QTest::newRow("j (in the reader's table)") << int('j') << false;
        QTest::newRow("point") << int('.') << false;
        QTest::newRow("enter") << 13 << false;
        QTest::newRow("escape") << 27 << false;
        QTest::newRow("NUL") << 0 << false;
        QTest::newRow("CJK") << 0x4E2D << false;
    }
    void keyCodes() {
        QFETCH(int, code);
        QFETCH(bool, accepted);
        QCOMPARE(ledKeyAccepted(ledCharacterTable(), static_cast<char16_t>(code)), accepted);
    }

    // With an empty set, or a set holding only an empty string, backspace (code 8) still passes
    // and a digit does not.
    void keyFilterFollowsTheCurrentSet() {
        // Before start-up fills the set only backspace passes.
        QVERIFY(ledKeyAccepted({}, 8));
        QVERIFY(!ledKeyAccepted({}, u'0'));
        QVERIFY(!ledKeyAccepted({QString()}, u'0'));
    }

    // Returns the index of the first character not in the table, or -1 when there is none. For
    // example, "12a45678" gives 2, and the empty text gives -1.
    void pastedTextCheck() {
        const QStringList table = ledCharacterTable();
        QCOMPARE(firstCharOutside(table, u"HELP0000"), -1);
        QCOMPARE(firstCharOutside(table, u"12a45678"), 2);
        QCOMPARE(firstCharOutside(table, u"1 200000"), 1);
        QCOMPARE(firstCharOutside(table, u"1.2"), 1);
        QCOMPARE(firstCharOutside(table, u""), -1);
    }

    // The box text is trimmed, cut to eight characters and filled with zeros on the right; inner
    // spaces are kept. For example, "  ABCDEFbcH" trims to nine characters and is cut to
    // "ABCDEFbc".
    void displayText_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("spaces around") << " 12 "
                                       << "12000000";
        QTest::newRow("eight") << "12345678"
                               << "12345678";
        QTest::newRow("longer is cut") << "123456789"
                                       << "12345678";
        QTest::newRow("empty") << ""
                               << "00000000";
        QTest::newRow("only spaces") << "   "
                                     << "00000000";
        QTest::newRow("inner space kept") << " 1 2 "
                                          << "1 200000";
        QTest::newRow("cut after trimming") << "  ABCDEFbcH"
                                            << "ABCDEFbc";
        QTest::newRow("letters") << "HELP"
                                 << "HELP0000";
    }
    void displayText() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QCOMPARE(ledDisplayText(box), text);
    }

    // Point n puts '.' after the nth character, and 0 adds none.
    void shownForm_data() {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no point") << 0 << "12345678";
        QTest::newRow("after 1") << 1 << "1.2345678";
        QTest::newRow("after 3") << 3 << "123.45678";
        QTest::newRow("after 8") << 8 << "12345678.";
    }
    void shownForm() {
        QFETCH(int, point);
        QFETCH(QString, shown);
        QCOMPARE(ledShownForm(u"12345678", point), shown);
    }

    // Glyphs advance by 18, and letters keep the same pitch. A point goes at the previous glyph's
    // x + 17, and the next glyph at the point's x + 7. For example, "1.2345678" gives 1, then the
    // dot at 18, then 25, and so on.
    void layoutPositions_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("xs");
        QTest::newRow("no point") << "12345678" << QList<int>{1, 19, 37, 55, 73, 91, 109, 127};
        QTest::newRow("point after 4")
            << "1234.5678" << QList<int>{1, 19, 37, 55, 72, 79, 97, 115, 133};
        QTest::newRow("point after 1")
            << "1.2345678" << QList<int>{1, 18, 25, 43, 61, 79, 97, 115, 133};
        QTest::newRow("point after 8")
            << "12345678." << QList<int>{1, 19, 37, 55, 73, 91, 109, 127, 144};
        QTest::newRow("letters keep the pitch")
            << "HE.LP0000" << QList<int>{1, 19, 36, 43, 61, 79, 97, 115, 133};
    }
    void layoutPositions() {
        QFETCH(QString, shown);
        QFETCH(QList<int>, xs);
        QCOMPARE(xsOf(ledLayout(shown)), xs);
    }

    // Letters come from the spare canvas at (0,1,16,22), and digit d from the strip at
    // (d*18+1,1,16,22); digit 9 gives 163 and digit 1 gives 19. The point comes from the dot
    // picture.
    void layoutSources() {
        const std::vector<LedGlyph> glyphs = ledLayout(u"HELP09.1");
        QCOMPARE(glyphs.size(), std::size_t{8});
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(glyphs[static_cast<std::size_t>(i)].source, LedGlyph::Source::Spare);
            QCOMPARE(glyphs[static_cast<std::size_t>(i)].from, QRect(0, 1, 16, 22));
        }
        QCOMPARE(glyphs[4].source, LedGlyph::Source::DigitStrip);
        QCOMPARE(glyphs[4].from, QRect(1, 1, 16, 22));
        QCOMPARE(glyphs[5].from, QRect(9 * 18 + 1, 1, 16, 22));
        QCOMPARE(glyphs[6].source, LedGlyph::Source::Dot);
        QCOMPARE(glyphs[6].from, QRect(0, 1, 5, 22));
        QCOMPARE(glyphs[7].from, QRect(19, 1, 16, 22));
    }

    // The sizes follow from a stride rounded up to four bytes. For the strip, (540+3)/4*4 = 540
    // and 54+540*24+2 = 13016. For the dot, (15+3)/4*4 = 16 and 54+16*24+2 = 440.
    void pictureFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fileSize");
        QTest::newRow("red strip") << ":/led/led_red_strip.bmp" << 180 << 13016;
        QTest::newRow("green strip") << ":/led/led_green_strip.bmp" << 180 << 13016;
        QTest::newRow("red dot") << ":/led/led_red_dot.bmp" << 5 << 440;
        QTest::newRow("green dot") << ":/led/led_green_dot.bmp" << 5 << 440;
    }
    void pictureFiles() {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(int, fileSize);
        const QByteArray bytes = resourceFile(path);
        QCOMPARE(bytes.size(), fileSize);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(le32(bytes, 2), quint32(fileSize));
        QCOMPARE(le32(bytes, 6), 0u);   // reserved
        QCOMPARE(le32(bytes, 10), 54u); // pixel rows right after both headers
        QCOMPARE(le32(bytes, 14), 40u);
        QCOMPARE(le32(bytes, 18), quint32(width));
        QCOMPARE(le32(bytes, 22), 24u); // positive height: bottom-up
        QCOMPARE(le16(bytes, 26), quint16(1));
        QCOMPARE(le16(bytes, 28), quint16(24));
        QCOMPARE(le32(bytes, 30), 0u); // uncompressed
        // The image size covers the rows plus the two trailing zero bytes, so it is the file size
        // minus the 54 header bytes.
        QCOMPARE(le32(bytes, 34), quint32(fileSize - 54));
        QCOMPARE(le32(bytes, 38), 2834u);
        QCOMPARE(le32(bytes, 42), 2834u);
        QCOMPARE(le32(bytes, 46), 0u);
        // Uses the same rounding as the size derivation in pictureFiles_data.
        const int stride = (width * 3 + 3) / 4 * 4;
        QCOMPARE(54 + stride * 24 + 2, fileSize);
        QVERIFY(bytes.endsWith(QByteArray(2, '\0')));
        // The padding of the bottom row (stored first) is zero.
        QCOMPARE(bytes.mid(54 + width * 3, stride - width * 3),
                 QByteArray(stride - width * 3, '\0'));
        QImage image;
        // Qt's own BMP reader must accept the bytes and report the same size.
        QVERIFY(image.loadFromData(bytes, "BMP"));
        QCOMPARE(image.size(), QSize(width, 24));
    }

    void pictureStripPixels_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        const QColor red(251, 0, 12);
        const QColor black(0, 0, 0);
        const QColor grey(153, 153, 153);
        const QString redStrip = QStringLiteral(":/led/led_red_strip.bmp");
        const QString greenStrip = QStringLiteral(":/led/led_green_strip.bmp");
        // Digit d's figure starts at (d*18+1, 1); segment a is its rows 1..3
        // (picture rows 2..4), middle line on row 3, from column +2 to +13.
        QTest::newRow("red cell line of digit 0") << redStrip << QPoint(0, 12) << red;
        QTest::newRow("red cell line of digit 9") << redStrip << QPoint(162, 12) << red;
        QTest::newRow("red top border") << redStrip << QPoint(100, 0) << red;
        QTest::newRow("red bottom border") << redStrip << QPoint(179, 23) << red;
        QTest::newRow("red 8: segment a") << redStrip << QPoint(8 * 18 + 8, 3) << red;
        QTest::newRow("red 8: segment g") << redStrip << QPoint(8 * 18 + 8, 12) << red;
        // Figure row 6 lies between segments a and g, inside the 8's upper loop, so nothing is lit
        // there.
        QTest::newRow("red 8: inside upper loop") << redStrip << QPoint(8 * 18 + 8, 7) << black;
        QTest::newRow("red 1: no segment a") << redStrip << QPoint(1 * 18 + 8, 3) << black;
        QTest::newRow("red 7: segment a") << redStrip << QPoint(7 * 18 + 8, 3) << red;
        // A figure spans cell columns +1..+16, so column +17 is never drawn; the next cell line is
        // at +18.
        QTest::newRow("red: last cell column is black")
            << redStrip << QPoint(8 * 18 + 17, 12) << black;
        QTest::newRow("green cell line") << greenStrip << QPoint(18, 12) << grey;
        QTest::newRow("green border") << greenStrip << QPoint(100, 23) << grey;
        QTest::newRow("green 8: middle of a, brightest")
            << greenStrip << QPoint(8 * 18 + 8, 3) << QColor(0, 255, 0);
        // Segment a's middle line starts at figure column 2, which is strip column +3. That first
        // pixel is an End pixel, so it takes the dim colour.
        QTest::newRow("green 8: tip of a, dimmest")
            << greenStrip << QPoint(8 * 18 + 3, 3) << QColor(0, 104, 0);
        // Picture row 2 is the upper edge line of segment a, one row above its middle.
        QTest::newRow("green 8: edge of a")
            << greenStrip << QPoint(8 * 18 + 8, 2) << QColor(0, 176, 0);
        // (8,12) is on figure row 11, segment g's middle line, which digit 0 does not light.
        QTest::newRow("green 0: no segment g") << greenStrip << QPoint(8, 12) << black;
    }
    void pictureStripPixels() {
        QFETCH(QString, path);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        const QImage image = QImage::fromData(resourceFile(path), "BMP");
        QCOMPARE(image.pixelColor(at), colour);
    }

    void pictureDots_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QColor>("lit");
        QTest::newRow("red") << ":/led/led_red_dot.bmp" << QColor(251, 0, 12);
        QTest::newRow("green") << ":/led/led_green_dot.bmp" << QColor(0, 255, 0);
    }
    // All 120 pixels are checked: the 3x3 square at columns 1..3, rows 20..22 is lit, and every
    // other pixel is the background.
    void pictureDots() {
        QFETCH(QString, path);
        QFETCH(QColor, lit);
        const QImage image = QImage::fromData(resourceFile(path), "BMP");
        const QColor background(4, 4, 4);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool inSquare = x >= 1 && x <= 3 && y >= 20 && y <= 22;
                QCOMPARE(image.pixelColor(x, y), inSquare ? lit : background);
            }
        }
    }

    // The canvas is one column wider than the 180-pixel strip, so that column shows the background
    // colour.
    void canvasClearShowsBackgroundPicture() {
        LedCanvas canvas;
        canvas.resize(181, 24);
        canvas.setBackgroundColour(Qt::blue);
        QVERIFY(canvas.setBackgroundPicture(resourceFile(":/led/led_red_strip.bmp")));
        QCOMPARE(canvas.surface().pixelColor(0, 12), QColor(251, 0, 12));
        // The one column the picture does not cover shows the background colour.
        QCOMPARE(canvas.surface().pixelColor(180, 12), QColor(Qt::blue));
        // Bad picture data returns false and keeps the picture already set.
        QVERIFY(!canvas.setBackgroundPicture(QByteArray("not a picture")));
        QCOMPARE(canvas.surface().pixelColor(0, 12), QColor(251, 0, 12));
    }

    // The copy of 16x22 at (5,1) must cover x 5..20 and y 1..22 exactly with the source colour.
    // The black around it shows that no pixel outside that area is touched.
    void canvasCopyIsPlain() {
        LedCanvas source;
        source.resize(20, 24);
        source.setBackgroundColour(QColor(10, 20, 30));
        source.clear();
        LedCanvas target;
        target.resize(40, 24);
        target.clear();
        source.copyRectTo(QRect(2, 1, 16, 22), target, QPoint(5, 1));
        const QImage drawn = target.surface();
        QCOMPARE(drawn.pixelColor(5, 1), QColor(10, 20, 30));
        QCOMPARE(drawn.pixelColor(20, 22), QColor(10, 20, 30));
        QCOMPARE(drawn.pixelColor(4, 1), QColor(Qt::black));
        QCOMPARE(drawn.pixelColor(21, 1), QColor(Qt::black));
        QCOMPARE(drawn.pixelColor(5, 0), QColor(Qt::black));
        QCOMPARE(drawn.pixelColor(5, 23), QColor(Qt::black));
    }

    // Writing "-" where "H" was must give exactly the picture of a fresh canvas holding only "-".
    // This proves that writeText erases the earlier text rather than drawing over it.
    void canvasWriteTextOverwritesTheLine() {
        LedCanvas canvas;
        canvas.resize(18, 24);
        QFont face(QStringLiteral("WenQuanYi Micro Hei"));
        face.setPixelSize(24);
        face.setBold(true);
        canvas.setFont(face);
        canvas.setTextColour(QColor(255, 0, 0));
        canvas.clear();
        canvas.writeText(QPoint(1, 1), QStringLiteral("H"));
        const QImage wide = canvas.surface();
        canvas.writeText(QPoint(1, 1), QStringLiteral("-"));
        const QImage narrow = canvas.surface();
        LedCanvas fresh;
        fresh.resize(18, 24);
        fresh.setFont(face);
        fresh.setTextColour(QColor(255, 0, 0));
        fresh.clear();
        fresh.writeText(QPoint(1, 1), QStringLiteral("-"));
        QVERIFY(wide != narrow);
        QCOMPARE(narrow, fresh.surface());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LedUnitsTest)
#include "led_units_test.moc"
