// The pty server with a raw client on the slave side, as the library opens it.
#include "pty_server.h"
#include "raw_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace qxsim {
namespace {

using namespace std::chrono_literals;

// Drives PtyServer over a Reader, with RawClient opening the device. Each test builds a Reader,
// wraps it in a server, opens devicePath or a link to it, sends hex frames, and checks the hex
// that comes back and how much waits unread; server.control passes control lines to the reader.
// This first test shows that the server takes no exclusive flock on the device, keeps serving
// after a client closes and another opens, and applies silent 1 to exactly one frame.
TEST(PtyServer, AnswersARawClientAndSurvivesReopening) {
    Reader reader;
    PtyServer server(reader);
    {
        RawClient client(server.devicePath());
        ASSERT_GE(client.fd(), 0);
        ASSERT_EQ(0, ::flock(client.fd(), LOCK_EX | LOCK_NB)) << "the server holds no lock";
        client.send("020226");
        EXPECT_EQ("02000400", client.receive(4));
    }
    RawClient again(server.devicePath());
    ASSERT_GE(again.fd(), 0);
    again.send("0103");
    EXPECT_EQ("0300A1B2C3D4", again.receive(6));
    EXPECT_EQ("ok: silent 1", server.control("silent 1"));
    again.send("020B01");
    EXPECT_EQ("", again.receive(1, 200ms));
    again.send("020B01");
    EXPECT_EQ("0B00", again.receive(2));
}

TEST(PtyServer, WholeReplyWaitsAtTheFirstPoll) {
    Reader reader;
    PtyServer server(reader);
    RawClient client(server.devicePath());
    client.send("020226");
    std::this_thread::sleep_for(55ms); // the library's polling pause
    // All four reply bytes are already waiting after 55ms, so the reply is written in one piece
    // rather than trickled.
    EXPECT_EQ(4, client.waiting());
}

TEST(PtyServer, FloodArrivesWholeAndSplitArrivesInTwoParts) {
    Reader reader;
    PtyServer server(reader);
    RawClient client(server.devicePath());
    server.control("flood 3000");
    client.send("020B01");
    std::this_thread::sleep_for(100ms);
    // The 3000 flood bytes arrive together; receive returns hex at two characters per byte, hence
    // 6000.
    EXPECT_EQ(3000, client.waiting());
    EXPECT_EQ(6000u, client.receive(3000).size());

    server.control("split 300");
    client.send("020226");
    // With split 300 only the two-byte head comes within 150ms, so receive stops at its limit with
    // 0200; the data follows about 300ms later.
    EXPECT_EQ("0200", client.receive(4, 150ms)) << "only the head before the split time";
    EXPECT_EQ("0400", client.receive(2, 2000ms));
}

TEST(PtyServer, ClearDropsRepliesStillWaiting) {
    Reader reader;
    PtyServer server(reader);
    RawClient client(server.devicePath());
    server.control("delay 600000");
    client.send("020B01");
    std::this_thread::sleep_for(100ms); // the frame is in, its reply waits
    // The 600000ms delay keeps the beep reply pending; clear must drop it, not just shorten it.
    EXPECT_EQ("ok: no faults", server.control("clear"));
    client.send("0103");
    EXPECT_EQ("0301", client.receive(2)) << "the next reply does not queue behind the late one";
    // The dropped 0B00 reply never shows up later.
    EXPECT_EQ("", client.receive(1, 200ms));
}

TEST(PtyServer, DropsATruncatedFrameAfterTheGap) {
    Reader reader;
    PtyServer server(reader);
    RawClient client(server.devicePath());
    client.send("0208");
    // Waiting one FrameGap plus 100ms after the incomplete 0208 makes the server discard it, so
    // 020B01 is read as a frame of its own and gets 0B00.
    std::this_thread::sleep_for(Reader::FrameGap + 100ms);
    client.send("020B01");
    EXPECT_EQ("0B00", client.receive(2));
}

TEST(PtyServer, LinkIsMadeAndRemoved) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("qxsim-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "COM1").string();
    {
        Reader reader;
        PtyServer server(reader);
        // linkAs points a symlink at the device; destroying the server removes it, as the check
        // after the block shows.
        server.linkAs(link);
        EXPECT_EQ(server.devicePath(), std::filesystem::read_symlink(link).string());
        RawClient client(link);
        client.send("020B01");
        EXPECT_EQ("0B00", client.receive(2));
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove_all(dir);
}

// What may already lie where the link goes: only a link to a terminal (an
// earlier run's) or to nothing is replaced; anything else stays untouched.
struct LinkSpotCase {
    // Used in the folder name and as the test's printed name.
    const char* name;
    // Prepares what lies at spot before linkAs runs; dir holds the marker file.
    void (*make)(const std::filesystem::path& spot, const std::filesystem::path& dir);
    // Whether linkAs is expected to replace the spot or throw.
    bool replaced;
};

class LinkSpot : public testing::TestWithParam<LinkSpotCase> {};

TEST_P(LinkSpot, OnlyAStaleOrTerminalLinkIsReplaced) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("qxsim-spot-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::create_directories(dir);
    const fs::path spot = dir / "COM1";
    GetParam().make(spot, dir);
    const auto before = fs::symlink_status(spot).type();
    {
        Reader reader;
        PtyServer server(reader);
        if (GetParam().replaced) {
            server.linkAs(spot.string());
            EXPECT_EQ(server.devicePath(), fs::read_symlink(spot).string());
        } else {
            // Refusal comes as std::system_error, and after the server is gone the spot keeps its
            // type.
            EXPECT_THROW(server.linkAs(spot.string()), std::system_error);
        }
    }
    if (GetParam().replaced) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(spot)));
    } else {
        EXPECT_EQ(before, fs::symlink_status(spot).type());
        EXPECT_TRUE(fs::exists(dir / "precious")) << "the file behind is untouched";
    }
    fs::remove_all(dir);
}

// A marker file whose survival shows that nothing behind the spot was removed.
void keepFile(const std::filesystem::path& dir) {
    std::ofstream(dir / "precious") << "data";
}

INSTANTIATE_TEST_SUITE_P(
    Link, LinkSpot,
    testing::Values(LinkSpotCase{"RegularFile",
                                 [](const auto& spot, const auto& dir) {
                                     keepFile(dir);
                                     std::ofstream(spot) << "data";
                                 },
                                 false},
                    LinkSpotCase{"Folder",
                                 [](const auto& spot, const auto& dir) {
                                     keepFile(dir);
                                     std::filesystem::create_directory(spot);
                                 },
                                 false},
                    LinkSpotCase{"LinkToAFile",
                                 [](const auto& spot, const auto& dir) {
                                     keepFile(dir);
                                     std::filesystem::create_symlink(dir / "precious", spot);
                                 },
                                 false},
                    LinkSpotCase{"LinkToNothing",
                                 [](const auto& spot, const auto& dir) {
                                     // Nothing is created at gone, so the link dangles.
                                     std::filesystem::create_symlink(dir / "gone", spot);
                                 },
                                 true},
                    LinkSpotCase{"LinkToATerminal",
                                 [](const auto& spot, const auto&) {
                                     // A link to /dev/ptmx, a terminal device, counts as
                                     // replaceable.
                                     std::filesystem::create_symlink("/dev/ptmx", spot);
                                 },
                                 true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace qxsim
