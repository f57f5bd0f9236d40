/*
 * Builds and manages the test window: the constructor places every control at fixed pixel
 * coordinates through the place, button and label helpers, wires the buttons to the command
 * handlers, sets up the LED panel, then deploys the library file, fills the lists and marks the
 * reader idle. After the first show and on each move, fitOuterSize sizes the client area so that,
 * frame included, the window stays 680 x 472 at 50,50. The other members are helpers shared by the
 * command files: the log, the port check, the pause, the busy protocol on globals.BusyFlag and the
 * scan timer.
 */
#include "main_window.h"

#include "app_settings.h"
#include "led_char_table.h"
#include "library_deploy.h"
#include "library_image.h"
#include "log_texts.h"

#include <QCoreApplication>
#include <QFont>
#include <QMoveEvent>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QThread>

namespace {

// Parents each control to the window, so Qt deletes it with the window; the geometry is in
// client-area pixels.
template <typename Control>
Control* place(QWidget* window, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(window);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QPushButton* button(QWidget* window, const char* name, int left, int top, int width, int height,
                    const char* text) {
    auto* control = place<QPushButton>(window, name, left, top, width, height);
    control->setText(QString::fromUtf8(text));
    return control;
}

QLabel* label(QWidget* window, const char* name, int left, int top, int width, int height,
              const char* text) {
    auto* control = place<QLabel>(window, name, left, top, width, height);
    control->setText(QString::fromUtf8(text));
    return control;
}

const char windowCaption[] = "QX7100系列读写器[Velk版测试]";
const char aboutText[] = "QX7100系列非接触式IC卡读写机测试例程\n"
                         "Qt 6 版，QX7100 测试工具项目\n"
                         "2008-02-20";
const char linkCaption[] = "Velk请到这里免费下载";

} // namespace

// library only records the path here and loads at its first call, so it can be built before
// windowCreated deploys the file; defaultKey_ is set before createControls reads it.
MainWindow::MainWindow(AppGlobals& appGlobals, QString runDirectory, QWidget* parent)
    : QWidget(parent), globals(appGlobals), library(libraryPathIn(runDirectory)),
      defaultKey_(defaultKeySetting()) {
    setWindowTitle(QString::fromUtf8(windowCaption));
    // Chinese captions need a CJK face; the first that is installed wins.
    QFont face = font();
    face.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    face.setPixelSize(12);
    setFont(face);
    move(50, 50);
    // Fixes the client area at the full outer size until fitOuterSize learns the frame and
    // subtracts it.
    setFixedSize(outerWidth, outerHeight);
    createControls();
    connectCommands();
    setupLedPanel();
    windowCreated(runDirectory);
}

void MainWindow::createControls() {
    列表框1 = place<QListWidget>(this, "列表框1", 8, 8, 408, 424);
    按钮_打开端口 = button(this, "按钮_打开端口", 592, 7, 72, 24, "打开端口");
    标签1 = label(this, "标签1", 424, 10, 32, 16, "端口");
    组合框_端口 = place<QComboBox>(this, "组合框_端口", 464, 10, 112, 20);
    按钮_寻卡 = button(this, "按钮_寻卡", 432, 48, 72, 24, "寻卡");
    按钮_读卡序号 = button(this, "按钮_读卡序号", 512, 48, 72, 24, "读卡序号");
    按钮_选择卡 = button(this, "按钮_选择卡", 592, 48, 72, 24, "选择卡");
    按钮_实时扫描 = button(this, "按钮_实时扫描", 433, 84, 72, 24, "实时扫描");
    按钮_蜂鸣器鸣叫 = button(this, "按钮_蜂鸣器鸣叫", 512, 84, 72, 24, "蜂鸣器鸣叫");
    按钮_核对密钥 = button(this, "按钮_核对密钥", 592, 116, 72, 24, "核对密钥");
    编辑框_密码 = place<QLineEdit>(this, "编辑框_密码", 464, 120, 112, 19);
    // Only hex digits are accepted, up to 32 of them; checkKey builds the key from this text.
    编辑框_密码->setMaxLength(32);
    编辑框_密码->setEchoMode(QLineEdit::Password);
    // Masked with "*" (42) rather than the style's own dot.
    编辑框_密码->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    编辑框_密码->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), 编辑框_密码));
    编辑框_密码->setText(defaultKey_);
    标签9 = label(this, "标签9", 424, 122, 40, 16, "密码");
    标签2 = label(this, "标签2", 424, 149, 32, 16, "区块");
    组合框_区块 = place<QComboBox>(this, "组合框_区块", 464, 149, 112, 20);
    按钮_读块数据 = button(this, "按钮_读块数据", 592, 149, 72, 24, "读块数据");
    编辑框_读数据 = place<QLineEdit>(this, "编辑框_读数据", 464, 176, 200, 19);
    编辑框_读数据->setMaxLength(32);
    编辑框_读数据->setReadOnly(true);
    标签6 = label(this, "标签6", 424, 178, 40, 16, "读数据");
    编辑框_写数据 = place<QLineEdit>(this, "编辑框_写数据", 464, 205, 200, 19);
    标签8 = label(this, "标签8", 424, 208, 40, 16, "写数据");
    按钮_写块数据 = button(this, "按钮_写块数据", 592, 229, 72, 24, "写块数据");
    编辑框3 = place<QLineEdit>(this, "编辑框3", 448, 232, 24, 16);
    编辑框3->hide();
    按钮1 = button(this, "按钮1", 480, 232, 40, 16, "");
    按钮1->hide();
    标签5 = label(this, "标签5", 424, 248, 160, 16, "显示数据         小数点位置");
    编辑框_数码显示 = place<QLineEdit>(this, "编辑框_数码显示", 424, 264, 104, 24);
    编辑框_数码显示->setMaxLength(8);
    编辑框_数码显示->setText(QStringLiteral("12345678"));
    组合框_小数点 = place<QComboBox>(this, "组合框_小数点", 536, 264, 48, 24);
    按钮_数码显示 = button(this, "按钮_数码显示", 592, 264, 72, 24, "数码显示");
    组合框_文字颜色 = place<QComboBox>(this, "组合框_文字颜色", 485, 294, 69, 20);
    组合框_文字颜色->addItem(QString::fromUtf8("红色"));
    组合框_文字颜色->addItem(QString::fromUtf8("绿色"));
    组合框_文字颜色->setCurrentIndex(0);
    标签7 = label(this, "标签7", 424, 296, 56, 16, "文字颜色");
    画板_备用 = place<LedCanvas>(this, "画板_备用", 640, 312, 18, 24);
    画板_备用->hide();
    画板_数码显示 = place<LedCanvas>(this, "画板_数码显示", 485, 320, 152, 24);
    标签4 = label(this, "标签4", 424, 320, 48, 24, "显示仿真");
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QString::fromUtf8("时钟1"));
    // These two hidden canvases hold the strip and dot pictures that ledColourSelected loads and
    // ledSend passes to drawLed.
    画板_数码显示图片数据 = place<LedCanvas>(this, "画板_数码显示图片数据", 424, 352, 181, 24);
    画板_数码显示图片数据->hide();
    画板_数码显示点 = place<LedCanvas>(this, "画板_数码显示点", 616, 352, 5, 24);
    画板_数码显示点->hide();
    标签3 = label(this, "标签3", 424, 368, 240, 40, aboutText);
    超级链接框1 = place<QLabel>(this, "超级链接框1", 424, 408, 232, 24);
    超级链接框1->setTextFormat(Qt::RichText);
    // The address is HTML-escaped so that a quote or ampersand in the setting cannot break the
    // href attribute; a click opens it in the system browser.
    超级链接框1->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(documentationAddressSetting().toHtmlEscaped(), QString::fromUtf8(linkCaption)));
    超级链接框1->setOpenExternalLinks(true);
}

void MainWindow::connectCommands() {
    connect(按钮_打开端口, &QPushButton::clicked, this, &MainWindow::openOrClosePort);
    connect(按钮_寻卡, &QPushButton::clicked, this, &MainWindow::findCard);
    connect(按钮_读卡序号, &QPushButton::clicked, this, &MainWindow::readSerial);
    connect(按钮_选择卡, &QPushButton::clicked, this, &MainWindow::selectCard);
    connect(按钮_核对密钥, &QPushButton::clicked, this, &MainWindow::checkKey);
    connect(按钮_读块数据, &QPushButton::clicked, this, &MainWindow::readBlock);
    connect(按钮_写块数据, &QPushButton::clicked, this, &MainWindow::writeBlock);
    connect(按钮_蜂鸣器鸣叫, &QPushButton::clicked, this, &MainWindow::beep);
    connect(按钮_实时扫描, &QPushButton::clicked, this, &MainWindow::toggleScan);
    connect(时钟1, &QTimer::timeout, this, &MainWindow::scanTick);
}

void MainWindow::windowCreated(const QString& runDirectory) {
    // The library file is written before anything can call the reader; an existing file is kept as
    // it is.
    deployLibraryFile(libraryPathIn(runDirectory), libraryImage());
    fillLists();
    // Loads the red pictures, because createControls left the colour list at index 0.
    ledColourSelected();
    globals.LedCharSet = ledCharacterTable();
    // 1 marks the reader idle; beginBusy sets 0 while a multi-step command runs.
    globals.BusyFlag = 1;
}

void MainWindow::fillLists() {
    // Filling from the program runs no selection handler.
    const QSignalBlocker portBlocker(组合框_端口);
    const QSignalBlocker blockBlocker(组合框_区块);
    const QSignalBlocker pointBlocker(组合框_小数点);
    // The item data is the port number, so COM1 carries 1, which openOrClosePort passes to
    // InitPort.
    for (int port = 1; port <= 15; ++port) {
        组合框_端口->addItem(QStringLiteral("COM%1").arg(port), port);
    }
    组合框_端口->setCurrentIndex(0);
    // 64 blocks, 0 to 63; checkKey maps the chosen block to the sector it authenticates.
    for (int block = 0; block <= 63; ++block) {
        组合框_区块->addItem(QString::number(block), block);
    }
    组合框_区块->setCurrentIndex(0);
    // Decimal-point positions 0 to 8; ledSend sends the current index.
    for (int point = 0; point <= 8; ++point) {
        组合框_小数点->addItem(QString::number(point), point);
    }
    组合框_小数点->setCurrentIndex(0);
}

void MainWindow::showEvent(QShowEvent* event) {
    // The base handler runs first; the fit is queued so that it runs after the show event has
    // returned.
    QWidget::showEvent(event);
    // The frame is known only once the window system has drawn it.
    QTimer::singleShot(0, this, &MainWindow::fitOuterSize);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A window manager that adds its frame after the first show moves the
    // window: fit again when the frame's size has changed.
    if (isVisible()) {
        fitOuterSize();
    }
}

// The outer size (frame included) is 680 x 472 and the outer top left corner
// is at 50,50. Where the platform draws no frame (offscreen, a bare X server)
// the client area takes the whole 680 x 472.
void MainWindow::fitOuterSize() {
    // For a frame that adds 8 px of width and 31 px of height, frame is 8 x 31 and the client area
    // becomes 672 x 441.
    const QSize frame = frameGeometry().size() - geometry().size();
    // Returning when nothing changed keeps the move below, which raises moveEvent, from fitting
    // again without end.
    if (frame == fittedFrame_ && size() == QSize(outerWidth, outerHeight) - frame) {
        return;
    }
    fittedFrame_ = frame;
    setFixedSize(QSize(outerWidth, outerHeight) - frame);
    move(50, 50);
}

void MainWindow::appendLog(const QString& text) {
    列表框1->addItem(text);
    // After the clear no row is left to select, so the current-row step is skipped.
    if (列表框1->count() > 10000) {
        列表框1->clear();
        return;
    }
    列表框1->setCurrentRow(列表框1->count() - 1);
}

bool MainWindow::requireOpenPort() {
    // A handle of 0 means no port: openOrClosePort stores 0 after a failed open and after a close.
    if (globals.PortHandle != 0) {
        return true;
    }
    appendLog(logtext::portNotOpen);
    return false;
}

void MainWindow::eventPause() {
    // Queued clicks run here, so another handler, even a port close, can run in the middle of a
    // command; the busy flag and the port re-checks guard against that.
    QCoreApplication::processEvents();
    QThread::msleep(300);
}

void MainWindow::beginBusy() {
    // 0 means busy. Only the read-block button is disabled; beginCardSequence and ledSend refuse
    // on their own while the flag is 0.
    globals.BusyFlag = 0;
    按钮_读块数据->setEnabled(false);
}

void MainWindow::endBusy() {
    // Each beginBusy needs this call, or every later block command and LED send is refused as
    // busy.
    globals.BusyFlag = 1;
    按钮_读块数据->setEnabled(true);
}

int MainWindow::selectedBlock() const {
    // The index equals the block number because fillLists adds blocks 0 to 63 in order.
    return 组合框_区块->currentIndex();
}

void MainWindow::setScanPeriod(int milliseconds) {
    scanPeriod_ = milliseconds;
    // scanPeriod_ mirrors the timer so that scanPeriod() reports 0 while it is stopped; start()
    // restarts the countdown from the full period.
    if (milliseconds == 0) {
        时钟1->stop();
    } else {
        时钟1->start(milliseconds);
    }
}
