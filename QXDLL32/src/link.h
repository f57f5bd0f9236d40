// The port session and the frame exchange: the process-global state of the
// library (SessionHandle, CommandList, ReplyList) and the one procedure that
// every command follows.
#pragma once

#include "platform.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qx {

inline constexpr unsigned kPollIntervalMs = 55;
inline constexpr int kMaxPolls = 6;
inline constexpr std::size_t kReadBufferSize = 2048;

class Link {
  public:
    explicit Link(Platform& platform) : platform_(platform) {}

    // InitPort / ClosePort, with the session-state table of the port session.
    int initPort(int portNumber, std::int32_t* handleWord);
    int closePort(PortHandle handle);

    // The common procedure: clear both lists, append the one frame line, run
    // Transceive and give back the first reply line. nullopt when no reply
    // line exists (nothing written, overflow), when no session is open or the
    // handle is not one this library opened; in the last two cases no I/O is done.
    std::optional<std::string> exchange(PortHandle handle, const std::string& frameLine);

    // Empties both lists without any I/O: a command that refuses its argument
    // after the point where the lists are emptied.
    void clearLists() {
        commandList_.clear();
        replyList_.clear();
    }

    // Transceive and ReadReply over CommandList / ReplyList.
    void transceive(PortHandle handle);
    bool readReply(PortHandle handle);

    bool sessionOpen() const { return sessionHandle_ != 0; }
    PortHandle sessionHandle() const { return sessionHandle_; }
    const std::vector<std::string>& commandList() const { return commandList_; }
    const std::vector<std::string>& replyList() const { return replyList_; }
    Platform& platform() { return platform_; }

  private:
    bool knownHandle(PortHandle handle) const;

    Platform& platform_;
    PortHandle sessionHandle_ = 0;
    std::vector<std::string> commandList_;
    std::vector<std::string> replyList_;
    std::set<PortHandle> openHandles_; // opened by this library and not yet closed
};

// Status of a reply line: characters 3 and 4 are "00".
bool replySucceeded(const std::optional<std::string>& replyLine);
// 0 when the reply succeeded, else 1: the result of most commands.
int statusResult(const std::optional<std::string>& replyLine);

// The library's one session object, on the build's platform.
Link& globalLink();

} // namespace qx
