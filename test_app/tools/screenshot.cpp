// Saves pictures of the window for the documentation.
//   qx7100-screenshot start OUT.png        the window right after start-up
//   qx7100-screenshot read-write OUT.png   after open, LED send, write and read of block 4
// The second form needs a reader (or the simulator) on COM1.
#include "app_globals.h"
#include "main_window.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

void driveReadAndWrite(MainWindow& window) {
    window.按钮_打开端口->click();
    window.按钮_蜂鸣器鸣叫->click();
    window.按钮_数码显示->click();
    window.组合框_区块->setCurrentIndex(4);
    window.编辑框_写数据->setText(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    window.按钮_写块数据->click();
    window.按钮_读块数据->click();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3 ||
        (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "read-write") != 0)) {
        std::fprintf(stderr, "usage: qx7100-screenshot start|read-write OUT.png\n");
        return 2;
    }
    QTemporaryDir runDirectory;
    AppGlobals globals;
    MainWindow window(globals, runDirectory.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "qx7100-screenshot: the window was not shown\n");
        return 1;
    }
    if (std::strcmp(argv[1], "read-write") == 0) {
        driveReadAndWrite(window);
    }
    QTest::qWait(200);
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "qx7100-screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
