// Start-up, the window's controls, the operation log and the deployment and
// loading of the library, on the offscreen platform without a reader.
#include "app_fixture.h"
#include "app_settings.h"
#include "command_values.h"
#include "library_deploy.h"
#include "library_image.h"
#include "log_texts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QValidator>

namespace {

// Whether the library file in `folder` is mapped into this process.
bool libraryMappedFrom(const QString& folder) {
    // /proc/self/maps lists the files mapped into this process; the library counts as mapped if
    // its path appears there. An unreadable file gives false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    return QString::fromUtf8(maps.readAll()).contains(libraryPathIn(folder));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // An empty array if the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test function starts its own StartedApp with its own run directory, so no library copy or
// log is shared between tests.
class WindowTest : public QObject {
    Q_OBJECT

  private:
    // An empty COM folder: every open fails and no real serial port is touched.
    QTemporaryDir comFolder_;

  private slots:
    void initTestCase() {
        QVERIFY(comFolder_.isValid());
        // The empty COM folder and the removed default key are set before any app starts.
        qputenv("QX_COM_DIR", comFolder_.path().toUtf8());
        qunsetenv("QX_DEFAULT_KEY");
    }

    void controlsMatchTheLayout_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        // The row name doubles as the control's objectName; geometry is x, y, width, height;
        // hidden marks controls that must exist but must not show.
        const auto row = [](const char* name, const char* kind, QRect geometry, const char* text,
                            bool hidden = false) {
            QTest::newRow(name) << QString::fromLatin1(kind) << geometry << u8(text) << hidden;
        };
        row("列表框1", "QListWidget", {8, 8, 408, 424}, "");
        row("按钮_打开端口", "QPushButton", {592, 7, 72, 24}, "打开端口");
        row("标签1", "QLabel", {424, 10, 32, 16}, "端口");
        row("组合框_端口", "QComboBox", {464, 10, 112, 20}, "COM1");
        row("按钮_寻卡", "QPushButton", {432, 48, 72, 24}, "寻卡");
        row("按钮_读卡序号", "QPushButton", {512, 48, 72, 24}, "读卡序号");
        row("按钮_选择卡", "QPushButton", {592, 48, 72, 24}, "选择卡");
        row("按钮_实时扫描", "QPushButton", {433, 84, 72, 24}, "实时扫描");
        row("按钮_蜂鸣器鸣叫", "QPushButton", {512, 84, 72, 24}, "蜂鸣器鸣叫");
        row("按钮_核对密钥", "QPushButton", {592, 116, 72, 24}, "核对密钥");
        row("编辑框_密码", "QLineEdit", {464, 120, 112, 19}, "C3A95E1D7B24");
        row("标签9", "QLabel", {424, 122, 40, 16}, "密码");
        row("标签2", "QLabel", {424, 149, 32, 16}, "区块");
        row("组合框_区块", "QComboBox", {464, 149, 112, 20}, "0");
        row("按钮_读块数据", "QPushButton", {592, 149, 72, 24}, "读块数据");
        row("编辑框_读数据", "QLineEdit", {464, 176, 200, 19}, "");
        row("标签6", "QLabel", {424, 178, 40, 16}, "读数据");
        row("编辑框_写数据", "QLineEdit", {464, 205, 200, 19}, "");
        row("标签8", "QLabel", {424, 208, 40, 16}, "写数据");
        row("按钮_写块数据", "QPushButton", {592, 229, 72, 24}, "写块数据");
        row("编辑框3", "QLineEdit", {448, 232, 24, 16}, "", true);
        row("按钮1", "QPushButton", {480, 232, 40, 16}, "", true);
        row("标签5", "QLabel", {424, 248, 160, 16}, "显示数据         小数点位置");
        row("编辑框_数码显示", "QLineEdit", {424, 264, 104, 24}, "12345678");
        row("组合框_小数点", "QComboBox", {536, 264, 48, 24}, "0");
        row("按钮_数码显示", "QPushButton", {592, 264, 72, 24}, "数码显示");
        row("组合框_文字颜色", "QComboBox", {485, 294, 69, 20}, "红色");
        row("标签7", "QLabel", {424, 296, 56, 16}, "文字颜色");
        row("画板_备用", "LedCanvas", {640, 312, 18, 24}, "", true);
        row("画板_数码显示", "LedCanvas", {485, 320, 152, 24}, "");
        row("标签4", "QLabel", {424, 320, 48, 24}, "显示仿真");
        row("画板_数码显示图片数据", "LedCanvas", {424, 352, 181, 24}, "", true);
        row("画板_数码显示点", "LedCanvas", {616, 352, 5, 24}, "", true);
        // The '*' line in this text marks a line that the check does not compare.
        row("标签3", "QLabel", {424, 368, 240, 40},
            "QX7100系列非接触式IC卡读写机测试例程\n*\n2008-02-20");
        row("超级链接框1", "QLabel", {424, 408, 232, 24}, "Velk请到这里免费下载");
    }

    void controlsMatchTheLayout() {
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        StartedApp app;
        // The window is shown so that isVisible reflects each control's own hidden state.
        app.w().show();
        const QString name = QString::fromUtf8(QTest::currentDataTag());
        // The control is looked up by the row's data tag, which is its objectName.
        auto* control = app.w().findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        // Each control must be a direct child of the window, not nested in a layout widget.
        QCOMPARE(control->parentWidget(), &app.w());
        // LedCanvas carries no meta-object of its own.
        QVERIFY(kind == QStringLiteral("LedCanvas")
                    ? dynamic_cast<LedCanvas*>(control) != nullptr
                    : control->inherits(kind.toLatin1().constData()));
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isVisible(), !hidden);
        QVERIFY(control->isEnabled());
        QString shown;
        // The text compared depends on the control type; a combo box must also be non-editable,
        // and rich-text labels are turned into plain text so that link markup is ignored.
        if (auto* b = qobject_cast<QPushButton*>(control)) {
            shown = b->text();
        } else if (auto* l = qobject_cast<QLineEdit*>(control)) {
            shown = l->text();
        } else if (auto* c = qobject_cast<QComboBox*>(control)) {
            shown = c->currentText();
            QVERIFY(!c->isEditable());
        } else if (auto* lb = qobject_cast<QLabel*>(control)) {
            shown = lb->textFormat() == Qt::RichText
                        ? QTextDocumentFragment::fromHtml(lb->text()).toPlainText()
                        : lb->text();
        }
        // For text with a '*' line, only the line count and the first and last lines must match.
        if (text.contains(QLatin1Char('*'))) {
            // The credit line of the about text is free.
            const QStringList want = text.split(QLatin1Char('\n'));
            const QStringList got = shown.split(QLatin1Char('\n'));
            QCOMPARE(got.size(), want.size());
            QCOMPARE(got.first(), want.first());
            QCOMPARE(got.last(), want.last());
        } else {
            QCOMPARE(shown, text);
        }
    }

    void windowHasItsCaptionPlaceAndSize() {
        StartedApp app;
        app.w().show();
        // Waits for exposure and then a little longer so the window geometry has settled before it
        // is read.
        QVERIFY(QTest::qWaitForWindowExposed(&app.w()));
        QTest::qWait(50);
        QCOMPARE(app.w().windowTitle(), u8("QX7100系列读写器[Velk版测试]"));
        // No frame on this platform: the outer size is the client size.
        QCOMPARE(app.w().frameGeometry(), QRect(50, 50, 680, 472));
        // The scan timer is found by its objectName and must be idle at start.
        auto* timer = app.w().findChild<QTimer*>(u8("时钟1"));
        QVERIFY(timer != nullptr);
        QVERIFY(!timer->isActive());
        QCOMPARE(app.w().scanPeriod(), 0);
    }

    void startFillsTheListsAndTheGlobals() {
        StartedApp app;
        MainWindow& w = app.w();
        // Fifteen ports COM1 to COM15 with data 1 to 15, 64 blocks 0 to 63 and 9 decimal-point
        // positions 0 to 8, each with data equal to its number; all three combos start at index 0.
        QCOMPARE(w.组合框_端口->count(), 15);
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(w.组合框_端口->itemText(i), QStringLiteral("COM%1").arg(i + 1));
            QCOMPARE(w.组合框_端口->itemData(i).toInt(), i + 1);
        }
        QCOMPARE(w.组合框_区块->count(), 64);
        for (int i = 0; i < 64; ++i) {
            QCOMPARE(w.组合框_区块->itemText(i), QString::number(i));
            QCOMPARE(w.组合框_区块->itemData(i).toInt(), i);
        }
        QCOMPARE(w.组合框_小数点->count(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(w.组合框_小数点->itemText(i), QString::number(i));
            QCOMPARE(w.组合框_小数点->itemData(i).toInt(), i);
        }
        QCOMPARE(w.组合框_端口->currentIndex(), 0);
        QCOMPARE(w.组合框_区块->currentIndex(), 0);
        QCOMPARE(w.组合框_小数点->currentIndex(), 0);
        QCOMPARE(w.组合框_文字颜色->count(), 2);
        QCOMPARE(w.组合框_文字颜色->itemText(1), u8("绿色"));
        // A BusyFlag of 1 is the idle state (beginBusy sets 0), and no port or card serial is held
        // at start.
        QCOMPARE(app.globals.BusyFlag, 1);
        QCOMPARE(app.globals.PortHandle, 0);
        QVERIFY(app.globals.CardSerial.isEmpty());
        // Start fills LedCharSet with 31 entries, from "0" to "y"; releaseGlobals empties it
        // again.
        QCOMPARE(app.globals.LedCharSet.size(), 31);
        QCOMPARE(app.globals.LedCharSet.first(), QStringLiteral("0"));
        QCOMPARE(app.globals.LedCharSet.last(), QStringLiteral("y"));
        QVERIFY(w.按钮_读块数据->isEnabled());
        releaseGlobals(app.globals);
        QVERIFY(app.globals.LedCharSet.isEmpty());
    }

    void firstLogLineIsThePortLine() {
        StartedApp app;
        QCOMPARE(app.log(), QStringList{u8(logtext::portNotOpen)});
        // Appending a line selects it, so the first line is the current row.
        QCOMPARE(app.w().列表框1->currentRow(), 0);
    }

    void keyBoxIsMaskedAndHexOnlyAndReadBoxIsReadOnly() {
        StartedApp app;
        QLineEdit* key = app.w().编辑框_密码;
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QCOMPARE(key->maxLength(), 32);
        QString text = QStringLiteral("12G4");
        int position = 0;
        // The validator rejects a non-hex character and accepts hex in mixed case; `position` is
        // there only because validate takes it by reference.
        QCOMPARE(key->validator()->validate(text, position), QValidator::Invalid);
        text = QStringLiteral("abcDEF0123");
        QCOMPARE(key->validator()->validate(text, position), QValidator::Acceptable);
        // The read box is read-only and holds 32 characters, like the key box; the LED text box
        // holds 8.
        QVERIFY(app.w().编辑框_读数据->isReadOnly());
        QCOMPARE(app.w().编辑框_读数据->maxLength(), 32);
        QCOMPARE(app.w().编辑框_数码显示->maxLength(), 8);
    }

    void deploysIntoAnEmptyFolderAndNeverRewrites() {
        QTemporaryDir folder;
        const QString path = libraryPathIn(folder.path());
        QVERIFY(path.endsWith(QStringLiteral("/libQXDLL32.so")));
        {
            // The first start writes the embedded library image into the empty folder, byte for
            // byte.
            StartedApp app(folder.path());
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(fileBytes(path), libraryImage().toByteArray());
        }
        // A file of the library's name, whatever it holds, is kept as it is.
        QFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write("not the library");
        other.close();
        // The file's time is set three days back, so a rewrite would show as a newer modification
        // time as well as a different size.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        QVERIFY(other.open(QIODevice::ReadWrite));
        QVERIFY(other.setFileTime(old, QFileDevice::FileModificationTime));
        other.close();
        const QFileInfo before(path);
        { StartedApp app(folder.path()); }
        const QFileInfo after(path);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
        QCOMPARE(fileBytes(path), QByteArray("not the library"));
    }

    void unwritableFolderIsNoError() {
        // The folder under /proc cannot be created; start still logs only the port line, and the
        // failure appears at the first call.
        StartedApp app(QStringLiteral("/proc/no-such-folder"));
        QCOMPARE(app.log(), QStringList{u8(logtext::portNotOpen)});
        // The first call finds no library: the command logs its failure line.
        app.w().按钮_打开端口->click();
        QCOMPARE(app.log().last(), u8(logtext::portOpenFailed));
        QCOMPARE(app.globals.PortHandle, 0);
    }

    void libraryIsLoadedAtTheFirstCallOnly() {
        StartedApp app;
        // Before any call the library is neither loaded nor mapped into the process.
        QVERIFY(!app.w().library.isLoaded());
        QVERIFY(!libraryMappedFrom(app.runDirectory.path()));
        app.w().按钮_打开端口->click(); // COM1 is missing from the COM folder
        // The open click loads the library even though the open itself fails, and the caption
        // stays on open.
        QVERIFY(app.w().library.isLoaded());
        QVERIFY(libraryMappedFrom(app.runDirectory.path()));
        QCOMPARE(app.log().last(), u8(logtext::portOpenFailed));
        QCOMPARE(app.w().按钮_打开端口->text(), u8("打开端口"));
    }

    void unloadableLibraryFailsTheCall() {
        QTemporaryDir folder;
        QFile bad(libraryPathIn(folder.path()));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Text that is not a shared object, placed under the library's name, so deployment keeps
        // it and loading fails.
        bad.write("garbage, not a shared object");
        bad.close();
        StartedApp app(folder.path());
        app.w().按钮_打开端口->click();
        QCOMPARE(app.log().last(), u8(logtext::portOpenFailed));
        QVERIFY(!app.w().library.isLoaded());
        // Each call retries the load and fails again the same way.
        app.w().按钮_打开端口->click();
        QCOMPARE(app.log().last(), u8(logtext::portOpenFailed));
    }

    void logClearsAtItsTenThousandAndFirstLine() {
        StartedApp app;
        MainWindow& w = app.w();
        // Cleared first so the start line does not count towards the limit.
        w.列表框1->clear();
        for (int i = 1; i <= 10000; ++i) {
            w.appendLog(QString::number(i));
            // Checked at 1, 2, 2500, 5000, 7500 and 10000: the count matches and the newest line
            // is current.
            if (i % 2500 == 0 || i < 3) {
                QCOMPARE(w.列表框1->count(), i);
                QCOMPARE(w.列表框1->currentRow(), i - 1);
                QCOMPARE(w.列表框1->currentItem()->text(), QString::number(i));
            }
        }
        // The 10001st line clears the list and is not kept itself, so the count is 0 and no row is
        // current.
        w.appendLog(QStringLiteral("10001"));
        QCOMPARE(w.列表框1->count(), 0);
        QCOMPARE(w.列表框1->currentRow(), -1);
        // The next line starts again at row 0.
        w.appendLog(QStringLiteral("next"));
        QCOMPARE(w.列表框1->count(), 1);
        QCOMPARE(w.列表框1->currentRow(), 0);
    }

    void writeTextIsFilledToThirtyTwoBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        // "1234" is 4 bytes, so 28 zeros are put in front; empty text becomes 32 zeros; 32 or more
        // bytes are sent unchanged, with no truncation.
        QTest::newRow("1234") << QStringLiteral("1234") << QString(28, QLatin1Char('0')) + "1234";
        QTest::newRow("empty") << QString() << QString(32, QLatin1Char('0'));
        QTest::newRow("32") << QString(32, QLatin1Char('A')) << QString(32, QLatin1Char('A'));
        QTest::newRow("40") << QString(40, QLatin1Char('b')) << QString(40, QLatin1Char('b'));
        // Lengths are GBK bytes: a Chinese character counts two.
        QTest::newRow("GBK") << u8("块12") << QString(28, QLatin1Char('0')) + u8("块12");
        QTest::newRow("GBK 32 bytes") << u8("块").repeated(16) << u8("块").repeated(16);
    }

    void writeTextIsFilledToThirtyTwoBytes() {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(padWriteText(text), sent);
    }

    void keySettingFallsBackToTheBuiltInKey() {
        // An empty value, 11 characters or a non-hex character falls back to the built-in key; 12
        // hex digits in lower case are kept as given.
        QCOMPARE(chooseDefaultKey(QString()), QStringLiteral("C3A95E1D7B24"));
        QCOMPARE(chooseDefaultKey(QStringLiteral("FFFFFFFFFFF")), QStringLiteral("C3A95E1D7B24"));
        QCOMPARE(chooseDefaultKey(QStringLiteral("FFFFFFFFFFFG")), QStringLiteral("C3A95E1D7B24"));
        QCOMPARE(chooseDefaultKey(QStringLiteral("a0a1a2a3a4a5")), QStringLiteral("a0a1a2a3a4a5"));
        qputenv("QX_DEFAULT_KEY", "A0A1A2A3A4A5");
        StartedApp app;
        // The variable is read when the app starts, then removed at once so later tests start with
        // the built-in key.
        qunsetenv("QX_DEFAULT_KEY");
        QCOMPARE(app.w().编辑框_密码->text(), QStringLiteral("A0A1A2A3A4A5"));
        QCOMPARE(app.w().defaultKey(), QStringLiteral("A0A1A2A3A4A5"));
        // keyTextFor uses the default key for an empty key text and passes any other text through
        // unchanged.
        QCOMPARE(keyTextFor(QString(), app.w().defaultKey()), QStringLiteral("A0A1A2A3A4A5"));
        QCOMPARE(keyTextFor(QStringLiteral("FFFFFFFFFFFF"), app.w().defaultKey()),
                 QStringLiteral("FFFFFFFFFFFF"));
    }

    void busyProtocolFollowsTheReadButton() {
        StartedApp app;
        // beginBusy sets BusyFlag to 0 and disables the read button; endBusy sets 1 and enables it
        // again.
        app.w().beginBusy();
        QCOMPARE(app.globals.BusyFlag, 0);
        QVERIFY(!app.w().按钮_读块数据->isEnabled());
        app.w().endBusy();
        QCOMPARE(app.globals.BusyFlag, 1);
        QVERIFY(app.w().按钮_读块数据->isEnabled());
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
