// The port layer on Windows: the Win32 communications calls.
// A HANDLE travels as the 32-bit port handle of the exports; on 64-bit
// Windows kernel handles fit in 32 bits and are sign-extended back.
#include "platform.h"

#include <map>

#include <windows.h>

namespace qx {
namespace {

PortHandle toPortHandle(HANDLE handle) {
    // The pointer value is cut to 32 bits. INVALID_HANDLE_VALUE is caught before this conversion,
    // so kInvalidPort never comes from a real open.
    return static_cast<PortHandle>(reinterpret_cast<std::intptr_t>(handle));
}

HANDLE toHandle(PortHandle port) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(port));
}

// "传入数据位数太长" and "数据" in GBK (code page 936).
constexpr const char kOverflowText[] =
    "\xB4\xAB\xC8\xEB\xCA\xFD\xBE\xDD\xCE\xBB\xCA\xFD\xCC\xAB\xB3\xA4";
constexpr const char kOverflowCaption[] = "\xCA\xFD\xBE\xDD";

class Win32Platform final : public Platform {
  public:
    PortHandle openPort(const std::string& name) override {
        // Share mode 0 opens the port exclusively, so a second open of a held port fails. No
        // overlapped flag is set, so ReadFile and WriteFile run synchronously with a null
        // OVERLAPPED.
        HANDLE handle = ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return kInvalidPort;
        return toPortHandle(handle);
    }

    // The whole device control block is kept between get and set, so every
    // field but the four line fields keeps the system's value.
    bool getLineSettings(PortHandle port, LineSettings& settings) override {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!::GetCommState(toHandle(port), &dcb))
            return false;
        // The block is saved per handle for setLineSettings. Without a prior get, the set is
        // refused rather than starting from a zeroed block.
        controlBlocks_[port] = dcb;
        settings.baudRate = dcb.BaudRate;
        settings.byteSize = dcb.ByteSize;
        settings.parity = dcb.Parity;
        settings.stopBits = dcb.StopBits;
        return true;
    }

    bool setLineSettings(PortHandle port, const LineSettings& settings) override {
        auto it = controlBlocks_.find(port);
        if (it == controlBlocks_.end())
            return false;
        DCB dcb = it->second;
        dcb.BaudRate = settings.baudRate;
        dcb.ByteSize = settings.byteSize;
        // LineSettings uses the DCB's own encodings, so the values are copied without translation.
        dcb.Parity = settings.parity;
        dcb.StopBits = settings.stopBits;
        return ::SetCommState(toHandle(port), &dcb) != 0;
    }

    void setNonBlockingReads(PortHandle port) override {
        COMMTIMEOUTS timeouts{};
        // An interval timeout of MAXDWORD with both read totals at zero makes ReadFile return at
        // once with whatever is queued, matching the POSIX VMIN/VTIME setting. Zero write timeouts
        // mean writes have no timeout.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = 0;
        timeouts.ReadTotalTimeoutConstant = 0;
        timeouts.WriteTotalTimeoutMultiplier = 0;
        timeouts.WriteTotalTimeoutConstant = 0;
        ::SetCommTimeouts(toHandle(port), &timeouts);
    }

    std::size_t write(PortHandle port, const std::uint8_t* data, std::size_t size) override {
        DWORD written = 0;
        // One WriteFile call: a failure reports 0 even if part of the data left.
        if (!::WriteFile(toHandle(port), data, static_cast<DWORD>(size), &written, nullptr))
            return 0;
        return written;
    }

    std::optional<std::size_t> waitingBytes(PortHandle port) override {
        DWORD errors = 0;
        COMSTAT status{};
        // ClearCommError returns the queue counts and also clears the error flag. While that flag
        // is set, Windows suspends I/O on the port.
        if (!::ClearCommError(toHandle(port), &errors, &status))
            return std::nullopt;
        return status.cbInQue;
    }

    std::size_t read(PortHandle port, std::uint8_t* data, std::size_t size) override {
        DWORD received = 0;
        if (!::ReadFile(toHandle(port), data, static_cast<DWORD>(size), &received, nullptr))
            return 0;
        return received;
    }

    void discardInput(PortHandle port) override { ::PurgeComm(toHandle(port), PURGE_RXCLEAR); }

    void closePort(PortHandle port) override {
        // The saved block is dropped with the handle, so a later handle with the same value cannot
        // pick up a stale block.
        controlBlocks_.erase(port);
        ::CloseHandle(toHandle(port));
    }

    void sleepMs(unsigned milliseconds) override { ::Sleep(milliseconds); }

    void showOverflowMessage() override {
        ::MessageBoxA(nullptr, kOverflowText, kOverflowCaption, MB_OK);
    }

    std::uint64_t highResolutionCounter() override {
        LARGE_INTEGER counter{};
        if (::QueryPerformanceCounter(&counter))
            return static_cast<std::uint64_t>(counter.QuadPart);
        // The tick count is the fallback when the performance counter cannot be read.
        return ::GetTickCount();
    }

    int localSeconds() override {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        return now.wSecond;
    }

  private:
    std::map<PortHandle, DCB> controlBlocks_;
};

} // namespace

Platform& systemPlatform() {
    static Win32Platform platform;
    return platform;
}

} // namespace qx
