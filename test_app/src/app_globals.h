// The application's four globals. They live for the whole run and are touched
// only from the window thread.
#ifndef QX_APP_GLOBALS_H
#define QX_APP_GLOBALS_H

#include <QByteArray>
#include <QStringList>

struct AppGlobals {
    // 1 while no multi-step command runs (from the end of start-up on), else 0.
    int BusyFlag = 0;
    // The library's port handle; 0 exactly when no port is open.
    int PortHandle = 0;
    // The last serial text the read-serial command got (empty until then).
    QByteArray CardSerial;
    // The characters the LED text box accepts, one per entry.
    QStringList LedCharSet;
};

// The exit routine: releases the texts the globals hold.
void releaseGlobals(AppGlobals& globals);

#endif
