// What the library needs from the operating system. One implementation per
// platform (platform_posix.cpp, platform_win32.cpp); tests use an in-memory one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qx {

using PortHandle = std::int32_t;
inline constexpr PortHandle kInvalidPort = -1;

// The four line fields the library sets; everything else keeps the system's value.
struct LineSettings {
    std::uint32_t baudRate = 0;
    std::uint8_t byteSize = 0;
    std::uint8_t parity = 0;   // 0 = none
    std::uint8_t stopBits = 0; // 0 = one stop bit
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Opens a port by its device name ("COM1"), exclusively. kInvalidPort on failure.
    virtual PortHandle openPort(const std::string& name) = 0;
    virtual bool getLineSettings(PortHandle port, LineSettings& settings) = 0;
    virtual bool setLineSettings(PortHandle port, const LineSettings& settings) = 0;
    // Makes reads return at once with whatever is waiting. Failure is not reported.
    virtual void setNonBlockingReads(PortHandle port) = 0;
    // One write call; the number of bytes written, 0 on failure.
    virtual std::size_t write(PortHandle port, const std::uint8_t* data, std::size_t size) = 0;
    // Bytes waiting in the input queue (also clears the port's error state);
    // nullopt when the status cannot be read.
    virtual std::optional<std::size_t> waitingBytes(PortHandle port) = 0;
    virtual std::size_t read(PortHandle port, std::uint8_t* data, std::size_t size) = 0;
    virtual void discardInput(PortHandle port) = 0;
    virtual void closePort(PortHandle port) = 0;

    virtual void sleepMs(unsigned milliseconds) = 0;
    // The modal "input too long" message.
    virtual void showOverflowMessage() = 0;

    // Seed source for the key scrambler: the high-resolution counter, or the
    // millisecond tick count where there is none.
    virtual std::uint64_t highResolutionCounter() = 0;
    // Seconds of the local time of day, 0..59.
    virtual int localSeconds() = 0;
};

// The platform of the build (defined in the platform's own source file).
Platform& systemPlatform();

} // namespace qx
