/*
 * The globals and the window live on this stack frame. The aboutToQuit hook releases the globals'
 * texts before exec returns, while they still exist.
 */
#include "app_start.h"

#include "app_globals.h"
#include "main_window.h"

int runApplication(QApplication& application, const QString& runDirectory) {
    AppGlobals globals; // LedCharSet starts as an empty array
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&globals] { releaseGlobals(globals); });
    MainWindow window(globals, runDirectory);
    window.show();
    return application.exec();
}
