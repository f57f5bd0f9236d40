// Draws the LED panel of the real window against the simulator and saves it as
// PNG, once in red and once in green, for the README:
//   qx-led-panel-shot SIMULATOR OUTPUT_FOLDER
#include "app_globals.h"
#include "main_window.h"
#include "sim_process.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The panel: from the caption over the text box to below the simulated display.
const QRect kPanel(418, 245, 254, 104);
constexpr int kZoom = 2;

bool show(MainWindow& window, const char* text, int point, int colour) {
    window.编辑框_数码显示->setText(QString::fromLatin1(text));
    window.组合框_小数点->setCurrentIndex(point);
    window.组合框_文字颜色->setCurrentIndex(colour);
    window.ledColourSelected();
    const QString last = window.列表框1->item(window.列表框1->count() - 1)->text();
    return last.startsWith(QString::fromUtf8("LED数码管显示成功"));
}

bool save(MainWindow& window, const QString& path) {
    const QPixmap panel = window.grab(kPanel);
    return panel.scaled(panel.size() * kZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(path, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qx-led-panel-shot SIMULATOR OUTPUT_FOLDER\n");
        return 2;
    }
    SimProcess sim(QString::fromLocal8Bit(argv[1]));
    if (!sim.isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.errorText()));
        return 1;
    }
    qputenv("QX_COM_DIR", sim.comFolder().toLocal8Bit());
    QTemporaryDir runDir;
    AppGlobals globals;
    MainWindow window(globals, runDir.path());
    window.show();
    window.openOrClosePort();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const bool red = show(window, "31415926", 1, 0) &&
                     save(window, out.filePath(QStringLiteral("led-panel-red.png")));
    const bool green = show(window, "HELP-28", 5, 1) &&
                       save(window, out.filePath(QStringLiteral("led-panel-green.png")));
    window.openOrClosePort();
    if (!red || !green) {
        std::fprintf(stderr, "qx-led-panel-shot: could not draw or save the panel\n");
        return 1;
    }
    return 0;
}
