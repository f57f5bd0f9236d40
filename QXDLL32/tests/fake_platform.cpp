/*
 * An in-memory serial port driven by a virtual clock. openPort accepts only names added
 * beforehand, hands out handles 100, 104, 108 and so on, and gives each newly opened port
 * systemDefaults. write records each frame as upper-case hex and turns the next queued reply into
 * bytes arriving at a virtual time; waitingBytes, read and discardInput only see bytes whose time
 * has come, and sleepMs is the only thing that moves the clock. Test data goes through this file's
 * own hex parser, which throws invalid_argument on bad text so a broken test fails where it queues
 * the data.
 */
#include "fake_platform.h"

#include <algorithm>
#include <stdexcept>

namespace qx::test {
namespace {

// The fake's own hex conversion, independent of the library's.
int digitValue(char c) {
    // Both upper- and lower-case digits are accepted.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw std::invalid_argument("not a hex digit in test data");
}

// Spaces are dropped before the length check, so "AA BB" is two bytes and "0B 0" throws as odd.
std::vector<std::uint8_t> parseHex(std::string_view hex) {
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    if (digits.size() % 2 != 0)
        throw std::invalid_argument("odd-length hex in test data");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(digitValue(digits[i]) * 16 + digitValue(digits[i + 1])));
    return bytes;
}

std::string formatHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

} // namespace

void FakePlatform::addPort(const std::string& name) {
    ports_.insert(name);
}

void FakePlatform::queueReplyHex(std::string_view hex, unsigned delayMs) {
    parseHex(hex); // reject bad test data now, not at the write
    // The reply is kept as text and parsed again when a write consumes it.
    replies_.push_back({std::string(hex), delayMs});
}

void FakePlatform::pushInputHex(std::string_view hex) {
    addInput(hex, now_);
}

void FakePlatform::scheduleInputHex(std::string_view hex, unsigned atMs) {
    addInput(hex, atMs);
}

// Only queued replies are dropped; input already scheduled still arrives.
void FakePlatform::setSilent() {
    replies_.clear();
}

// The stable sort keeps input_ ordered by arrival time while bytes with the same time keep the
// order they were added in, so one reply's bytes stay in sequence; read relies on that order.
void FakePlatform::addInput(std::string_view hex, unsigned atMs) {
    for (std::uint8_t byte : parseHex(hex))
        input_.push_back({atMs, byte});
    std::stable_sort(input_.begin(), input_.end(),
                     [](const Arrival& a, const Arrival& b) { return a.atMs < b.atMs; });
}

std::size_t FakePlatform::pendingInput() const {
    return static_cast<std::size_t>(std::count_if(
        input_.begin(), input_.end(), [this](const Arrival& a) { return a.atMs <= now_; }));
}

std::optional<LineSettings> FakePlatform::settingsOf(PortHandle handle) const {
    auto it = settings_.find(handle);
    if (it == settings_.end())
        return std::nullopt;
    return it->second;
}

// Every attempt is counted, including ones refused because the name is unknown or already open.
PortHandle FakePlatform::openPort(const std::string& name) {
    ++openAttempts_;
    if (ports_.count(name) == 0)
        return kInvalidPort;
    for (const auto& [handle, openName] : open_)
        if (openName == name)
            return kInvalidPort; // held exclusively
    PortHandle handle = nextHandle_;
    nextHandle_ += 4;
    open_[handle] = name;
    // A reopened port starts again from the defaults, not from its last settings.
    settings_[handle] = systemDefaults();
    return handle;
}

bool FakePlatform::getLineSettings(PortHandle port, LineSettings& settings) {
    ++portCalls_;
    // Calls are counted before the failure flag is checked, so failed calls show in portCallCount
    // too.
    if (failGetSettings_ || !isOpen(port))
        return false;
    settings = settings_[port];
    return true;
}

bool FakePlatform::setLineSettings(PortHandle port, const LineSettings& settings) {
    ++portCalls_;
    if (failSetSettings_ || !isOpen(port))
        return false;
    settings_[port] = settings;
    return true;
}

void FakePlatform::setNonBlockingReads(PortHandle) {
    ++portCalls_;
}

std::size_t FakePlatform::write(PortHandle port, const std::uint8_t* data, std::size_t size) {
    ++portCalls_;
    // A failed or empty write records nothing and leaves the queued reply for the next write.
    if (failWrite_ || !isOpen(port) || size == 0)
        return 0;
    written_.push_back(formatHex(data, size));
    if (!replies_.empty()) {
        QueuedReply reply = replies_.front();
        replies_.pop_front();
        // The delay counts from the write's own virtual time: a reply queued with delay 56 written
        // at time 0 arrives at 56.
        addInput(reply.hex, now_ + reply.delayMs);
    }
    return size;
}

std::optional<std::size_t> FakePlatform::waitingBytes(PortHandle) {
    ++portCalls_;
    ++polls_;
    if (failStatus_)
        return std::nullopt;
    return pendingInput();
}

std::size_t FakePlatform::read(PortHandle, std::uint8_t* data, std::size_t size) {
    ++portCalls_;
    ++reads_;
    std::size_t count = 0;
    // Stops at the first byte still in the future; because input_ is sorted, every byte after it
    // is in the future too.
    while (count < size && !input_.empty() && input_.front().atMs <= now_) {
        data[count++] = input_.front().byte;
        input_.pop_front();
    }
    return count;
}

void FakePlatform::discardInput(PortHandle) {
    ++portCalls_;
    ++discards_;
    // Only bytes that have arrived are dropped; scheduled ones still arrive later.
    std::erase_if(input_, [this](const Arrival& a) { return a.atMs <= now_; });
}

void FakePlatform::closePort(PortHandle port) {
    // Closing is not counted as a port call, and the handle is recorded whether or not it was
    // open.
    closed_.push_back(port);
    open_.erase(port);
}

} // namespace qx::test
