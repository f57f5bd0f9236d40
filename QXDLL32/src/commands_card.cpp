#include "arguments.h"
#include "commands.h"

#include <cstring>
#include <string>

namespace qx {

namespace {

// Characters 5 and 6 of a reply line: the card type byte.
int cardTypeResult(const std::string& reply) {
    const std::string type = reply.substr(4, 2);
    if (type == "04") {
        return 4;
    }
    if (type == "02") {
        return 2;
    }
    if (type == "16") {
        return 16;
    }
    return 1;
}

// The serial number: the data of a reply of up to six bytes, else its first
// four data bytes, so the caller's 9 bytes always hold it.
std::string serialText(const std::string& reply) {
    return reply.substr(4, 8);
}

} // namespace

int request(Link& link, PortHandle handle) {
    const auto reply = link.exchange(handle, "020226");
    return replySucceeded(reply) ? cardTypeResult(*reply) : kFailed;
}

int autoRequest(Link& link, PortHandle handle, int mode) {
    if (mode != 0 && mode != 1) {
        link.clearLists();
        return kRefused;
    }
    return statusResult(link.exchange(handle, mode == 0 ? "011F" : "0120"));
}

int getSnr(Link& link, PortHandle handle, char* serial) {
    if (serial == nullptr) {
        return kRefused;
    }
    const auto reply = link.exchange(handle, "0103");
    if (!replySucceeded(reply)) {
        return kFailed;
    }
    const std::string text = serialText(*reply);
    std::memcpy(serial, text.c_str(), text.size() + 1);
    return 0;
}

int selectSnr(Link& link, PortHandle handle) {
    return statusResult(link.exchange(handle, "0104"));
}

int halt(Link& link, PortHandle handle) {
    return statusResult(link.exchange(handle, "0101"));
}

} // namespace qx
