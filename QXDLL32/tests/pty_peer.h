// A minimal reader for integration tests: the master side of a pseudo-
// terminal, linked as COM1 in a temporary QX_COM_DIR. It splits what the
// library writes into frames by their count byte and answers each frame
// with what the test's responder returns (nothing: stay silent).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qx::test {

using Bytes = std::vector<std::uint8_t>;

class PtyPeer {
  public:
    using Responder = std::function<std::optional<Bytes>(const Bytes& frame)>;

    PtyPeer(); // creates the pty, the folder and the COM1 link; sets QX_COM_DIR
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    void setResponder(Responder responder);
    std::vector<Bytes> frames() const; // every complete frame received, in order
    const std::string& comDir() const { return comDir_; }

  private:
    void run();
    void handleInput(const std::uint8_t* data, std::size_t size);

    int master_ = -1;
    int slaveKeeper_ = -1; // keeps the slave side alive between the library's opens
    std::string comDir_;
    std::string oldComDir_;
    bool hadComDir_ = false;
    mutable std::mutex mutex_;
    Responder responder_;
    Bytes pending_;
    std::vector<Bytes> frames_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace qx::test
