// The reader simulator as a child process, linked into a COM folder, driven
// through its control lines.
#ifndef QX_APP_TEST_SIM_PROCESS_H
#define QX_APP_TEST_SIM_PROCESS_H

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Starts qx7100-sim with --link `linkPath` and `arguments`; true once it
    // has printed its device path.
    bool start(const QString& linkPath, const QStringList& arguments = {});
    void stop();

    QString devicePath() const { return devicePath_; }

    // Sends one control line and returns the simulator's one-line answer.
    QString control(const QString& line);
    // The simulator's state line, parsed.
    QJsonObject state();
    // Frames the reader has answered so far.
    int frames();

  private:
    QString readLine();

    QProcess process_;
    QString devicePath_;
};

#endif
