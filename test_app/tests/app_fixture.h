// One started application: a fresh run directory, its globals and its window.
#ifndef QX_APP_TEST_FIXTURE_H
#define QX_APP_TEST_FIXTURE_H

#include "app_globals.h"
#include "main_window.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct StartedApp {
    // A run directory of its own, so no library copy of an earlier run is used.
    QTemporaryDir runDirectory;
    AppGlobals globals;
    std::unique_ptr<MainWindow> window;

    StartedApp() { start(); }

    explicit StartedApp(const QString& existingRunDirectory) : runDirectory() {
        window = std::make_unique<MainWindow>(globals, existingRunDirectory);
    }

    void start() { window = std::make_unique<MainWindow>(globals, runDirectory.path()); }

    MainWindow& w() { return *window; }

    QStringList log() const {
        QStringList lines;
        for (int i = 0; i < window->列表框1->count(); ++i) {
            lines.append(window->列表框1->item(i)->text());
        }
        return lines;
    }

    // The lines added since `from` lines were there.
    QStringList logFrom(qsizetype from) const { return log().mid(from); }
    qsizetype logSize() const { return window->列表框1->count(); }
};

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

#endif
