// The port and card commands and the real-time scan.
#include "command_values.h"
#include "log_texts.h"
#include "main_window.h"

#include <array>

namespace {

// Output buffers handed to the library, larger than the longest text it
// writes (8 serial digits, 32 block digits) plus the terminator.
constexpr std::size_t outputCapacity = 64;
using OutputBuffer = std::array<char, outputCapacity>;

OutputBuffer bufferOf(const char* initial) {
    OutputBuffer buffer{};
    qstrncpy(buffer.data(), initial, buffer.size());
    return buffer;
}

QString captionOf(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

void MainWindow::openOrClosePort() {
    if (按钮_打开端口->text() == captionOf(caption::openPort)) {
        const int port = 组合框_端口->currentData().toInt();
        int handle = 0;
        if (library.InitPort(port, &handle) == 0) {
            globals.PortHandle = handle;
            appendLog(QString::fromUtf8(logtext::portOpened) + QString::number(handle));
            按钮_打开端口->setText(captionOf(caption::closePort));
        } else {
            globals.PortHandle = 0;
            appendLog(logtext::portOpenFailed);
        }
        return;
    }
    if (library.ClosePort(globals.PortHandle) != 0) {
        appendLog(logtext::portCloseFailed);
        return;
    }
    globals.PortHandle = 0;
    appendLog(logtext::portClosed);
    按钮_打开端口->setText(captionOf(caption::openPort));
    // With the port gone a running scan could only fail: stop it too. The
    // close is one command and keeps its one log line; the caption shows it.
    if (按钮_实时扫描->text() != captionOf(caption::startScan)) {
        stopScan();
    }
}

void MainWindow::findCard() {
    eventPause();
    if (!requireOpenPort()) {
        return;
    }
    const int type = library.QX_Request(globals.PortHandle);
    if (type == 4) {
        appendLog(logtext::foundS50);
    } else if (type == 2) {
        appendLog(logtext::foundS70);
    } else {
        appendLog(logtext::findFailed);
    }
}

void MainWindow::readSerial() {
    eventPause();
    if (!requireOpenPort()) {
        return;
    }
    OutputBuffer serial = bufferOf("    ");
    const int result = library.QX_GetSnr(globals.PortHandle, serial.data());
    // The buffer becomes CardSerial whatever the outcome: four spaces when
    // the library wrote nothing.
    globals.CardSerial = QByteArray(serial.data());
    if (result == 0) {
        appendLog(QString::fromUtf8(logtext::serialRead) + QString::fromLatin1(globals.CardSerial));
    } else {
        appendLog(logtext::serialFailed);
    }
}

void MainWindow::selectCard() {
    eventPause();
    if (!requireOpenPort()) {
        return;
    }
    const int result = library.QX_SelectSnr(globals.PortHandle, globals.CardSerial.constData());
    appendLog(result == 0 ? logtext::selected : logtext::selectFailed);
}

void MainWindow::checkKey() {
    eventPause();
    if (!requireOpenPort()) {
        return;
    }
    const QByteArray key = libraryText(keyTextFor(编辑框_密码->text(), defaultKey_));
    const int sector = sectorOfBlock(selectedBlock());
    const int keyModeA = 60;
    const int result =
        library.QX_EncryptAuth(globals.PortHandle, sector, keyModeA, key.constData());
    appendLog(result == 0 ? logtext::keyAccepted : logtext::keyRefused);
}

bool MainWindow::beginCardSequence() {
    if (globals.BusyFlag == 0) {
        appendLog(logtext::busy);
        return false;
    }
    if (!requireOpenPort()) {
        return false;
    }
    beginBusy();
    // Each step pauses, checks the port and logs; the sequence goes on
    // whatever their outcomes.
    findCard();
    readSerial();
    selectCard();
    checkKey();
    return true;
}

void MainWindow::readBlock() {
    if (!beginCardSequence()) {
        return;
    }
    编辑框_读数据->clear();
    eventPause();
    // The port may have been closed during a pause: no call without a port.
    if (requireOpenPort()) {
        OutputBuffer block = bufferOf("                ");
        if (library.QX_ENRead(globals.PortHandle, selectedBlock(), block.data()) == 0) {
            const QString text = QString::fromLatin1(block.data());
            appendLog(QString::fromUtf8(logtext::blockRead) + text);
            编辑框_读数据->setText(text);
        } else {
            appendLog(logtext::blockReadFailed);
        }
    }
    endBusy();
}

void MainWindow::writeBlock() {
    eventPause();
    if (!beginCardSequence()) {
        return;
    }
    const QString text = padWriteText(编辑框_写数据->text());
    // The port may have been closed during a pause: no call without a port.
    if (requireOpenPort()) {
        const QByteArray wireText = libraryText(text);
        if (library.QX_ENWrite(globals.PortHandle, selectedBlock(), wireText.constData()) == 0) {
            appendLog(QString::fromUtf8(logtext::blockWritten) + text);
        } else {
            appendLog(QString::fromUtf8(logtext::blockWriteFailed) + text);
        }
    }
    endBusy();
}

void MainWindow::beep() {
    if (!requireOpenPort()) {
        return;
    }
    const int result = library.QX_Beep(globals.PortHandle, 0, 1);
    appendLog(result == 0 ? logtext::beeped : logtext::beepFailed);
}

void MainWindow::toggleScan() {
    if (!requireOpenPort()) {
        return;
    }
    if (按钮_实时扫描->text() == captionOf(caption::startScan)) {
        appendLog(logtext::scanStarted);
        setScanPeriod(scanPeriodMs);
        按钮_实时扫描->setText(captionOf(caption::stopScan));
    } else {
        按钮_实时扫描->setText(captionOf(caption::startScan));
        appendLog(logtext::scanStopped);
        setScanPeriod(0);
    }
}

void MainWindow::stopScan() {
    按钮_实时扫描->setText(captionOf(caption::startScan));
    setScanPeriod(0);
}

void MainWindow::scanTick() {
    setScanPeriod(0);
    if (globals.PortHandle != 0 && library.QX_Request(globals.PortHandle) != 1) {
        readBlock();
    }
    // A scan stopped while this tick worked stays stopped.
    if (按钮_实时扫描->text() != captionOf(caption::startScan)) {
        setScanPeriod(scanPeriodMs);
    }
}
