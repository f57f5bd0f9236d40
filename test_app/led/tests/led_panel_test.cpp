// The LED panel in the real window, with the real library deployed by the
// window and the reader simulator on a pseudo-terminal linked as COM1.
#include "app_globals.h"
#include "led_char_table.h"
#include "main_window.h"
#include "sim_process.h"

#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The tests compare log lines exactly, either a whole line or one of these prefixes followed by
// the shown text. If the window's wording changes, these strings must change with it.
const QString portLine = QString::fromUtf8("端口还未打开，请先打开端口！");
const QString busyLine = QString::fromUtf8("上步操作未结束，等待结束再操作！");
const QString refusedLine = QString::fromUtf8("您输入的字符不能被显示到LED！");
const QString shownLine = QString::fromUtf8("LED数码管显示成功，数据为：");
const QString failedLine = QString::fromUtf8("LED数码管显示失败,欲显示数据为：");

// Every expected picture starts from this colour, so the display must be black wherever nothing is
// drawn.
const QColor displayBackground(Qt::black);

// Reads the simulator's JSON at led.codes. A missing key gives an empty list, and values that are
// not integers become 0.
QList<int> codesOf(const QJsonObject& state) {
    QList<int> codes;
    for (const QJsonValue value : state[u"led"][u"codes"].toArray()) {
        codes.append(value.toInt());
    }
    return codes;
}

// Returns true at the first pixel in the inclusive area whose wanted channel is above 160 while
// the other two are below 60. For example, (251,0,12) counts as red and (0,255,0) as green. Grey
// (153,153,153) and dim green (0,104,0) count as neither.
bool hasTextColour(const QImage& image, const QRect& area, bool wantRed) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int lit = wantRed ? c.red() : c.green();
            const int other = wantRed ? c.green() : c.red();
            if (lit > 160 && other < 60 && c.blue() < 60) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// All test functions share one simulator, one window and one globals object. QtTest runs them in
// declaration order, so the port state and the drawing carry over from test to test. For that
// reason each test opens the port itself, and init() clears the simulator.
class LedPanelTest : public QObject {
    Q_OBJECT

  private:
    // A temporary folder given to the window as its run folder, removed when the pointer is reset.
    std::unique_ptr<QTemporaryDir> runDir_;
    std::unique_ptr<SimProcess> sim_;
    // Handed to the window at construction. The tests read PortHandle and BusyFlag here to observe
    // the window and set BusyFlag to steer it.
    AppGlobals globals_;
    std::unique_ptr<MainWindow> window_;

    // Gives an empty string while the log list has no lines.
    QString lastLog() const {
        QListWidget* log = window_->列表框1;
        return log->count() > 0 ? log->item(log->count() - 1)->text() : QString();
    }
    QImage display() const { return window_->画板_数码显示->surface(); }

    // The port counts as open whenever PortHandle is nonzero.
    bool portOpen() const { return globals_.PortHandle != 0; }
    // openOrClosePort toggles the port, so it is called only when the port is in the other state.
    // On failure the check reports the last log line.
    void openPort() {
        if (!portOpen()) {
            w().openOrClosePort();
        }
        QVERIFY2(portOpen(), qPrintable(lastLog()));
    }
    void closePort() {
        if (portOpen()) {
            w().openOrClosePort();
        }
        QVERIFY(!portOpen());
    }

    // Picks a list entry as the operator does: the selection handler runs.
    static void pick(QComboBox* list, int index) {
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to make
        // the selection handler run.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // The 16x22 picture the drawing copies for digit d from the current strip.
    QImage stripDigit(int digit) const {
        // Digit d's figure sits at x = d*18+1, y = 1 and is 16x22, the size of the seven-segment
        // figure. For example, digit 3 is copied from x = 55.
        return w().画板_数码显示图片数据->surface().copy(digit * 18 + 1, 1, 16, 22);
    }
    // The copy takes picture rows 1..22, so the lit rows 20..22 of the dot are included.
    QImage dotGlyph() const { return w().画板_数码显示点->surface().copy(0, 1, 5, 22); }
    MainWindow& w() const { return *window_; }

    // Checks that digit glyphs of `text` stand at `xs` and the dot at `dotX`
    // (or nowhere when dotX < 0), and that no other pixel is drawn.
    void checkDigitsDrawn(const QString& text, const QList<int>& xs, int dotX) {
        // The whole display is compared, so any stray pixel outside the expected glyphs fails the
        // test. The text must consist of digits, with one x for each character.
        const QImage drawn = display();
        QImage expected(drawn.size(), drawn.format());
        expected.fill(displayBackground);
        QPainter painter(&expected);
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter.drawImage(QPoint(xs[i], 1), stripDigit(text[i].digitValue()));
        }
        if (dotX >= 0) {
            painter.drawImage(QPoint(dotX, 1), dotGlyph());
        }
        painter.end();
        QCOMPARE(drawn, expected);
    }

    // Sends with the panel's button and returns the new log line.
    QString send(const QString& boxText, int point) {
        // If the click logs nothing, the line returned is the previous one.
        w().编辑框_数码显示->setText(boxText);
        w().组合框_小数点->setCurrentIndex(point);
        w().按钮_数码显示->click();
        return lastLog();
    }

  private slots:
    // A skip in initTestCase skips every test in this class. The simulator must be running before
    // the window is built. QX_COM_DIR is set to its com folder before the window exists.
    void initTestCase() {
#ifndef QX_SIM_PROGRAM
        QSKIP("the reader simulator is not part of this build");
#else
        sim_ = std::make_unique<SimProcess>(QStringLiteral(QX_SIM_PROGRAM));
        QVERIFY2(sim_->isRunning(), qPrintable(sim_->errorText()));
        qputenv("QX_COM_DIR", sim_->comFolder().toLocal8Bit());
        runDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(runDir_->isValid());
        window_ = std::make_unique<MainWindow>(globals_, runDir_->path());
#endif
    }

    // The port is closed first, then the window is destroyed before the simulator it talks to.
    void cleanupTestCase() {
        if (window_ && portOpen()) {
            w().openOrClosePort();
        }
        window_.reset();
        sim_.reset();
    }

    // Runs before every test. BusyFlag must be 1 between tests, which is why any test that changes
    // it restores it.
    void init() {
        QVERIFY(window_);
        QCOMPARE(globals_.BusyFlag, 1);
        sim_->control(QStringLiteral("clear"));
    }

    // Runs first: what start-up left behind.
    void startUpLogsThePortLineFirstAndDrawsNothing() {
        // This holds only because the test runs first, before any other test has added log lines.
        QCOMPARE(w().列表框1->count(), 1);
        QCOMPARE(lastLog(), portLine);
        QCOMPARE(globals_.LedCharSet, ledCharacterTable());
        QImage blank(display().size(), display().format());
        blank.fill(displayBackground);
        QCOMPARE(display(), blank);
        // The red pictures and text colour are in place.
        QCOMPARE(w().画板_数码显示图片数据->surface().pixelColor(0, 12), QColor(251, 0, 12));
        QCOMPARE(w().画板_数码显示点->surface().pixelColor(2, 21), QColor(251, 0, 12));
        QCOMPARE(w().画板_备用->textColour(), QColor(255, 0, 0));
        QCOMPARE(w().画板_备用->font().pixelSize(), 24);
        QVERIFY(w().画板_备用->font().bold());
    }

    // Each row gives the key and the text its event carries. It also gives the expected box text,
    // starting from "12" with the cursor at the end, and whether a refusal line is logged.
    void keyFilter_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        QTest::newRow("lower a is refused") << int(Qt::Key_A) << "a"
                                            << "12" << true;
        QTest::newRow("upper A passes") << int(Qt::Key_A) << "A"
                                        << "12A" << false;
        QTest::newRow("lower b passes") << int(Qt::Key_B) << "b"
                                        << "12b" << false;
        QTest::newRow("minus passes") << int(Qt::Key_Minus) << "-"
                                      << "12-" << false;
        QTest::newRow("backspace passes") << int(Qt::Key_Backspace) << "\b"
                                          << "1" << false;
        QTest::newRow("enter is refused") << int(Qt::Key_Return) << "\r"
                                          << "12" << true;
        // This row has no text, so the refusal must come from the key code alone.
        QTest::newRow("keypad enter without text is refused") << int(Qt::Key_Enter) << ""
                                                              << "12" << true;
        QTest::newRow("space is refused") << int(Qt::Key_Space) << " "
                                          << "12" << true;
        QTest::newRow("j is refused") << int(Qt::Key_J) << "j"
                                      << "12" << true;
        QTest::newRow("point is refused") << int(Qt::Key_Period) << "."
                                          << "12" << true;
        QTest::newRow("escape is refused") << int(Qt::Key_Escape) << "\x1b"
                                           << "12" << true;
        // Keys that type nothing move the cursor as usual: Home, then 3.
        QTest::newRow("home moves silently") << int(Qt::Key_Home) << ""
                                             << "312" << false;
    }
    // The Home row types '3' after the key; since Home moved the cursor to the front, the result
    // is "312".
    void keyFilter() {
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        QLineEdit* box = w().编辑框_数码显示;
        box->setText(QStringLiteral("12"));
        if (key == Qt::Key_Delete) {
            box->setCursorPosition(0);
        }
        const int linesBefore = w().列表框1->count();
        // The events are built directly rather than with keyClick so that the exact text they
        // carry, including empty text, is set.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(box, &press);
        QCoreApplication::sendEvent(box, &release);
        if (key == Qt::Key_Home) {
            QTest::keyClick(box, '3');
        }
        QCOMPARE(box->text(), after);
        // Each refused key adds exactly one log line, and a key that passes adds none.
        QCOMPARE(w().列表框1->count(), linesBefore + (refused ? 1 : 0));
        if (refused) {
            QCOMPARE(lastLog(), refusedLine);
        }
    }

    // Text an input method commits (a Chinese IME, ibus) meets the same filter.
    void inputMethodCommitsAreFiltered_data() {
        // The refused column counts log lines. For "3啊b.", the characters 3 and b are kept, while
        // the CJK character and the point are each refused, giving "123b" and two lines.
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("refused");
        QTest::newRow("lower a") << "a"
                                 << "12" << 1;
        QTest::newRow("upper A") << "A"
                                 << "12A" << 0;
        QTest::newRow("CJK") << QString::fromUtf8("啊") << "12" << 1;
        QTest::newRow("mixed") << QString::fromUtf8("3啊b.") << "123b" << 2;
    }
    void inputMethodCommitsAreFiltered() {
        QFETCH(QString, commit);
        QFETCH(QString, after);
        QFETCH(int, refused);
        QLineEdit* box = w().编辑框_数码显示;
        box->setText(QStringLiteral("12"));
        const int linesBefore = w().列表框1->count();
        QInputMethodEvent input;
        input.setCommitString(commit);
        QCoreApplication::sendEvent(box, &input);
        QCOMPARE(box->text(), after);
        QCOMPARE(w().列表框1->count(), linesBefore + refused);
        if (refused > 0) {
            QCOMPARE(lastLog(), refusedLine);
        }
    }

    void everyCharacterOfTheSetCanBeTyped() {
        QLineEdit* box = w().编辑框_数码显示;
        // The box is emptied first, and each entry typed with keyClicks must arrive unchanged.
        for (const QString& entry : ledCharacterTable()) {
            box->setText(QString());
            QTest::keyClicks(box, entry);
            QCOMPARE(box->text(), entry);
        }
    }

    void trimmedTextIsFilledOnTheRight() {
        openPort();
        // " 12 " is trimmed and filled with zeros on the right to eight characters. List index 0
        // means no point.
        QCOMPARE(send(QStringLiteral(" 12 "), 0), shownLine + QStringLiteral("12000000"));
        const QJsonObject state = sim_->state();
        QCOMPARE(codesOf(state), (QList<int>{1, 2, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(state[u"led"][u"point"].toInt(), 0);
        // After a send, BusyFlag must be back at 1 and the read button enabled again.
        QCOMPARE(globals_.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());
        // Without a point, the glyphs stand at 1 + 18*i, from 1 up to 127.
        checkDigitsDrawn(QStringLiteral("12000000"), {1, 19, 37, 55, 73, 91, 109, 127}, -1);
    }

    void glyphPositionsWithoutPoint() {
        openPort();
        QCOMPARE(send(QStringLiteral("12345678"), 0), shownLine + QStringLiteral("12345678"));
        checkDigitsDrawn(QStringLiteral("12345678"), {1, 19, 37, 55, 73, 91, 109, 127}, -1);
    }

    void glyphPositionsWithPointAfterFour() {
        openPort();
        // The first four glyphs keep their places. The dot goes at 55+17 = 72, and the next glyph
        // at 72+7 = 79, so every later glyph shifts right by 6 compared with no point.
        QCOMPARE(send(QStringLiteral("12345678"), 4), shownLine + QStringLiteral("1234.5678"));
        checkDigitsDrawn(QStringLiteral("12345678"), {1, 19, 37, 55, 79, 97, 115, 133}, 72);
        QCOMPARE(sim_->state()[u"led"][u"point"].toInt(), 4);
    }

    void pointListSendsAtOnceWithTheDotAt144() {
        openPort();
        w().编辑框_数码显示->setText(QStringLiteral("12345678"));
        // Picking a point position sends at once, with no click. The dot goes at 127+17 = 144.
        pick(w().组合框_小数点, 8);
        QCOMPARE(lastLog(), shownLine + QStringLiteral("12345678."));
        checkDigitsDrawn(QStringLiteral("12345678"), {1, 19, 37, 55, 73, 91, 109, 127}, 144);
        const QImage drawn = display();
        // Lit columns 1..3 of the dot put red at x = 145. Column 0 at x = 144 shows the dot
        // picture's own background, not black.
        QCOMPARE(drawn.pixelColor(145, 21), QColor(251, 0, 12));
        QCOMPARE(drawn.pixelColor(144, 21), QColor(4, 4, 4));
        const QJsonObject state = sim_->state();
        QCOMPARE(state[u"led"][u"text"].toString(), QStringLiteral("12345678."));
        QCOMPARE(state[u"led"][u"point"].toInt(), 8);
    }

    void failingReaderDrawsNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("shown");
        // The fault strings are commands for the simulator. The shown column is the text the
        // failure line carries, with the point after the picked number of digits.
        QTest::newRow("refused, point 3") << "status 01" << 3 << "123.45678";
        QTest::newRow("silent, no point") << "silent 1" << 0 << "12345678";
    }
    void failingReaderDrawsNothing() {
        QFETCH(QString, fault);
        QFETCH(int, point);
        QFETCH(QString, shown);
        openPort();
        // A successful send first leaves a known drawing, which the failing send must not change.
        QCOMPARE(send(QStringLiteral("88888888"), 0), shownLine + QStringLiteral("88888888"));
        const QImage before = display();
        // The simulator answers with a line starting "ok:" when it accepts the command.
        QVERIFY(sim_->control(fault).startsWith(QStringLiteral("ok:")));
        w().编辑框_数码显示->setText(QStringLiteral("12345678"));
        pick(w().组合框_小数点, point);
        QCOMPARE(lastLog(), failedLine + shown);
        QCOMPARE(display(), before);
        // A failed send must still clear BusyFlag and re-enable the read button.
        QCOMPARE(globals_.BusyFlag, 1);
        QVERIFY(w().按钮_读块数据->isEnabled());
    }

    void lettersAreDrawnThroughTheSpareCanvas() {
        openPort();
        QCOMPARE(send(QStringLiteral("HELP"), 0), shownLine + QStringLiteral("HELP0000"));
        const QJsonObject state = sim_->state();
        // These are the codes the simulator received for H, E, L and P, followed by four zeros.
        QCOMPARE(codesOf(state), (QList<int>{0x11, 0x0E, 0x13, 0x17, 0, 0, 0, 0}));
        QCOMPARE(state[u"led"][u"text"].toString(), QStringLiteral("HELP0000"));

        const QImage drawn = display();
        // The four zeros come from the strip.
        for (const int x : {73, 91, 109, 127}) {
            QCOMPARE(drawn.copy(x, 1, 16, 22), stripDigit(0));
        }
        // The letters are written in the spare canvas's red; the last one
        // written, P, is still on the spare canvas.
        QList<QImage> letters;
        // Letters are rendered with a font, so only their colour is checked here, not their exact
        // pixels.
        for (const int x : {1, 19, 37, 55}) {
            QVERIFY2(hasTextColour(drawn, QRect(x, 1, 16, 22), true),
                     qPrintable(QString::number(x)));
            letters.append(drawn.copy(x, 1, 16, 22));
        }
        // The spare canvas keeps the last letter written, at (0,1,16,22), which is the same area
        // the layout copies letters from.
        QCOMPARE(letters[3], w().画板_备用->surface().copy(0, 1, 16, 22));
        QVERIFY(letters[0] != letters[1] && letters[1] != letters[2] && letters[2] != letters[3]);
    }

    void pastedTextIsCheckedBeforeSending() {
        openPort();
        const int framesBefore = sim_->state()[u"frames"].toInt();
        const QImage before = display();
        // setText bypasses the key filter, so the check at click time must refuse the text. The
        // simulator's frame count and the display must not change.
        w().编辑框_数码显示->setText(QStringLiteral("12a4")); // not typed: no key filter
        w().按钮_数码显示->click();
        QCOMPARE(lastLog(), refusedLine);
        QCOMPARE(sim_->state()[u"frames"].toInt(), framesBefore);
        QCOMPARE(display(), before);
        QCOMPARE(globals_.BusyFlag, 1);
    }

    void busyFlagRefusesTheSend() {
        openPort();
        const int framesBefore = sim_->state()[u"frames"].toInt();
        // With BusyFlag at 0 the send logs busyLine and no frame reaches the simulator. It is
        // restored to 1 so the next test's init check passes.
        globals_.BusyFlag = 0;
        QCOMPARE(send(QStringLiteral("12345678"), 0), busyLine);
        QCOMPARE(sim_->state()[u"frames"].toInt(), framesBefore);
        globals_.BusyFlag = 1;
    }

    void greenWithThePortClosedKeepsTheDrawing() {
        openPort();
        QCOMPARE(send(QStringLiteral("12345678"), 0), shownLine + QStringLiteral("12345678"));
        const QImage redDrawing = display();
        closePort();
        // With the port closed, picking green only logs portLine. It still swaps in the green
        // pictures and text colour and leaves the red drawing in place.
        pick(w().组合框_文字颜色, 1);
        QCOMPARE(lastLog(), portLine);
        QCOMPARE(display(), redDrawing);
        QCOMPARE(w().画板_数码显示图片数据->surface().pixelColor(0, 12), QColor(153, 153, 153));
        QCOMPARE(w().画板_数码显示点->surface().pixelColor(2, 21), QColor(0, 255, 0));
        QCOMPARE(w().画板_备用->textColour(), QColor(0, 255, 0));

        // With the port open again the colour list sends and draws in green.
        openPort();
        // Picking the colour with the port open resends the box text, still "12345678", and
        // redraws it in green.
        pick(w().组合框_文字颜色, 1);
        QCOMPARE(lastLog(), shownLine + QStringLiteral("12345678"));
        checkDigitsDrawn(QStringLiteral("12345678"), {1, 19, 37, 55, 73, 91, 109, 127}, -1);
        // Segment a of the 7 at x = 109: the middle of its brightest line.
        QCOMPARE(display().pixelColor(109 + 7, 3), QColor(0, 255, 0));
        QVERIFY(hasTextColour(display(), display().rect(), false));
        QCOMPARE(send(QStringLiteral("H"), 0), shownLine + QStringLiteral("H0000000"));
        QVERIFY(hasTextColour(display(), QRect(1, 1, 16, 22), false));

        // Picking red restores the text colour that the next test's red check relies on.
        pick(w().组合框_文字颜色, 0);
        QCOMPARE(w().画板_备用->textColour(), QColor(255, 0, 0));
    }

    void glyphTestWritesOnTheSpareCanvas() {
        LedCanvas* spare = w().画板_备用;
        // The spare canvas is cleared first, so any red pixel found afterwards comes from writing
        // "H" through 编辑框3 and 按钮1.
        spare->clear();
        w().编辑框3->setText(QStringLiteral("H"));
        w().按钮1->click();
        QVERIFY(hasTextColour(spare->surface(), spare->surface().rect(), true));
    }
};

// The Q_OBJECT class lives in a .cpp file, so the generated moc file is included below it.
QTEST_MAIN(LedPanelTest)
#include "led_panel_test.moc"
