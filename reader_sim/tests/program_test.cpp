// The qx7100-sim program: options, card images, link, signals.
#include "card.h"
#include "hex.h"
#include "process.h"
#include "raw_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qxsim {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the real program in a folder per test and checks its exit codes, its messages and the files
// it leaves. Each test starts the program through start, reads the device path from the first
// output line or the error text, ends it with a signal and waits for its code: 2 for refused
// options or images, 0 for a clean end, 1 when saving fails. The folder name holds the process id
// and the test name, so tests do not share files.
class Program : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qxsim-program-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 1000-byte image is refused: the message names both the expected 1024 and the actual 1000, the
// exit code is 2, and no link is made for a default card in its place.
TEST_F(Program, ImageOfTheWrongSizeIsRefusedWithStatus2) {
    writeBytes(path("short.bin"), Bytes(1000));
    const Running r = start({"--image", path("short.bin"), "--link", path("COM1")});
    const std::string err = readSome(r.err, 3s, false);
    EXPECT_EQ(2, waitExit(r.pid));
    EXPECT_NE(std::string::npos, err.find("1024")) << err;
    EXPECT_NE(std::string::npos, err.find("1000")) << err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("COM1")))) << "no default card instead";
}

TEST_F(Program, BadOptionsAndMissingImageGiveStatus2) {
    // Each set must fail before serving: card s80, uid 1234, a non-hex key, --save on its own, an
    // unknown option, a missing image even with --card, an empty link, and a folder or a device
    // given as the image.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--card", "s80"},
                                               {"--uid", "1234"},
                                               {"--key-a", "XYZ"},
                                               {"--save"},
                                               {"--bogus"},
                                               {"--image", path("missing.bin")},
                                               {"--image", path("missing.bin"), "--card", "s70"},
                                               {"--link", ""},
                                               {"--image", dir_.string()},
                                               {"--image", "/dev/zero"}}) {
        const Running r = start(args);
        const std::string err = readSome(r.err, 3s, false);
        EXPECT_EQ(2, waitExit(r.pid)) << testing::PrintToString(args);
        EXPECT_TRUE(err.starts_with("qx7100-sim: ")) << err;
    }
}

TEST_F(Program, ImageIsServedAndSavedBackOnSigterm) {
    Card card(CardSetup{CardType::S50, {0x11, 0x22, 0x33, 0x44}});
    writeBytes(path("card.bin"), card.image());
    // Owner-only permissions are set here so that the check after saving shows they are kept.
    fs::permissions(path("card.bin"), fs::perms::owner_read | fs::perms::owner_write);
    // A file already present under the .saving name must come through untouched.
    writeBytes(path("card.bin.saving"), Bytes{0x42}); // not the program's to touch
    const Running r = start({"--image", path("card.bin"), "--save", "--link", path("COM1")});
    const std::string device = readSome(r.out, 5s, true);
    ASSERT_TRUE(device.starts_with("/dev/")) << device;
    ASSERT_EQ(device, fs::read_symlink(path("COM1")).string());

    {
        RawClient client(path("COM1"));
        ASSERT_GE(client.fd(), 0);
        // Each frame is sent raw and its reply read back; reply.size() / 2 turns the hex length
        // into a byte count, so 02000400 waits for 4 bytes.
        for (const auto& [frame, reply] : std::vector<std::pair<std::string, std::string>>{
                 {"020226", "02000400"},
                 {"0103", "030011223344"},
                 {"0104", "040008"},
                 {"09066002C3A95E1D7B24", "0600"},
                 {"120909000102030405060708090A0B0C0D0E0F", "0900"}}) {
            client.send(frame);
            EXPECT_EQ(reply, client.receive(reply.size() / 2)) << frame;
        }
    }

    ::kill(r.pid, SIGTERM);
    EXPECT_EQ(0, waitExit(r.pid));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("COM1"))));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(path("card.bin")).permissions())
        << "an image holds keys: saving keeps it private";
    // The sixteen bytes of the last frame are found at offset 9 * 16 = 144 of the saved 1024-byte
    // image.
    const Bytes saved = readBytes(path("card.bin"));
    ASSERT_EQ(1024u, saved.size());
    EXPECT_EQ("000102030405060708090A0B0C0D0E0F", toHex(std::span(saved.data() + 9 * 16, 16)));
    EXPECT_EQ(Bytes{0x42}, readBytes(path("card.bin.saving")));
    // Only card.bin and card.bin.saving remain: the link is gone and no other file was added.
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()))
        << "no temporary file is left behind";
}

// A fresh program runs for each signal; SIGINT, SIGTERM and SIGHUP each end it with code 0 and
// remove its link.
TEST_F(Program, EachEndingSignalRemovesTheLinkAndExits0) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const Running r = start({"--link", path("COM1")});
        ASSERT_TRUE(readSome(r.out, 5s, true).starts_with("/dev/")) << signal;
        ASSERT_TRUE(fs::is_symlink(path("COM1"))) << signal;
        ::kill(r.pid, signal);
        EXPECT_EQ(0, waitExit(r.pid)) << signal;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path("COM1")))) << signal;
    }
}

TEST_F(Program, ImageDeletedWhileRunningIsWrittenAnewAndAFailedSaveExits1) {
    Card card(CardSetup{CardType::S50, {0x11, 0x22, 0x33, 0x44}});
    fs::create_directories(dir_ / "sub");
    writeBytes(path("card.bin"), card.image());
    writeBytes(path("sub/card.bin"), card.image());
    // Two programs run without a link: one has its image file deleted and the other has its whole
    // folder removed while running.
    const Running deleted = start({"--image", path("card.bin"), "--save"});
    const Running unwritable = start({"--image", path("sub/card.bin"), "--save"});
    ASSERT_TRUE(readSome(deleted.out, 5s, true).starts_with("/dev/"));
    ASSERT_TRUE(readSome(unwritable.out, 5s, true).starts_with("/dev/"));
    fs::remove(path("card.bin"));
    fs::remove_all(dir_ / "sub");

    ::kill(deleted.pid, SIGTERM);
    EXPECT_EQ(0, waitExit(deleted.pid));
    // Saving writes the image anew, with the same bytes and owner-only permissions.
    EXPECT_EQ(card.image(), readBytes(path("card.bin"))) << "the card is not lost";
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(path("card.bin")).permissions());

    ::kill(unwritable.pid, SIGTERM);
    // The folder is gone, so the save fails; the error text is read until the program closes its
    // output, then the exit code must be 1.
    const std::string err = readSome(unwritable.err, 3s, false);
    EXPECT_EQ(1, waitExit(unwritable.pid)) << "a save that failed is no success";
    EXPECT_NE(std::string::npos, err.find("cannot write")) << err;
}

} // namespace
} // namespace qxsim
