// The start routine: globals, exit routine, the main window, the message loop.
#ifndef QX_APP_START_H
#define QX_APP_START_H

#include <QApplication>
#include <QString>

// Runs the application with the library deployed into `runDirectory`; returns
// the message loop's exit code.
int runApplication(QApplication& application, const QString& runDirectory);

#endif
