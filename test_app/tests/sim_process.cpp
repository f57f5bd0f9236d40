/*
 * Runs the reader simulator as a child process and talks to it over its standard streams. start
 * launches it with the link path, then takes its first output line as the device path; control
 * writes one line and waits for one answer line; state and frames build on control by parsing the
 * JSON answer to "state". The child's error output is forwarded to the test's error output.
 */
#include "sim_process.h"

#include <QJsonDocument>

#ifndef QX_SIM_PROGRAM
#define QX_SIM_PROGRAM "qx7100-sim"
#endif

SimProcess::~SimProcess() {
    stop();
}

bool SimProcess::start(const QString& linkPath, const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(QX_SIM_PROGRAM),
                   QStringList{QStringLiteral("--link"), linkPath} + arguments);
    // Waits up to 10 s for the launch; false if the program cannot be started.
    if (!process_.waitForStarted(10000)) {
        return false;
    }
    // An empty path, caused by a timeout or a blank line, counts as a failed start.
    devicePath_ = readLine();
    return !devicePath_.isEmpty();
}

void SimProcess::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    // Terminate first, and kill only if the process has not exited within 5 s.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString SimProcess::readLine() {
    // Waits in 10 s steps until a full line is available, and returns an empty string if none
    // arrives in time.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000)) {
            return {};
        }
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

QString SimProcess::control(const QString& line) {
    process_.write((line + QLatin1Char('\n')).toUtf8());
    process_.waitForBytesWritten(5000);
    return readLine();
}

QJsonObject SimProcess::state() {
    // An answer that is not valid JSON parses to an empty object, so frames then reads 0.
    return QJsonDocument::fromJson(control(QStringLiteral("state")).toUtf8()).object();
}

int SimProcess::frames() {
    return state().value(QStringLiteral("frames")).toInt();
}
