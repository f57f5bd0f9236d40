// qx7100-sim: a QX7100 reader with a MIFARE Classic card, on a pseudo-terminal.
//
// Prints the device path as its first line of standard output, then answers
// control lines from standard input (one response per line; EOF on standard
// input is fine, the reader keeps running). Ends on SIGINT, SIGTERM or SIGHUP:
// removes its link and, with --save, writes the card back to its image.
#include "options.h"
#include "pty_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace qxsim;

constexpr int ExitUsage = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "qx7100-sim: %s\n%s", message.c_str(), UsageText);
    return ExitUsage;
}

// Reads at most `limit` bytes: enough to tell an image of the wrong size, and
// no endless read from a device such as /dev/zero. A folder cannot be read.
std::optional<Bytes> readFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    Bytes bytes(limit);
    std::size_t done = 0;
    ssize_t n = 0;
    while (done < limit && (n = ::read(fd, bytes.data() + done, limit - done)) > 0) {
        done += static_cast<std::size_t>(n);
    }
    const int readError = errno;
    ::close(fd);
    if (n < 0) {
        errno = readError;
        return std::nullopt;
    }
    bytes.resize(done);
    return bytes;
}

// Replaces the image as a whole (a crash leaves the old one), keeping its
// permissions: an image holds the card's keys. A link is followed, not replaced.
// An image deleted while the simulator ran is written anew, readable by its
// owner only, so the card's writes are not lost.
bool writeFileAtomically(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    const std::string target = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) {
        errno = ec.value();
        return false;
    }
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0600;
    // A fresh name beside the image: an existing file is never overwritten.
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        errno = e;
        return false;
    }
    return true;
}

void serveControlLines(PtyServer& server) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const std::string response = server.control(line);
        std::fprintf(stdout, "%s\n", response.c_str());
        std::fflush(stdout);
    }
}

// False only when the card could not be written.
bool saveImage(const Reader& reader, const std::string& path, int loadedGeneration) {
    const auto card = reader.card();
    if (!card || reader.cardGeneration() != loadedGeneration) {
        std::fprintf(stderr, "qx7100-sim: the card from %s was replaced; image not saved\n",
                     path.c_str());
        return true;
    }
    if (!writeFileAtomically(path, card->image())) {
        std::fprintf(stderr, "qx7100-sim: cannot write %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::fprintf(stderr, "qx7100-sim: card saved to %s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        return usageError(parsed.error);
    }
    const Options& o = *parsed.options;
    if (o.help) {
        std::fputs(UsageText, stdout);
        return 0;
    }

    std::optional<Card> imageCard;
    if (!o.image.empty()) {
        // One byte more than the largest image shows that a file is too long.
        const auto bytes = readFile(o.image, 4097);
        if (!bytes) {
            std::fprintf(stderr, "qx7100-sim: cannot read card image %s: %s\n", o.image.c_str(),
                         std::strerror(errno));
            return ExitUsage;
        }
        std::string error =
            "a card image must have 1024 bytes (S50) or 4096 bytes (S70); this one is longer";
        if (bytes->size() <= 4096) {
            imageCard = Card::fromImage(*bytes, &error);
        }
        if (!imageCard) {
            std::fprintf(stderr, "qx7100-sim: card image %s: %s\n", o.image.c_str(), error.c_str());
            return ExitUsage;
        }
    }

    // Signals are taken by sigwait below, never by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Reader reader = imageCard ? Reader(*imageCard, o.setup) : Reader(o.setup, !o.noCard);
    if (o.trace) {
        reader.setTrace(
            [](const std::string& line) { std::fprintf(stderr, "sim: %s\n", line.c_str()); });
    }
    const int loadedGeneration = reader.cardGeneration();

    std::optional<PtyServer> server;
    try {
        server.emplace(reader);
        if (!o.link.empty()) {
            server->linkAs(o.link);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx7100-sim: %s\n", e.what());
        return 1;
    }
    std::fprintf(stdout, "%s\n", server->devicePath().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "qx7100-sim: reader on %s%s%s; control lines on standard input (help)\n",
                 server->devicePath().c_str(), o.link.empty() ? "" : ", linked as ",
                 o.link.c_str());

    std::thread(serveControlLines, std::ref(*server)).detach();

    int received = 0;
    sigwait(&signals, &received);
    server->stop();
    const bool saved = !o.save || saveImage(reader, o.image, loadedGeneration);
    server->unlink();
    std::fflush(stdout);
    std::fflush(stderr);
    // The control thread may sit in a read of standard input: end without
    // running static destructors under it.
    _exit(saved ? 0 : 1);
}
