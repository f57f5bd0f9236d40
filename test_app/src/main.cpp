/*
 * Starts the Qt application with the executable's directory as run directory.
 */
#include "app_start.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return runApplication(application, QCoreApplication::applicationDirPath());
}
