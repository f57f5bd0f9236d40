// The application's one window: every control at its fixed place, the port and
// card commands, the real-time scan and the operation log. The LED panel's
// handlers live in main_window_led.cpp.
//
// Controls carry their Chinese names both as member names and as objectName,
// so tests find them with findChild. Handlers are plain member functions
// connected with the function-pointer form of connect.
#ifndef QX_MAIN_WINDOW_H
#define QX_MAIN_WINDOW_H

#include "app_globals.h"
#include "led_canvas.h"
#include "reader_library.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

class MainWindow : public QWidget {
  public:
    // The window's outer size (frame included where the platform draws one).
    static constexpr int outerWidth = 680;
    static constexpr int outerHeight = 472;
    // The scan timer's period while the scan is on.
    static constexpr int scanPeriodMs = 500;

    // Builds every control and runs the window-created steps: deploys the
    // library into `runDirectory` (no trailing separator), fills the lists,
    // runs the colour handler, fills LedCharSet and sets BusyFlag to 1.
    MainWindow(AppGlobals& globals, QString runDirectory, QWidget* parent = nullptr);

    AppGlobals& globals;
    ReaderLibrary library;

    // ---- shared operations -------------------------------------------------
    // Appends one line; the 10001st line clears the log. The newest line
    // becomes the current line.
    void appendLog(const QString& text);
    void appendLog(const char* utf8Text) { appendLog(QString::fromUtf8(utf8Text)); }
    // True when a port is open; otherwise logs the port line and returns false.
    bool requireOpenPort();
    // Lets every pending event run, then waits 300 ms handling none.
    void eventPause();
    // Busy protocol of the multi-step commands: BusyFlag and 按钮_读块数据 together.
    void beginBusy();
    void endBusy();
    // The scan timer's period: 0 while stopped, else scanPeriodMs.
    int scanPeriod() const { return scanPeriod_; }
    // The default key setting (the initial text of 编辑框_密码).
    QString defaultKey() const { return defaultKey_; }

    // ---- port and card commands ------------------------------------------
    void openOrClosePort();
    void findCard();
    void readSerial();
    void selectCard();
    void checkKey();
    void readBlock();
    void writeBlock();
    void beep();
    void toggleScan();
    void scanTick();

    // ---- LED panel (main_window_led.cpp) -----------------------------------
    // Called once from the constructor after every control exists: installs
    // the key filter and connects the panel's list and button handlers.
    void setupLedPanel();
    void ledColourSelected();
    void ledPointSelected();
    void ledSend();
    void ledGlyphTest();

    // ---- controls, from top to bottom ----------------------------------------
    QListWidget* 列表框1;
    QPushButton* 按钮_打开端口;
    QLabel* 标签1;
    QComboBox* 组合框_端口;
    QPushButton* 按钮_寻卡;
    QPushButton* 按钮_读卡序号;
    QPushButton* 按钮_选择卡;
    QPushButton* 按钮_实时扫描;
    QPushButton* 按钮_蜂鸣器鸣叫;
    QPushButton* 按钮_核对密钥;
    QLineEdit* 编辑框_密码;
    QLabel* 标签9;
    QLabel* 标签2;
    QComboBox* 组合框_区块;
    QPushButton* 按钮_读块数据;
    QLineEdit* 编辑框_读数据;
    QLabel* 标签6;
    QLineEdit* 编辑框_写数据;
    QLabel* 标签8;
    QPushButton* 按钮_写块数据;
    QLineEdit* 编辑框3;
    QPushButton* 按钮1;
    QLabel* 标签5;
    QLineEdit* 编辑框_数码显示;
    QComboBox* 组合框_小数点;
    QPushButton* 按钮_数码显示;
    QComboBox* 组合框_文字颜色;
    QLabel* 标签7;
    LedCanvas* 画板_备用;
    LedCanvas* 画板_数码显示;
    QLabel* 标签4;
    QTimer* 时钟1;
    LedCanvas* 画板_数码显示图片数据;
    LedCanvas* 画板_数码显示点;
    QLabel* 标签3;
    QLabel* 超级链接框1;

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void createControls();
    void connectCommands();
    void windowCreated(const QString& runDirectory);
    void fillLists();
    void fitOuterSize();
    // Start of read block and write block: the busy and port checks, the busy
    // protocol, then find card, read serial, select card and check key.
    // False when the sequence was refused and nothing was begun.
    bool beginCardSequence();
    void setScanPeriod(int milliseconds);
    void stopScan();
    int selectedBlock() const;

    int scanPeriod_ = 0;
    // The frame's extra width and height when the outer size was last fitted.
    QSize fittedFrame_{0, 0};
    QString defaultKey_;
};

#endif
