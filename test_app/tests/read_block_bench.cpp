// Benchmark: one read-block sequence (find, serial, select, key, read) through
// the window, the real library and the simulator, against its floor of five
// 300 ms pauses plus five exchanges of one 55 ms poll each. Prints figures.
#include "app_fixture.h"
#include "log_texts.h"
#include "sim_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// The offscreen platform is used unless one is already set, so the bench needs no display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The run count comes from the first argument, at least 1; without an argument it is 5, and a
    // non-number gives 0 from atoi and so 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir comFolder;
    qputenv("QX_COM_DIR", comFolder.path().toUtf8());
    SimProcess sim;
    if (!sim.start(comFolder.filePath(QStringLiteral("COM1")))) {
        std::fprintf(stderr, "read_block_bench: the simulator did not start\n");
        return 1;
    }
    StartedApp app;
    app.w().按钮_打开端口->click();
    if (app.globals.PortHandle == 0) {
        std::fprintf(stderr, "read_block_bench: the port did not open\n");
        return 1;
    }
    // Block 4 is read in every run.
    app.w().组合框_区块->setCurrentIndex(4);

    // 5 × 300 + 5 × 55 = 1500 + 275 = 1775 ms.
    constexpr double floorMs = 5 * 300.0 + 5 * 55.0;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        app.w().按钮_读块数据->click();
        // Nanoseconds are divided by 1e6 so the times keep fractions of a millisecond.
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // A run that does not end with the block-read line stops the bench, so only successful
        // reads are timed.
        if (!app.log().last().startsWith(QString::fromUtf8(logtext::blockRead))) {
            std::fprintf(stderr, "read_block_bench: the read failed\n");
            return 1;
        }
    }
    app.w().按钮_打开端口->click();

    std::sort(times.begin(), times.end());
    // The element at index size / 2 of the sorted times: for 5 runs that is index 2, the middle
    // one, and for an even count it is the upper of the two middle values.
    const double median = times[times.size() / 2];
    std::printf("read block sequence: %d runs, min %.1f ms, median %.1f ms, max %.1f ms\n", runs,
                times.front(), median, times.back());
    std::printf("floor (5 x 300 ms pauses + 5 x 55 ms exchanges): %.0f ms\n", floorMs);
    std::printf("ratio median/floor: %.3f\n", median / floorMs);
    return 0;
}
