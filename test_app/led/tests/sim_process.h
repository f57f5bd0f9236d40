// The reader simulator as a child process on a pseudo-terminal, linked as COM1
// in a folder of its own, with its control lines on standard input.
#ifndef QX_LED_SIM_PROCESS_H
#define QX_LED_SIM_PROCESS_H

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SimProcess {
  public:
    // Starts `program --link <folder>/COM1` and waits for the link.
    explicit SimProcess(const QString& program);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool isRunning() const { return ready_; }
    QString comFolder() const { return folder_.path(); }
    QString errorText() const { return error_; }

    // Sends one control line; returns the simulator's answer line ("ok: ...").
    QString control(const QString& line);
    // The simulator's state line, parsed.
    QJsonObject state();

  private:
    QString readAnswer(const char* prefix);

    QTemporaryDir folder_;
    QProcess process_;
    QByteArray pending_;
    bool ready_ = false;
    QString error_;
};

#endif
