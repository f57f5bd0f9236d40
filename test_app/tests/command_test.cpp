// The port and card commands and the real-time scan, through the real library
// against the reader simulator on a pseudo-terminal. Cases are grouped into a
// few long scenarios because every card command pauses 300 ms.
#include "app_fixture.h"
#include "log_texts.h"
#include "sim_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The UID the simulator is started with; the serial-read log line must end with it, and
// globals.CardSerial must hold the same text as Latin-1 bytes.
const QString cardUid = QStringLiteral("A1B2C3D4");

// Turns a UTF-8 C string, such as a logtext or caption constant, into a QString; the same
// conversion as u8 in the fixture.
QString t(const char* text) {
    return QString::fromUtf8(text);
}

// Wraps a brace list in a QStringList so that QCOMPARE can take it and `+` can join it to other
// line lists.
QStringList lines(std::initializer_list<QString> items) {
    return QStringList(items);
}

// The five lines of a read block or write block with an S50 card in the field.
QStringList goodSequence(const QString& last) {
    // The order is find, serial (with the UID appended), select, key, then `last`, which callers
    // build from the blockWritten or blockRead text followed by the block's characters.
    return {t(logtext::foundS50), t(logtext::serialRead) + cardUid, t(logtext::selected),
            t(logtext::keyAccepted), last};
}

// With no card in the field, each of the four steps logs its failure line and the sequence still
// goes on to its fifth step, so a failed read or write gives five lines, not one.
QStringList noCardSequence(const QString& last) {
    return {t(logtext::findFailed), t(logtext::serialFailed), t(logtext::selectFailed),
            t(logtext::keyRefused), last};
}

// A sequence run without an open port logs portNotOpen once for each step it skips: five when the
// port closes before the first step, four when it closes right after find.
QStringList portLines(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out.append(t(logtext::portNotOpen));
    }
    return out;
}

} // namespace

// The simulator process is started once in initTestCase and shared by all test functions; each
// test function gets a fresh StartedApp from init, and cleanup closes its port and destroys it.
class CommandTest : public QObject {
    Q_OBJECT

  private:
    // The folder named by QX_COM_DIR; the simulator's device is linked into it as COM1, so the
    // port combo's first entry opens the simulator.
    QTemporaryDir comFolder_;
    SimProcess sim_;
    std::unique_ptr<StartedApp> app_;

    // The window of the current test's app; valid only between init and cleanup.
    MainWindow& w() { return app_->w(); }

    // Runs `action` and returns the log lines it added.
    QStringList linesOf(const std::function<void()>& action) {
        // Clicks run the whole command, pauses included, before they return, so every line the
        // command logs is in the list by the time `action` ends.
        const qsizetype before = app_->logSize();
        action();
        // Only the new lines are returned, so lines from earlier steps of a test never enter a
        // comparison.
        return app_->logFrom(before);
    }

    void openPort() {
        // The same button opens and closes, so the caption is checked first: clicking while the
        // port is open would close it instead.
        QCOMPARE(w().按钮_打开端口->text(), t(caption::openPort));
        w().按钮_打开端口->click();
        // On failure, the last log line, such as the open-failed text, is shown as the test
        // message.
        QVERIFY2(app_->globals.PortHandle != 0, qPrintable(app_->log().last()));
    }

    // Calls `action` once, from the event loop, right after a log line equal
    // to `line` has been added: it then runs at the next pause of the command.
    void whenLogged(const QString& line, const std::function<void()>& action) {
        // A shared flag, because the lambda is copied into the connection; it is never
        // disconnected, so the flag keeps `action` from running for later lines with the same
        // text.
        auto fired = std::make_shared<bool>(false);
        auto* model = w().列表框1->model();
        connect(model, &QAbstractItemModel::rowsInserted, &w(),
                [this, line, action, fired](const QModelIndex&, int first, int) {
                    // rowsInserted reports the first new row; its text is compared with `line`.
                    if (*fired || w().列表框1->item(first)->text() != line) {
                        return;
                    }
                    *fired = true;
                    // A zero timer keeps `action` out of the rowsInserted handler itself; it runs
                    // when the command next processes events.
                    QTimer::singleShot(0, &w(), action);
                });
    }

    // An idle scan needs all three: the start caption, a scan period of 0 and an inactive 时钟1
    // timer.
    void expectScanOff() {
        QCOMPARE(w().按钮_实时扫描->text(), t(caption::startScan));
        QCOMPARE(w().scanPeriod(), 0);
        QVERIFY(!w().时钟1->isActive());
    }

  private slots:
    void initTestCase() {
        QVERIFY(comFolder_.isValid());
        // QX_COM_DIR must be set before any app opens a port; QX_DEFAULT_KEY is removed so the key
        // box starts with the built-in key.
        qputenv("QX_COM_DIR", comFolder_.path().toUtf8());
        qunsetenv("QX_DEFAULT_KEY");
        // The simulator is given the COM1 link path and the UID that the serial tests expect.
        QVERIFY(sim_.start(comFolder_.filePath(QStringLiteral("COM1")),
                           {QStringLiteral("--uid"), cardUid}));
    }

    void init() {
        // Reset on every run, because openPassesThePortNumberOfTheSelectedEntry points QX_COM_DIR
        // at another folder.
        qputenv("QX_COM_DIR", comFolder_.path().toUtf8());
        // Tests leave the simulator with statuses, a removed card or another card type; clearing
        // it and putting in an S50 card gives each test the same start.
        QVERIFY(sim_.control(QStringLiteral("clear")).startsWith(QStringLiteral("ok")));
        QVERIFY(sim_.control(QStringLiteral("card s50")).startsWith(QStringLiteral("ok")));
        app_ = std::make_unique<StartedApp>();
        // A fresh app logs only the port line at start.
        QCOMPARE(app_->log(), QStringList{t(logtext::portNotOpen)});
    }

    void cleanup() {
        // Each run loads its own library copy: release the port it holds.
        if (app_->globals.PortHandle != 0) {
            w().按钮_打开端口->click();
        }
        // Destroys the window and its run directory before the next test starts another app.
        app_.reset();
    }

    void everyCommandBeforeOpenLogsOnlyThePortLine() {
        // The frame count taken now proves at the end that no command reached the reader.
        const int frames = sim_.frames();
        for (QPushButton* button :
             {w().按钮_寻卡, w().按钮_读卡序号, w().按钮_选择卡, w().按钮_核对密钥,
              w().按钮_蜂鸣器鸣叫, w().按钮_实时扫描, w().按钮_读块数据}) {
            // The scan button is in the list too: without a port it logs the port line and starts
            // no scan, as expectScanOff later confirms.
            QCOMPARE(linesOf([button] { button->click(); }), portLines(1));
        }
        // Write block pauses before any check.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(linesOf([this] { w().按钮_写块数据->click(); }), portLines(1));
        // 290 rather than 300 leaves room for timer granularity while still proving that the pause
        // came before the port check.
        QVERIFY(clock.elapsed() >= 290);
        expectScanOff();
        // A BusyFlag of 1 and an enabled read button show that the early return released the busy
        // state.
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());

        // A failed open changes nothing.
        w().组合框_端口->setCurrentIndex(2); // COM3: not in the COM folder
        // COM3 is missing from the folder, so the open fails with its one line, the caption stays
        // on open and the handle stays 0.
        QCOMPARE(linesOf([this] { w().按钮_打开端口->click(); }),
                 lines({t(logtext::portOpenFailed)}));
        QCOMPARE(w().按钮_打开端口->text(), t(caption::openPort));
        QCOMPARE(app_->globals.PortHandle, 0);
        QCOMPARE(linesOf([this] { w().按钮_蜂鸣器鸣叫->click(); }), portLines(1));
        QCOMPARE(sim_.frames(), frames);
    }

    void openPassesThePortNumberOfTheSelectedEntry() {
        // A COM folder that holds only COM3, on the simulator's device.
        QTemporaryDir onlyCom3;
        // A symbolic link named COM3 to the simulator device; with QX_COM_DIR on this folder,
        // index 0 (COM1) fails and index 2 (COM3) opens, so the number passed must come from the
        // selected entry.
        QVERIFY(QFile::link(sim_.devicePath(), onlyCom3.filePath(QStringLiteral("COM3"))));
        qputenv("QX_COM_DIR", onlyCom3.path().toUtf8());
        QCOMPARE(w().组合框_端口->currentIndex(), 0);
        QCOMPARE(linesOf([this] { w().按钮_打开端口->click(); }),
                 lines({t(logtext::portOpenFailed)}));
        w().组合框_端口->setCurrentIndex(2);
        openPort();
        // Closes the COM3 port before the folder is switched back.
        w().按钮_打开端口->click();
        QCOMPARE(app_->globals.PortHandle, 0);
        // Restores the shared COM folder and COM1, then reopens so the test ends the same way as
        // the others.
        qputenv("QX_COM_DIR", comFolder_.path().toUtf8());
        w().组合框_端口->setCurrentIndex(0);
        openPort();
    }

    void openLogsTheHandleAndTheNextClickCloses() {
        const int frames = sim_.frames();
        // The handle is read from the globals after the click, and the log must show it as a
        // decimal number after the opened text.
        const QStringList opened = linesOf([this] { w().按钮_打开端口->click(); });
        const int handle = app_->globals.PortHandle;
        // A positive handle is required, not just a non-zero one.
        QVERIFY(handle > 0);
        QCOMPARE(opened, lines({t(logtext::portOpened) + QString::number(handle)}));
        QCOMPARE(w().按钮_打开端口->text(), t(caption::closePort));
        QCOMPARE(linesOf([this] { w().按钮_打开端口->click(); }), lines({t(logtext::portClosed)}));
        QCOMPARE(w().按钮_打开端口->text(), t(caption::openPort));
        QCOMPARE(app_->globals.PortHandle, 0);
        // After the close, a card command is again refused with the port line.
        QCOMPARE(linesOf([this] { w().按钮_寻卡->click(); }), portLines(1));
        // Opening and closing say nothing to the reader.
        QCOMPARE(sim_.frames(), frames);
        openPort();
    }

    void findCardTellsTheCardType() {
        openPort();
        const auto find = [this] { return linesOf([this] { w().按钮_寻卡->click(); }); };
        // Each card type maps to its own line: S50 and S70 have their own found texts, while type
        // 16 and an empty field both give the failure line.
        QCOMPARE(find(), lines({t(logtext::foundS50)}));
        sim_.control(QStringLiteral("card s70"));
        QCOMPARE(find(), lines({t(logtext::foundS70)}));
        sim_.control(QStringLiteral("card t16"));
        QCOMPARE(find(), lines({t(logtext::findFailed)}));
        sim_.control(QStringLiteral("card none"));
        QCOMPARE(find(), lines({t(logtext::findFailed)}));
        sim_.control(QStringLiteral("card s50"));
        // After `status 01`, even an S50 card gives the failure line.
        sim_.control(QStringLiteral("status 01"));
        QCOMPARE(find(), lines({t(logtext::findFailed)}));
    }

    void serialSelectKeyAndBeep() {
        openPort();
        const auto click = [this](QPushButton* b) { return linesOf([b] { b->click(); }); };
        QCOMPARE(click(w().按钮_寻卡), lines({t(logtext::foundS50)}));
        // The UID text is appended to the serial-read line and stored in globals.CardSerial.
        QCOMPARE(click(w().按钮_读卡序号), lines({t(logtext::serialRead) + cardUid}));
        QCOMPARE(app_->globals.CardSerial, cardUid.toLatin1());

        // A failed serial read leaves four spaces; select card passes them on.
        sim_.control(QStringLiteral("status 01"));
        QCOMPARE(click(w().按钮_读卡序号), lines({t(logtext::serialFailed)}));
        QCOMPARE(app_->globals.CardSerial, QByteArray("    "));
        QCOMPARE(click(w().按钮_选择卡), lines({t(logtext::selected)}));
        // The simulator must report the card as selected even though the serial passed was four
        // spaces.
        QCOMPARE(sim_.state()[QStringLiteral("card")][QStringLiteral("state")].toString(),
                 QStringLiteral("selected"));

        // Key mode 60 is key A; the sector is the block number divided by 4.
        struct Case {
            int block;
            const char* key;
            int sector;
        };
        // Sector = block / 4, so 0 and 3 give 0, 4 and 7 give 1, and 63 gives 15. The key is given
        // in upper case, in lower case or empty, and an empty key box falls back to the default
        // key.
        for (const Case c : {Case{0, "C3A95E1D7B24", 0}, Case{3, "", 0}, Case{4, "", 1},
                             Case{7, "c3a95e1d7b24", 1}, Case{63, "", 15}}) {
            w().组合框_区块->setCurrentIndex(c.block);
            w().编辑框_密码->setText(QString::fromLatin1(c.key));
            QCOMPARE(click(w().按钮_核对密钥), lines({t(logtext::keyAccepted)}));
            const QJsonObject card = sim_.state()[QStringLiteral("card")].toObject();
            // Defaulting to -1 means a missing authSector field fails the check instead of passing
            // as sector 0.
            QCOMPARE(card[QStringLiteral("authSector")].toInt(-1), c.sector);
            QCOMPARE(card[QStringLiteral("authKey")].toString(), QStringLiteral("A"));
        }
        w().编辑框_密码->setText(QStringLiteral("FFFFFFFFFFFF"));
        // A different key is refused by the simulator's card.
        QCOMPARE(click(w().按钮_核对密钥), lines({t(logtext::keyRefused)}));

        const int beeps = sim_.state()[QStringLiteral("beeps")].toInt();
        QCOMPARE(click(w().按钮_蜂鸣器鸣叫), lines({t(logtext::beeped)}));
        // Exactly one beep is counted, and its lastBeep value is 1.
        QCOMPARE(sim_.state()[QStringLiteral("beeps")].toInt(), beeps + 1);
        QCOMPARE(sim_.state()[QStringLiteral("lastBeep")].toInt(), 1);
        sim_.control(QStringLiteral("status 01"));
        QCOMPARE(click(w().按钮_蜂鸣器鸣叫), lines({t(logtext::beepFailed)}));
        sim_.control(QStringLiteral("silent 1"));
        // A silent reader also gives the failure line, and the unchanged beep count shows that
        // neither failed command produced a beep.
        QCOMPARE(click(w().按钮_蜂鸣器鸣叫), lines({t(logtext::beepFailed)}));
        QCOMPARE(sim_.state()[QStringLiteral("beeps")].toInt(), beeps + 1);
    }

    void readAndWriteBlocks() {
        openPort();
        // All writes and reads here use block 4.
        w().组合框_区块->setCurrentIndex(4);
        const auto write = [this](const QString& text) {
            w().编辑框_写数据->setText(text);
            const int frames = sim_.frames();
            const QStringList out = linesOf([this] { w().按钮_写块数据->click(); });
            // A read or write sequence must cost exactly five frames; if it does not, a marker
            // line is returned so the comparison fails with a readable message.
            if (sim_.frames() != frames + 5) {
                return QStringList{QStringLiteral("reader did not get five frames")};
            }
            return out;
        };
        const auto read = [this] {
            const int frames = sim_.frames();
            const QStringList out = linesOf([this] { w().按钮_读块数据->click(); });
            if (sim_.frames() != frames + 5) {
                return QStringList{QStringLiteral("reader did not get five frames")};
            }
            return out;
        };
        const QString written = t(logtext::blockWritten);
        const QString readBack = t(logtext::blockRead);

        // Short text is padded on the left with zeros to 32 characters: "1234" becomes 28 zeros
        // followed by 1234.
        const QString padded1234 = QString(28, QLatin1Char('0')) + QStringLiteral("1234");
        QCOMPARE(write(QStringLiteral("1234")), goodSequence(written + padded1234));
        QCOMPARE(read(), goodSequence(readBack + padded1234));
        QCOMPARE(w().编辑框_读数据->text(), padded1234);
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());

        const QString zeros(32, QLatin1Char('0'));
        // Empty text becomes 32 zeros.
        QCOMPARE(write(QString()), goodSequence(written + zeros));

        const QString forty = QStringLiteral("00112233445566778899AABBCCDDEEFF01234567");
        QCOMPARE(write(forty), goodSequence(written + forty));
        // A 40-character text is logged whole when written, but the read returns only its first 32
        // characters, and the read box holds the same 32.
        QCOMPARE(read(), goodSequence(readBack + forty.left(32)));
        QCOMPARE(w().编辑框_读数据->text(), forty.left(32));

        QVERIFY(sim_.control(QStringLiteral("remove")).startsWith(QStringLiteral("ok")));
        // With the card removed, all five frames still go out, each step logs its failure, and the
        // read box is emptied.
        QCOMPARE(read(), noCardSequence(t(logtext::blockReadFailed)));
        QVERIFY(w().编辑框_读数据->text().isEmpty());
        // The failed write still logs its padded text: "ab" becomes 30 zeros followed by ab.
        QCOMPARE(write(QStringLiteral("ab")),
                 noCardSequence(t(logtext::blockWriteFailed) + QString(30, QLatin1Char('0')) +
                                QStringLiteral("ab")));
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());
    }

    void aSecondSequenceIsRefusedWhileOneRuns() {
        openPort();
        // Block 1 holds zeros, so the expected read line ends in 32 zeros.
        w().组合框_区块->setCurrentIndex(1); // a data block of zeros
        bool busyInside = false;
        // The zero timer fires during the read's first pause: the flag is 0 and the read button is
        // disabled there, and the write click is refused with the busy line.
        QTimer::singleShot(0, &w(), [this, &busyInside] {
            busyInside = app_->globals.BusyFlag == 0 && !w().按钮_读块数据->isEnabled();
            w().按钮_读块数据->click(); // disabled: nothing happens
            w().按钮_写块数据->click();
        });
        const QStringList out = linesOf([this] { w().按钮_读块数据->click(); });
        QVERIFY(busyInside);
        // The busy line comes before the find line, so the refusal happened in the pause before
        // the first step.
        QCOMPARE(out, QStringList{t(logtext::busy)} +
                          goodSequence(t(logtext::blockRead) + QString(32, QLatin1Char('0'))));
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());
    }

    void closingThePortDuringASequenceMakesNoCall() {
        openPort();
        // Stale text shows that the read box is emptied even when the sequence makes no call.
        w().编辑框_读数据->setText(QStringLiteral("stale"));
        int frames = sim_.frames();
        // The close runs in the first pause, so no step has a port: the output is the close line
        // and five port lines, and no frame is sent.
        QTimer::singleShot(0, &w(), [this] { w().按钮_打开端口->click(); });
        QCOMPARE(linesOf([this] { w().按钮_读块数据->click(); }),
                 QStringList{t(logtext::portClosed)} + portLines(5));
        QCOMPARE(sim_.frames(), frames);
        QVERIFY(w().编辑框_读数据->text().isEmpty());
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());

        openPort();
        frames = sim_.frames();
        // This time the close waits for the find line, so exactly one frame (the find) reaches the
        // reader and the remaining four steps log the port line.
        whenLogged(t(logtext::foundS50), [this] { w().按钮_打开端口->click(); });
        QCOMPARE(linesOf([this] { w().按钮_写块数据->click(); }),
                 lines({t(logtext::foundS50), t(logtext::portClosed)}) + portLines(4));
        QCOMPARE(sim_.frames(), frames + 1);
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());
    }

    void scanIsSilentWithoutACard() {
        // No card in the field: the ticks must send requests but log nothing.
        sim_.control(QStringLiteral("card none"));
        openPort();
        const int frames = sim_.frames();
        QCOMPARE(linesOf([this] { w().按钮_实时扫描->click(); }), lines({t(logtext::scanStarted)}));
        QCOMPARE(w().按钮_实时扫描->text(), t(caption::stopScan));
        // A running scan shows its period as MainWindow::scanPeriodMs.
        QCOMPARE(w().scanPeriod(), MainWindow::scanPeriodMs);
        const qsizetype before = app_->logSize();
        QTest::qWait(1800);
        QCOMPARE(app_->logSize(), before);
        // At least two frames in 1800 ms show that the ticks asked for a card although the log
        // stayed unchanged.
        QVERIFY(sim_.frames() >= frames + 2); // the ticks did ask for a card
        QCOMPARE(linesOf([this] { w().按钮_实时扫描->click(); }), lines({t(logtext::scanStopped)}));
        expectScanOff();

        // Closing the port while the scan is on stops it too, with the one
        // line of the close.
        w().按钮_实时扫描->click();
        // The close adds only its own line (no scan-stopped line), yet the scan ends as well.
        QCOMPARE(linesOf([this] { w().按钮_打开端口->click(); }), lines({t(logtext::portClosed)}));
        expectScanOff();
    }

    void scanReadsACardAtEveryTick_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("S50") << QStringLiteral("s50") << t(logtext::foundS50);
        // Type 16 is no success for find card, but the scan counts it as a card.
        QTest::newRow("type 16") << QStringLiteral("t16") << t(logtext::findFailed);
    }

    void scanReadsACardAtEveryTick() {
        QFETCH(QString, card);
        QFETCH(QString, firstLine);
        sim_.control(QStringLiteral("card ") + card);
        openPort();
        const qsizetype start = app_->logSize();
        w().按钮_实时扫描->click();
        // Eleven lines are the scan-started line plus two whole ticks of five lines each; the
        // timeout gives the pauses plenty of room.
        QTRY_VERIFY_WITH_TIMEOUT(app_->logSize() >= start + 11, 20000);
        w().按钮_实时扫描->click(); // between two ticks
        const QStringList out = app_->logFrom(start);
        QCOMPARE(out.first(), t(logtext::scanStarted));
        QCOMPARE(out.last(), t(logtext::scanStopped));
        // The lines between the start and stop lines must be whole ticks of five; each tick begins
        // with the find result, has the UID serial line second and the block-read line fifth.
        const QStringList ticks = out.mid(1, out.size() - 2);
        QCOMPARE(ticks.size() % 5, 0);
        for (qsizetype i = 0; i < ticks.size(); i += 5) {
            QCOMPARE(ticks[i], firstLine);
            QCOMPARE(ticks[i + 1], t(logtext::serialRead) + cardUid);
            QVERIFY(ticks[i + 4].startsWith(t(logtext::blockRead)));
        }
        expectScanOff();
        const qsizetype after = app_->logSize();
        // No new line for 800 ms after the stop shows that no tick runs any more.
        QTest::qWait(800);
        QCOMPARE(app_->logSize(), after);
    }

    void stoppingTheScanDuringATickKeepsItStopped() {
        openPort();
        w().组合框_区块->setCurrentIndex(1); // a data block of zeros
        const qsizetype start = app_->logSize();
        // The stop click runs in the pause after the find line, so the stop line sits between find
        // and serial, and the tick that is running still completes its four remaining steps.
        whenLogged(t(logtext::foundS50), [this] { w().按钮_实时扫描->click(); });
        w().按钮_实时扫描->click();
        QTRY_VERIFY_WITH_TIMEOUT(app_->logSize() >= start + 7, 10000);
        QCOMPARE(
            app_->logFrom(start),
            lines({t(logtext::scanStarted), t(logtext::foundS50), t(logtext::scanStopped),
                   t(logtext::serialRead) + cardUid, t(logtext::selected), t(logtext::keyAccepted),
                   t(logtext::blockRead) + QString(32, QLatin1Char('0'))}));
        expectScanOff();
        const int frames = sim_.frames();
        QTest::qWait(1200);
        // Seven lines in total and no new frame over 1200 ms: no later tick started.
        QCOMPARE(app_->logSize(), start + 7);
        QCOMPARE(sim_.frames(), frames);
    }

    void aTickDuringASequenceIsRefusedByTheBusyFlag() {
        openPort();
        w().组合框_区块->setCurrentIndex(1);
        w().按钮_实时扫描->click();
        // The first tick comes due during a pause of the write sequence: its
        // request goes out between two steps and its read is refused.
        const QStringList out = linesOf([this] { w().按钮_写块数据->click(); });
        w().按钮_实时扫描->click();
        const qsizetype busyLines = out.count(t(logtext::busy));
        QVERIFY2(busyLines >= 1, qPrintable(out.join(QLatin1Char('\n'))));
        QStringList steps = out;
        steps.removeAll(t(logtext::busy));
        QCOMPARE(steps.size(), 5);
        QCOMPARE(steps.first(), t(logtext::foundS50));
        // The tick's request falls between the write's steps, so the write may end either way and
        // both result texts are accepted.
        QVERIFY(steps.last().startsWith(t(logtext::blockWritten)) ||
                steps.last().startsWith(t(logtext::blockWriteFailed)));
        QCOMPARE(app_->globals.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());
        expectScanOff();
    }

    void closingThePortDuringATickStopsTheScan() {
        openPort();
        const qsizetype start = app_->logSize();
        // Closing after the tick's find line gives the close line and four port lines, and it also
        // stops the scan.
        whenLogged(t(logtext::foundS50), [this] { w().按钮_打开端口->click(); });
        w().按钮_实时扫描->click();
        QTRY_VERIFY_WITH_TIMEOUT(app_->logSize() >= start + 7, 10000);
        QCOMPARE(app_->logFrom(start),
                 lines({t(logtext::scanStarted), t(logtext::foundS50), t(logtext::portClosed)}) +
                     portLines(4));
        expectScanOff();
        QCOMPARE(app_->globals.PortHandle, 0);
        const int frames = sim_.frames();
        QTest::qWait(1200);
        QCOMPARE(app_->logSize(), start + 7);
        QCOMPARE(sim_.frames(), frames);
        // The tick still released the busy state after its steps were skipped.
        QCOMPARE(app_->globals.BusyFlag, 1);
    }
};

QTEST_MAIN(CommandTest)
#include "command_test.moc"
