// The port layer on POSIX systems: termios serial devices.
//
// COMn is looked up as $QX_COM_DIR/COMn when QX_COM_DIR names a folder (a
// folder of links to tty devices, standing in for the Windows device
// namespace), else as /dev/ttyS<n-1>. A port is held exclusively by an
// flock on the open descriptor, like share mode 0 on Windows.
#include "platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qx {
namespace {

// The variable must name an existing directory. When it is unset, empty or names anything else,
// ports fall back to the /dev/ttyS names.
std::optional<std::string> comDirectory() {
    const char* dir = std::getenv("QX_COM_DIR");
    struct stat info {};
    if (dir == nullptr || *dir == '\0' || ::stat(dir, &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return std::string(dir);
}

// The device path of a port name "COM<n>"; nullopt when it names no port.
std::optional<std::string> devicePath(const std::string& name) {
    // rfind from position 0 is a prefix test: only names that begin with "COM" are accepted.
    if (name.rfind("COM", 0) != 0)
        return std::nullopt;
    // With a port folder, the name is used as it stands, and the digit checks below are not
    // applied.
    if (std::optional<std::string> dir = comDirectory())
        return *dir + "/" + name;
    const std::string digits = name.substr(3);
    // The limit of six digits keeps stoi within int range, so it cannot throw for this input.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
        digits.size() > 6)
        return std::nullopt;
    const int number = std::stoi(digits);
    if (number <= 0)
        return std::nullopt;
    // Port numbers start at 1 and tty numbers at 0: COM1 gives /dev/ttyS0, and COM0 is refused
    // above.
    return "/dev/ttyS" + std::to_string(number - 1);
}

// Only these five rates are mapped. Any other rate gives B0, which setLineSettings treats as a
// refusal.
speed_t speedCode(std::uint32_t baudRate) {
    switch (baudRate) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

// A speed outside the five rates reads as 0. Link replaces the rate before setting it, so an
// unusual current speed does not stop initPort.
std::uint32_t baudRateOf(speed_t code) {
    switch (code) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

// Any size other than 5, 6 or 7, including 0, gives eight data bits.
tcflag_t sizeFlag(std::uint8_t byteSize) {
    switch (byteSize) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

std::uint8_t byteSizeOf(tcflag_t flags) {
    switch (flags & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

// Descriptor 0 would read as "no session": move the port off it.
int avoidDescriptorZero(int fd) {
    if (fd != 0)
        return fd;
    // F_DUPFD_CLOEXEC with a minimum of 1 copies the port to the lowest free descriptor from 1 up,
    // and descriptor 0 is then released. If the copy fails, -1 is returned and the caller reports
    // an invalid port.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    return moved;
}

class PosixPlatform final : public Platform {
  public:
    PortHandle openPort(const std::string& name) override {
        const std::optional<std::string> path = devicePath(name);
        if (!path)
            return kInvalidPort;
        // O_NONBLOCK only so the open cannot wait for a modem carrier; writes
        // then block again, reads return at once through VMIN/VTIME.
        int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return kInvalidPort;
        fd = avoidDescriptorZero(fd);
        if (fd < 0)
            return kInvalidPort;
        // A non-blocking exclusive flock makes a second open of a held port fail at once rather
        // than wait. Link's initPort then keeps the session it already has.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return kInvalidPort;
        }
        return fd;
    }

    bool getLineSettings(PortHandle port, LineSettings& settings) override {
        termios tio{};
        if (::tcgetattr(port, &tio) != 0)
            return false;
        settings.baudRate = baudRateOf(::cfgetospeed(&tio));
        settings.byteSize = byteSizeOf(tio.c_cflag);
        // Parity is encoded as on Windows: 0 is none, 1 is odd and 2 is even. Likewise stopBits 2
        // means two stop bits and 0 means one.
        settings.parity = (tio.c_cflag & PARENB) == 0 ? 0 : (tio.c_cflag & PARODD) ? 1 : 2;
        settings.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 0;
        return true;
    }

    // Raw mode: no echo, no CR/LF translation, no XON/XOFF, no signals, so
    // every byte passes unchanged.
    bool setLineSettings(PortHandle port, const LineSettings& settings) override {
        termios tio{};
        const speed_t speed = speedCode(settings.baudRate);
        if (speed == B0 || ::tcgetattr(port, &tio) != 0)
            return false;
        ::cfmakeraw(&tio);
        // cfmakeraw leaves these flags alone. CLOCAL makes the port ignore the modem control
        // lines, and CREAD turns the receiver on.
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag = (tio.c_cflag & ~CSIZE) | sizeFlag(settings.byteSize);
        // The parity and stop-bit flags are cleared first, so values left by an earlier setting
        // cannot mix with the requested ones.
        tio.c_cflag &= ~(PARENB | PARODD | CSTOPB);
        if (settings.parity == 1)
            tio.c_cflag |= PARENB | PARODD;
        else if (settings.parity == 2)
            tio.c_cflag |= PARENB;
        if (settings.stopBits == 2)
            tio.c_cflag |= CSTOPB;
        if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
            return false;
        return ::tcsetattr(port, TCSANOW, &tio) == 0;
    }

    void setNonBlockingReads(PortHandle port) override {
        termios tio{};
        if (::tcgetattr(port, &tio) != 0)
            return;
        // With both at zero, read returns at once with whatever bytes are queued, or 0 when none
        // are. readReply relies on this while polling.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(port, TCSANOW, &tio);
    }

    std::size_t write(PortHandle port, const std::uint8_t* data, std::size_t size) override {
        std::size_t done = 0;
        // The loop retries after EINTR and after partial writes. It stops on an error or a zero
        // result and returns the count already written, which is 0 only when nothing went out.
        while (done < size) {
            const ssize_t n = ::write(port, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    std::optional<std::size_t> waitingBytes(PortHandle port) override {
        int count = 0;
        // FIONREAD reports the bytes received but not yet read. A negative count is treated like
        // an unreadable status.
        if (::ioctl(port, FIONREAD, &count) != 0 || count < 0)
            return std::nullopt;
        return static_cast<std::size_t>(count);
    }

    std::size_t read(PortHandle port, std::uint8_t* data, std::size_t size) override {
        ssize_t n = 0;
        do {
            // A read interrupted by a signal is retried. An error or end of file comes back as 0
            // bytes.
            n = ::read(port, data, size);
        } while (n < 0 && errno == EINTR);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // TCIFLUSH drops bytes received but not yet read, so an overflowing reply does not leak into
    // the next exchange.
    void discardInput(PortHandle port) override { ::tcflush(port, TCIFLUSH); }

    void closePort(PortHandle port) override { ::close(port); }

    void sleepMs(unsigned milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    void showOverflowMessage() override {
        std::fputs("数据: 传入数据位数太长\n", stderr);
        std::fflush(stderr);
    }

    std::uint64_t highResolutionCounter() override {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // Nanoseconds of the monotonic clock, used only to seed the scrambler's engine.
        return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
               static_cast<std::uint64_t>(now.tv_nsec);
    }

    int localSeconds() override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        // tm_sec can reach 60 on a leap second. It is capped so callers get the 0..59 range that
        // Platform promises.
        return local.tm_sec > 59 ? 59 : local.tm_sec;
    }
};

} // namespace

Platform& systemPlatform() {
    // A function-local static is built once, on the first call, and that single object is shared
    // by every later call.
    static PosixPlatform platform;
    return platform;
}

} // namespace qx
