/*
 * Stands in for the reader on the master side of a pseudo-terminal whose slave is reached through
 * a COM1 symlink in a temporary folder named by QX_COM_DIR. The constructor builds all of this and
 * then starts a thread that polls the master and hands each read to handleInput. handleInput
 * collects bytes, cuts whole frames by their leading count byte, records them and writes back
 * whatever the responder returns. The responder, the pending bytes and the frame list are shared
 * with the test thread under one mutex. The destructor stops and joins the thread before restoring
 * QX_COM_DIR and removing the folder and descriptors.
 */
#include "pty_peer.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace qx::test {

PtyPeer::PtyPeer() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slavePath = ::ptsname(master_);
    slaveKeeper_ = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);

    // mkdtemp fills in the X's in place, so pattern holds the created folder's path afterwards.
    char pattern[] = "/tmp/qx-com-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("no temporary folder");
    comDir_ = pattern;
    std::filesystem::create_symlink(slavePath, comDir_ + "/COM1");

    // The previous value is kept so the destructor can put it back rather than unset it.
    if (const char* old = std::getenv("QX_COM_DIR")) {
        hadComDir_ = true;
        oldComDir_ = old;
    }
    ::setenv("QX_COM_DIR", comDir_.c_str(), 1);
    // Started last, once every member that run() and handleInput() use is set up.
    thread_ = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer() {
    // run() notices the flag within one 10 ms poll; joining before the closes below keeps the
    // thread from reading a closed master.
    stop_ = true;
    thread_.join();
    if (hadComDir_)
        ::setenv("QX_COM_DIR", oldComDir_.c_str(), 1);
    else
        ::unsetenv("QX_COM_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(comDir_, ignored);
    ::close(slaveKeeper_);
    ::close(master_);
}

void PtyPeer::setResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

std::vector<Bytes> PtyPeer::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

void PtyPeer::run() {
    std::uint8_t buffer[4096];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The short timeout bounds how long stop_ goes unseen; timeouts, poll errors and events
        // other than input just loop.
        if (::poll(&p, 1, 10) <= 0 || (p.revents & POLLIN) == 0)
            continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            handleInput(buffer, static_cast<std::size_t>(n));
    }
}

void PtyPeer::handleInput(const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), data, data + size);
    // A frame is whole once the count byte and that many bytes have arrived. Example: pending 02
    // 0B 01 03 yields frame 02 0B 01 and leaves 03 waiting for three more bytes; a count byte of
    // 00 gives a one-byte frame.
    while (!pending_.empty() && pending_.size() >= 1u + pending_[0]) {
        Bytes frame(pending_.begin(), pending_.begin() + 1 + pending_[0]);
        pending_.erase(pending_.begin(), pending_.begin() + 1 + pending_[0]);
        frames_.push_back(frame);
        // Without a responder, frames are still recorded and nothing is answered.
        if (!responder_)
            continue;
        // Called with mutex_ held, so setResponder cannot swap the responder mid-call; a responder
        // that called setResponder or frames() would deadlock on the non-recursive mutex.
        if (std::optional<Bytes> reply = responder_(frame)) {
            // The whole answer in one write, so it waits complete at one poll.
            if (::write(master_, reply->data(), reply->size()) < 0)
                break;
        }
    }
}

} // namespace qx::test
