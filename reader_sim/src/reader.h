// The QX7100 reader as the serial line sees it, with the card in its field.
//
// Bytes from the port go in through receive(); it splits them into frames by
// their count byte (count, command code, parameters) and answers each frame
// with one reply: command code, status (0x00 success), data. A partial frame
// is kept until the rest arrives; after FrameGap without a byte it is dropped.
// What receive() returns is what to write to the port, each item in one
// write, after its delay (the pty server does the timing).
//
// The reader also keeps its displays (eight LED digit codes and the point,
// the LCD text), buzzer and LED counters, and a key store for LoadKey/Auth.
// Faults for tests are set through control(), which takes the same one-line
// commands as the simulator's standard input ("help" lists them).
//
// Every public member is thread-safe: the pty server calls receive() from
// its own thread while tests call control() and the accessors.
#pragma once

#include "card.h"
#include "hex.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxsim {

struct Outgoing {
    std::chrono::milliseconds delay{0};
    Bytes bytes;
    int clears = 0; // "clear" lines before this reply was made; see clears()
};

struct LedDisplay {
    std::array<std::uint8_t, 8> codes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::uint8_t point = 0; // lit after this many digits from the left; 0 = none
};

// The digits as shown: one character per code, "." after digit `point`;
// blanks are spaces. 0x0B shows as "B".
std::string ledText(const LedDisplay& led);

struct LcdDisplay {
    std::uint8_t n = 0;
    std::uint8_t length = 0; // the length byte of the frame, as sent
    Bytes data;
};

struct Faults {
    int silentFrames = 0;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds split{0};
    std::optional<std::uint8_t> status;
    std::optional<int> flood;
    bool garbage = false;
};

class Reader {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds FrameGap{100};

    // A reader with a fresh card made from `setup` in its field (or none).
    explicit Reader(CardSetup setup = {}, bool cardPresent = true);
    // A reader with the given card in its field; `setup` makes later cards.
    Reader(Card card, CardSetup setup);

    std::vector<Outgoing> receive(std::span<const std::uint8_t> bytes,
                                  Clock::time_point now = Clock::now());
    // Drops a partial frame that has waited longer than FrameGap.
    void expire(Clock::time_point now = Clock::now());
    // When expire() has something to do, if ever.
    std::optional<Clock::time_point> partialDeadline() const;

    // One control line; returns the response (one or more lines, no final
    // newline). Errors start with "error:" and change nothing.
    std::string control(std::string_view line);
    std::string stateJson() const;

    // Receives trace lines (frames, replies, dropped bytes), without newline.
    void setTrace(std::function<void(const std::string&)> sink);

    // Direct access for tests and the program.
    std::optional<Card> card() const;
    void setCard(std::optional<Card> card, bool present = true);
    bool cardPresent() const;
    // Counts replacements of the card by control ("card ..."), so the program
    // knows whether the card it loaded from an image is still the one here.
    int cardGeneration() const;
    LedDisplay led() const;
    LcdDisplay lcd() const;
    // Counts "clear" lines, so the pty server can drop replies still waiting.
    int clears() const;
    int beeps() const;
    int ledCommands() const;
    Faults faults() const;

  private:
    std::vector<Outgoing> answerLocked(const Bytes& frame);
    Bytes executeLocked(const Bytes& frame, std::string& detail);
    std::string controlLocked(std::string_view line);
    std::string controlBareLocked(const std::string& cmd);
    std::string controlCardLocked(const std::vector<std::string>& words);
    std::string controlFaultLocked(const std::vector<std::string>& words);
    std::string stateJsonLocked() const;
    void traceLocked(const std::string& line) const;
    Card* cardInField();

    // The command set: a table of codes with their frame lengths, names and
    // handlers. A handler gets the whole frame (count byte first, length
    // already checked), puts the reply data in `data` and a note for the
    // trace in `detail`.
    struct Command;
    static const Command* findCommand(std::uint8_t code);
    Status cmdHalt(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdRequest(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdSerial(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdSelect(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdAuthPlain(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdAuthScrambled(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdLoadKey(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdAuthStored(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdReadPlain(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdReadMasked(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdWritePlain(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdWriteMasked(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdChangeKey(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdBeep(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdLedValues(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdLedDigits(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdLcd(const Bytes& f, Bytes& data, std::string& detail);
    Status cmdAutoRequest(const Bytes& f, Bytes& data, std::string& detail);
    Status authenticate(int sector, std::uint8_t mode, const Key& value, std::string& detail);
    Status readBlock(const Bytes& f, Bytes& data, bool masked, std::string& detail);
    Status writeBlock(const Bytes& f, bool masked, std::string& detail);

    mutable std::mutex mutex_;
    CardSetup setup_;
    std::optional<Card> card_;
    bool present_ = true;
    int generation_ = 0;

    Bytes partial_;
    Clock::time_point lastByte_{};

    LedDisplay led_;
    LcdDisplay lcd_;
    int beeps_ = 0;
    int lastBeep_ = 0;
    int ledCommands_ = 0;
    std::array<std::uint8_t, 2> ledValues_{};
    int autoRequestMode_ = -1;
    int frames_ = 0;
    int clears_ = 0;
    std::map<std::pair<KeyType, int>, Key> keyStore_;

    Faults faults_;
    std::mt19937 random_{std::random_device{}()};
    std::function<void(const std::string&)> trace_;
};

} // namespace qxsim
