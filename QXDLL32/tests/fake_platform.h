// An in-memory serial port with a virtual clock, for unit tests of the link
// and the commands. sleepMs advances the clock; nothing waits for real time.
// The "reader" is a script: each write takes the next queued reply (if any)
// and lets its bytes arrive a given number of virtual milliseconds later.
#pragma once

#include "platform.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qx::test {

class FakePlatform : public qx::Platform {
  public:
    // --- set-up --------------------------------------------------------
    // A port name that openPort accepts; it is held exclusively while open.
    void addPort(const std::string& name);
    void setFailGetSettings(bool fail) { failGetSettings_ = fail; }
    void setFailSetSettings(bool fail) { failSetSettings_ = fail; }
    // Every write call reports 0 bytes written.
    void setFailWrite(bool fail) { failWrite_ = fail; }
    // The input-queue status cannot be read (waitingBytes gives nullopt).
    void setFailStatus(bool fail) { failStatus_ = fail; }

    // The reader's answer to the next write that has none yet, arriving
    // delayMs of virtual time after that write.
    void queueReplyHex(std::string_view hex, unsigned delayMs = 0);
    // Bytes already waiting in the input queue now.
    void pushInputHex(std::string_view hex);
    // Bytes that arrive at virtual time atMs (absolute).
    void scheduleInputHex(std::string_view hex, unsigned atMs);
    // Drops every queued reply: the reader never answers (the default when
    // nothing is queued).
    void setSilent();

    void setLocalSeconds(int seconds) { localSeconds_ = seconds; }
    void setCounter(std::uint64_t counter) { counter_ = counter; }

    // --- observation ----------------------------------------------------
    // Every write call's bytes as upper-case hex, in order.
    std::vector<std::string> writtenHex() const { return written_; }
    std::size_t writeCount() const { return written_.size(); }
    // Virtual time since construction.
    unsigned nowMs() const { return now_; }
    int overflowMessages() const { return overflowMessages_; }
    int discardCount() const { return discards_; }
    // Status queries (polls) and read calls made so far.
    int pollCount() const { return polls_; }
    int readCount() const { return reads_; }
    // Every call on a port handle (write, status, read, discard, settings).
    int portCallCount() const { return portCalls_; }
    // Bytes in the input queue that have arrived and not been read.
    std::size_t pendingInput() const;
    bool isOpen(PortHandle handle) const { return open_.count(handle) != 0; }
    std::vector<PortHandle> closedHandles() const { return closed_; }
    std::optional<LineSettings> settingsOf(PortHandle handle) const;
    int openAttempts() const { return openAttempts_; }
    // The handle the next successful openPort will give.
    PortHandle nextHandle() const { return nextHandle_; }

    // --- Platform ----------------------------------------------------------
    PortHandle openPort(const std::string& name) override;
    bool getLineSettings(PortHandle port, LineSettings& settings) override;
    bool setLineSettings(PortHandle port, const LineSettings& settings) override;
    void setNonBlockingReads(PortHandle port) override;
    std::size_t write(PortHandle port, const std::uint8_t* data, std::size_t size) override;
    std::optional<std::size_t> waitingBytes(PortHandle port) override;
    std::size_t read(PortHandle port, std::uint8_t* data, std::size_t size) override;
    void discardInput(PortHandle port) override;
    void closePort(PortHandle port) override;
    void sleepMs(unsigned milliseconds) override { now_ += milliseconds; }
    void showOverflowMessage() override { ++overflowMessages_; }
    std::uint64_t highResolutionCounter() override { return counter_; }
    int localSeconds() override { return localSeconds_; }

    // The settings a freshly opened port reports (not the reader's).
    static LineSettings systemDefaults() { return {9600, 7, 2, 2}; }

  private:
    struct Arrival {
        unsigned atMs;
        std::uint8_t byte;
    };
    struct QueuedReply {
        std::string hex;
        unsigned delayMs;
    };
    void addInput(std::string_view hex, unsigned atMs);

    std::set<std::string> ports_;
    std::map<PortHandle, std::string> open_; // handle -> port name
    std::map<PortHandle, LineSettings> settings_;
    std::vector<PortHandle> closed_;
    PortHandle nextHandle_ = 100;

    std::deque<QueuedReply> replies_;
    std::deque<Arrival> input_; // in order of arrival time
    std::vector<std::string> written_;

    bool failGetSettings_ = false;
    bool failSetSettings_ = false;
    bool failWrite_ = false;
    bool failStatus_ = false;
    unsigned now_ = 0;
    int overflowMessages_ = 0;
    int discards_ = 0;
    int polls_ = 0;
    int reads_ = 0;
    int portCalls_ = 0;
    int openAttempts_ = 0;
    int localSeconds_ = 0;
    std::uint64_t counter_ = 0;
};

} // namespace qx::test
