/*
 * Runs the simulator as a child process driven by lines on its standard input, with its serial
 * side reachable through a COM1 link inside a private temporary folder. The constructor starts the
 * process and polls until the link appears, and on failure records an error text and leaves the
 * object not ready. The destructor ends the process. control and state each write one command line
 * and then share readAnswer, which keeps output in pending_ across calls, so lines left over from
 * one answer are seen by the next.
 */
#include "sim_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>

namespace {
constexpr int kStartMs = 15000;
constexpr int kAnswerMs = 15000;
} // namespace

SimProcess::SimProcess(const QString& program) {
    const QString link = folder_.path() + QStringLiteral("/COM1");
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, {QStringLiteral("--link"), link});
    if (!process_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
        return;
    }
    const QDeadlineTimer deadline(kStartMs);
    // The simulator makes the link some time after it starts. The loop checks every 20 ms for up
    // to 15 s, and stops at once if the process exits so that its standard error can be reported.
    while (!QFileInfo::exists(link) && !deadline.hasExpired()) {
        if (process_.state() != QProcess::Running) {
            error_ = QStringLiteral("simulator ended: ") +
                     QString::fromLocal8Bit(process_.readAllStandardError());
            return;
        }
        QThread::msleep(20);
    }
    ready_ = QFileInfo::exists(link);
    if (!ready_) {
        error_ = QStringLiteral("no link at ") + link;
    }
}

SimProcess::~SimProcess() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.closeWriteChannel();
    // Closing standard input lets the simulator finish on its own; it is killed only if it has not
    // exited after 3 s.
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString SimProcess::readAnswer(const char* prefix) {
    const QDeadlineTimer deadline(kAnswerMs);
    while (!deadline.hasExpired()) {
        pending_ += process_.readAllStandardOutput();
        // Output can arrive in pieces, so only complete lines are judged. Lines with neither the
        // wanted prefix nor "error:" are dropped.
        qsizetype end = pending_.indexOf('\n');
        while (end >= 0) {
            const QByteArray line = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            if (line.startsWith(prefix) || line.startsWith("error:")) {
                return QString::fromUtf8(line);
            }
            end = pending_.indexOf('\n');
        }
        process_.waitForReadyRead(100);
    }
    return QStringLiteral("error: no answer");
}

QString SimProcess::control(const QString& line) {
    process_.write(line.toUtf8() + '\n');
    process_.waitForBytesWritten(kAnswerMs);
    return readAnswer("ok:");
}

QJsonObject SimProcess::state() {
    process_.write("state\n");
    process_.waitForBytesWritten(kAnswerMs);
    const QString line = readAnswer("{");
    return QJsonDocument::fromJson(line.toUtf8()).object();
}
