// Serves a Reader on a pseudo-terminal, on a background thread.
//
//   qxsim::Reader reader;                 // default S50 card in the field
//   qxsim::PtyServer server(reader);      // opens the pty, starts serving
//   server.linkAs(dir + "/COM1");         // symlink, removed by the destructor
//   server.control("silent 1");           // same language as the program's stdin
//
// The pty is in raw mode at 57600 8N1. Each reply goes out in one write as
// soon as its frame is complete (or after the delay a fault asks for). The
// server keeps a descriptor of the slave side open itself, so clients may
// open, close and reopen the device at will; it takes no lock on it, so a
// client's flock(LOCK_EX|LOCK_NB) works as usual.
#pragma once

#include "reader.h"

#include <atomic>
#include <string>
#include <thread>

namespace qxsim {

class PtyServer {
  public:
    // Throws std::system_error when no pseudo-terminal can be opened.
    explicit PtyServer(Reader& reader);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // The slave device, e.g. /dev/pts/7.
    const std::string& devicePath() const { return path_; }

    // Makes a symbolic link to the device at `path`. An old link there to a
    // terminal, or to nothing, is replaced; anything else there is an error.
    // Throws std::system_error.
    void linkAs(const std::string& path);
    // Removes the link made by linkAs, if it still points to this device.
    void unlink();

    // A control line for the reader (thread-safe); returns its response.
    std::string control(const std::string& line);
    Reader& reader() { return reader_; }

    // Stops serving (also done by the destructor).
    void stop();

  private:
    void run();
    void wake();

    Reader& reader_;
    int master_ = -1;
    int slave_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string path_;
    std::string link_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace qxsim
