/*
 * Runs a Reader behind a pseudo-terminal: the constructor opens both sides, puts the slave in raw
 * mode and starts run() on a thread. run() polls the master and a wake pipe, feeds what it reads
 * to Reader::receive, and queues the replies by due time, writing each once due. Other threads
 * reach the loop only through the wake pipe and the reader's own lock. The destructor stops the
 * thread before it closes the descriptors the thread polls.
 */
#include "pty_server.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace qxsim {

namespace {

// Reads errno at the throw, so callers that close descriptors first save and restore errno around
// the closes.
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

struct Scheduled {
    Reader::Clock::time_point due;
    Bytes bytes;
    int clears;
};

// Drops the replies made before the last "clear".
void dropCleared(std::deque<Scheduled>& queue, int clears) {
    // A snapshot that differs from the current count was made before a clear; entries tagged 2 go
    // once clears reads 3.
    std::erase_if(queue, [clears](const Scheduled& s) { return s.clears != clears; });
}

constexpr std::size_t MaxQueuedBytes = 1 << 20;

std::size_t queuedBytes(const std::deque<Scheduled>& queue) {
    std::size_t n = 0;
    for (const auto& s : queue) {
        n += s.bytes.size();
    }
    return n;
}

} // namespace

PtyServer::PtyServer(Reader& reader) : reader_(reader) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) {
        fail("posix_openpt");
    }
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        const int e = errno;
        closeFd(master_);
        errno = e;
        fail("pseudo-terminal set-up");
    }
    path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0) {
        const int e = errno;
        closeFd(slave_);
        closeFd(master_);
        errno = e;
        fail("open " + path_);
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&t, B57600);
    ::cfsetospeed(&t, B57600);
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        const int e = errno;
        closeFd(slave_);
        closeFd(master_);
        errno = e;
        fail("pipe");
    }
    // Both ends are non-blocking: wake() never stalls when the pipe is full, and run() drains it
    // until read fails.
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    thread_ = std::thread([this] { run(); });
}

PtyServer::~PtyServer() {
    stop();
    unlink();
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    closeFd(slave_);
    closeFd(master_);
}

void PtyServer::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        wake();
        thread_.join();
    }
}

void PtyServer::wake() {
    const char c = 'x';
    // A failed write because the pipe is full loses nothing: a byte already pending wakes poll
    // just the same.
    [[maybe_unused]] auto n = ::write(wakeWrite_, &c, 1);
}

std::string PtyServer::control(const std::string& line) {
    std::string response = reader_.control(line);
    wake(); // a "clear" drops replies that wait, however late they are due
    return response;
}

void PtyServer::linkAs(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            errno = EEXIST;
            fail(path + " exists and is not a symbolic link");
        }
        // A link left by an earlier run points to a terminal that may be
        // gone; a link to a file or folder is somebody else's.
        struct stat target {};
        // stat follows the link: a dangling link fails here and is replaced, while one to anything
        // but a character device is refused.
        if (::stat(path.c_str(), &target) == 0 && !S_ISCHR(target.st_mode)) {
            errno = EEXIST;
            fail(path + " is a link to something other than a terminal");
        }
        if (::unlink(path.c_str()) != 0) {
            fail("remove old link " + path);
        }
    }
    if (::symlink(path_.c_str(), path.c_str()) != 0) {
        fail("symlink " + path);
    }
    unlink();
    link_ = path;
}

void PtyServer::unlink() {
    if (link_.empty()) {
        return;
    }
    char target[256];
    // readlink adds no terminator, hence the length-based string; the link is removed only while
    // it still names this device, not once it points elsewhere.
    const auto n = ::readlink(link_.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == path_) {
        ::unlink(link_.c_str());
    }
    link_.clear();
}

void PtyServer::run() {
    using namespace std::chrono;
    std::deque<Scheduled> queue;
    bool blocked = false; // the last write found the line full
    while (!stopping_) {
        auto now = Reader::Clock::now();
        auto wakeAt = reader_.partialDeadline();
        // While blocked, the queue waits for POLLOUT rather than its due time, so only the
        // partial-frame deadline sets the timeout.
        if (!queue.empty() && !blocked) {
            wakeAt = wakeAt ? std::min(*wakeAt, queue.front().due) : queue.front().due;
        }
        int timeout = -1;
        if (wakeAt) {
            // Adding 999 microseconds rounds up to whole milliseconds, so poll never wakes before
            // the deadline and spins: 2.3 ms left gives 3299 us, cast down to 3 ms.
            timeout = static_cast<int>(
                std::max<long long>(0, duration_cast<milliseconds>(*wakeAt - now + 999us).count()));
        }
        pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0},
                         {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
            break;
        }
        if (stopping_) {
            break;
        }
        // A control line may have made a clear and woken the loop; replies made before it go now.
        dropCleared(queue, reader_.clears());
        now = Reader::Clock::now();
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint8_t buf[4096];
            const auto n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                for (auto& out :
                     reader_.receive(std::span(buf, static_cast<std::size_t>(n)), now)) {
                    // This reply may carry a newer count than the one just read, so older entries
                    // go too.
                    dropCleared(queue, out.clears);
                    if (queuedBytes(queue) > MaxQueuedBytes) {
                        continue; // a client that sends but never reads: keep memory bounded
                    }
                    auto due = now + out.delay;
                    if (!queue.empty()) {
                        // A split tail due at now+50 ms keeps a later frame's reply, due at now,
                        // behind it.
                        due = std::max(due, queue.back().due); // replies keep their order
                    }
                    queue.push_back({due, std::move(out.bytes), out.clears});
                }
            }
        } else if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            // Nobody holds the slave side (cannot happen while we hold it);
            // do not spin.
            ::usleep(10000);
        }
        // Runs after the read, so bytes just received reset the idle time before it is checked.
        reader_.expire(now);
        if ((fds[0].revents & POLLOUT) != 0) {
            blocked = false;
        }
        while (!blocked && !queue.empty() && queue.front().due <= Reader::Clock::now()) {
            Bytes& bytes = queue.front().bytes;
            const auto n = ::write(master_, bytes.data(), bytes.size());
            if (n == static_cast<ssize_t>(bytes.size())) {
                queue.pop_front();
            } else if (n > 0) {
                // Drops the sent part and waits for POLLOUT before writing the rest.
                bytes.erase(bytes.begin(), bytes.begin() + n);
                blocked = true;
            } else if (errno == EAGAIN || errno == EINTR) {
                blocked = true;
            } else {
                queue.pop_front(); // the line is gone; nothing to deliver to
            }
        }
        if ((fds[1].revents & POLLIN) != 0) {
            char drain[16];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
    }
}

} // namespace qxsim
