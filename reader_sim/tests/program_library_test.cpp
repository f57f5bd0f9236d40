// The real library against the qx7100-sim program: the library finds the
// simulator as COM1 through QX_COM_DIR, and the program's own control lines
// show what the library did.
#include "process.h"
#include "qxdll32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

namespace qxsim {
namespace {

namespace fs = std::filesystem;

// Runs the built library against a live simulator. SetUp points QX_COM_DIR at a temporary folder,
// starts the program with its link named COM1 there and an input pipe, and keeps the device path
// from its first output line. control writes one line to the program's standard input and returns
// its one-line answer. TearDown sends SIGTERM and expects exit 0 with the link gone.
class LibraryAndProgram : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qxsim-lib-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ::setenv("QX_COM_DIR", dir_.c_str(), 1);
        sim_ = start({"--link", (dir_ / "COM1").string()}, true);
        device_ = readSome(sim_.out, 5s, true);
        ASSERT_TRUE(device_.starts_with("/dev/")) << device_;
    }
    void TearDown() override {
        ::kill(sim_.pid, SIGTERM);
        EXPECT_EQ(0, waitExit(sim_.pid));
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "COM1")));
        fs::remove_all(dir_);
    }
    std::string control(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(static_cast<ssize_t>(text.size()), ::write(sim_.in, text.data(), text.size()));
        return readSome(sim_.out, 3s, true);
    }

    fs::path dir_;
    Running sim_;
    std::string device_;
};

TEST_F(LibraryAndProgram, LibraryBeepsAndShowsDigitsAndStateReportsThem) {
    int handle = 0;
    ASSERT_EQ(0, InitPort(1, &handle));
    EXPECT_EQ(0, QX_Beep(handle, 0, 1));
    // The 4 puts the point after the fourth digit, so state shows 1234.5678.
    EXPECT_EQ(0, QX_LEDDSP(handle, "12345678", 4));
    EXPECT_EQ(4, QX_Request(handle));
    std::array<char, 9> serial{};
    EXPECT_EQ(0, QX_GetSnr(handle, serial.data()));
    EXPECT_STREQ("A1B2C3D4", serial.data());
    EXPECT_EQ(0, QX_SelectSnr(handle, serial.data()));
    EXPECT_EQ(0, QX_EncryptAuth(handle, 2, 60, "C3A95E1D7B24"));

    // The program answers control lines while the library holds the port, so the state reflects
    // the calls above.
    const std::string state = control("state");
    EXPECT_NE(std::string::npos, state.find("\"text\":\"1234.5678\"")) << state;
    EXPECT_NE(std::string::npos, state.find("\"beeps\":1")) << state;
    EXPECT_NE(std::string::npos, state.find("\"authSector\":2,\"authKey\":\"A\"")) << state;

    // QX_Request returns 4 with the card in place and 1 once it is removed, following the control
    // lines.
    EXPECT_EQ("ok: card removed", control("remove"));
    EXPECT_EQ(1, QX_Request(handle));
    EXPECT_TRUE(control("status").starts_with("error: ")) << "bad lines are refused";
    EXPECT_EQ("ok: card placed", control("place"));
    EXPECT_EQ(4, QX_Request(handle));
    EXPECT_EQ(0, ClosePort(handle));
}

} // namespace
} // namespace qxsim
