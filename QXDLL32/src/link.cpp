#include "link.h"

#include "hex_text.h"

#include <algorithm>
#include <array>

namespace qx {
namespace {

std::string deviceName(int portNumber) {
    return "COM" + std::to_string(portNumber);
}

LineSettings readerLineSettings(LineSettings settings) {
    settings.baudRate = 57600;
    settings.byteSize = 8;
    settings.parity = 0;
    settings.stopBits = 0;
    return settings;
}

} // namespace

int Link::initPort(int portNumber, std::int32_t* handleWord) {
    if (handleWord == nullptr)
        return -1;
    const bool hadSession = sessionOpen();
    const PortHandle handle = platform_.openPort(deviceName(portNumber));
    *handleWord = handle;
    if (handle == kInvalidPort) {
        if (!hadSession)
            return -1;
        // The open failed (for instance: the session's own port, held
        // exclusively): the caller gets the session it already has.
        *handleWord = sessionHandle_;
        return 0;
    }
    LineSettings settings;
    if (!platform_.getLineSettings(handle, settings) ||
        !platform_.setLineSettings(handle, readerLineSettings(settings))) {
        platform_.closePort(handle);
        return -1;
    }
    platform_.setNonBlockingReads(handle);

    // A replaced session's handle stays open (it is the caller's), but its
    // lists are given up: the new session starts with fresh, empty ones.
    openHandles_.insert(handle);
    sessionHandle_ = handle;
    commandList_ = {};
    replyList_ = {};
    return 0;
}

int Link::closePort(PortHandle handle) {
    // A handle this library did not open, or has closed, may be any of the
    // host program's descriptors: leave it and the session alone.
    if (!knownHandle(handle))
        return 0;
    platform_.closePort(handle);
    openHandles_.erase(handle);
    commandList_ = {};
    replyList_ = {};
    sessionHandle_ = 0;
    return 0;
}

bool Link::knownHandle(PortHandle handle) const {
    return openHandles_.count(handle) != 0;
}

std::optional<std::string> Link::exchange(PortHandle handle, const std::string& frameLine) {
    if (!sessionOpen() || !knownHandle(handle))
        return std::nullopt;
    commandList_.clear();
    replyList_.clear();
    commandList_.push_back(frameLine);
    transceive(handle);
    if (replyList_.empty())
        return std::nullopt;
    return replyList_.front();
}

void Link::transceive(PortHandle handle) {
    for (const std::string& line : commandList_) {
        const std::vector<std::uint8_t> bytes = hexToBytes(line);
        // A line that spells no bytes is not written at all: the same as a
        // write of nothing, which ends the exchange.
        const std::size_t written =
            bytes.empty() ? 0 : platform_.write(handle, bytes.data(), bytes.size());
        if (written == 0)
            return;
        if (!readReply(handle))
            return;
    }
}

bool Link::readReply(PortHandle handle) {
    std::array<std::uint8_t, kReadBufferSize> buffer{};
    for (int poll = 0; poll < kMaxPolls; ++poll) {
        platform_.sleepMs(kPollIntervalMs);
        // A status that cannot be read counts as nothing waiting this poll.
        const std::size_t waiting = platform_.waitingBytes(handle).value_or(0);
        if (waiting > kReadBufferSize) {
            platform_.discardInput(handle);
            platform_.showOverflowMessage();
            return false;
        }
        if (waiting == 0)
            continue;
        const std::size_t received =
            std::min(platform_.read(handle, buffer.data(), waiting), waiting);
        if (received > 0) {
            replyList_.push_back(bytesToHex(buffer.data(), received));
            return true;
        }
    }
    replyList_.emplace_back();
    return true;
}

bool replySucceeded(const std::optional<std::string>& replyLine) {
    return replyLine && replyLine->size() >= 4 && replyLine->compare(2, 2, "00") == 0;
}

int statusResult(const std::optional<std::string>& replyLine) {
    return replySucceeded(replyLine) ? 0 : 1;
}

} // namespace qx
