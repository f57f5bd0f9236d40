// The LED panel: the key filter of 编辑框_数码显示, the send handler behind
// 按钮_数码显示, the colour and decimal-point lists that re-send, and the hidden
// glyph test. The simulated display is redrawn only after the reader took the
// text.
#include "main_window.h"

#include "led_char_table.h"
#include "led_drawing.h"
#include "led_key_filter.h"
#include "led_text.h"
#include "log_texts.h"

#include <QByteArray>
#include <QFile>
#include <QFont>

namespace {

const char refusedChar[] = "您输入的字符不能被显示到LED！";
const char ledShown[] = "LED数码管显示成功，数据为：";
// The comma here is the single-byte one; the colon is full-width.
const char ledFailed[] = "LED数码管显示失败,欲显示数据为：";

// Text colours of the spare canvas as colour values 0x00BBGGRR.
constexpr unsigned kRedValue = 255;
constexpr unsigned kGreenValue = 65280;

QColor colourFromValue(unsigned value) {
    return QColor(static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8) & 0xFFU),
                  static_cast<int>((value >> 16) & 0xFFU));
}

struct LedImages {
    const char* strip;
    const char* dot;
    unsigned textColour;
};

constexpr LedImages kRedImages{":/led/led_red_strip.bmp", ":/led/led_red_dot.bmp", kRedValue};
constexpr LedImages kGreenImages{":/led/led_green_strip.bmp", ":/led/led_green_dot.bmp",
                                 kGreenValue};

QByteArray resourceFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Letters that have no picture are written in the reader's round face,
// 24 pixels high and bold; where it is not installed a CJK face stands in.
QFont spareCanvasFont() {
    QFont face;
    face.setFamilies({QString::fromUtf8("幼圆"), QStringLiteral("YouYuan"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    face.setPixelSize(24);
    face.setBold(true);
    return face;
}

} // namespace

void MainWindow::setupLedPanel() {
    编辑框_数码显示->installEventFilter(new LedKeyFilter(
        编辑框_数码显示, [this]() -> const QStringList& { return globals.LedCharSet; },
        [this] { appendLog(refusedChar); }));
    画板_备用->setFont(spareCanvasFont());
    connect(组合框_文字颜色, &QComboBox::activated, this, &MainWindow::ledColourSelected);
    connect(组合框_小数点, &QComboBox::activated, this, &MainWindow::ledPointSelected);
    connect(按钮_数码显示, &QPushButton::clicked, this, &MainWindow::ledSend);
    connect(按钮1, &QPushButton::clicked, this, &MainWindow::ledGlyphTest);
}

void MainWindow::ledColourSelected() {
    const LedImages& images = 组合框_文字颜色->currentIndex() == 0 ? kRedImages : kGreenImages;
    画板_数码显示图片数据->setBackgroundPicture(resourceFile(images.strip));
    画板_数码显示点->setBackgroundPicture(resourceFile(images.dot));
    画板_备用->setTextColour(colourFromValue(images.textColour));
    ledSend();
}

void MainWindow::ledPointSelected() {
    ledColourSelected();
}

void MainWindow::ledSend() {
    if (!requireOpenPort()) {
        return;
    }
    if (globals.BusyFlag == 0) {
        appendLog(logtext::busy);
        return;
    }
    const QString text = ledDisplayText(编辑框_数码显示->text());
    // Pasted text never met the key filter.
    if (firstCharOutside(globals.LedCharSet, text) >= 0) {
        appendLog(refusedChar);
        return;
    }
    beginBusy();
    const int point = 组合框_小数点->currentIndex();
    const QString shown = ledShownForm(text, point);
    const QByteArray wireText = text.toLatin1();
    if (library.QX_LEDDSP(globals.PortHandle, wireText.constData(), point) != 0) {
        appendLog(QString::fromUtf8(ledFailed) + shown);
    } else {
        appendLog(QString::fromUtf8(ledShown) + shown);
        drawLed(shown, {*画板_数码显示, *画板_数码显示图片数据, *画板_数码显示点, *画板_备用});
    }
    endBusy();
}

void MainWindow::ledGlyphTest() {
    画板_备用->writeText(QPoint(1, 1), 编辑框3->text());
}
