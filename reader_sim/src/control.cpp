// The control language: one command a line, from standard input or tests.
#include "reader.h"

#include <charconv>
#include <sstream>

namespace qxsim {

namespace {

// Returned unchanged by the help command; each line names a command that controlLocked dispatches.
constexpr const char* HelpText =
    "card none|s50|s70|t16  put a fresh card of that type in the field (t16: type byte 16), or "
    "none\n"
    "remove                 take the card out of the field\n"
    "place                  put it back (a halted card answers again)\n"
    "silent N               do not answer the next N frames\n"
    "delay MS               answer every frame MS milliseconds late (0 = at once)\n"
    "split MS               send the data of every reply MS after its code and status (0 = one "
    "write)\n"
    "status HEX             answer the next frame with this status, without carrying it out\n"
    "flood N                answer the next frame with N bytes in one write\n"
    "garbage                answer the next frame with random bytes\n"
    "clear                  drop every fault set above and any reply still waiting\n"
    "state                  one JSON line: LED, LCD, counters, card\n"
    "help                   this list";

// Splits on any whitespace, so repeated or leading spaces yield no empty words.
std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

std::optional<int> number(const std::string& text, int low, int high, int base = 10) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (ec != std::errc{} || ptr != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Puts a backslash before each double quote and backslash; every other character is copied
// unchanged.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

// Holds mutex_ for the whole command, and every *Locked method assumes the caller already holds
// it.
std::string Reader::control(std::string_view line) {
    std::lock_guard lock(mutex_);
    return controlLocked(line);
}

std::string Reader::controlLocked(std::string_view line) {
    const auto w = words(line);
    if (w.empty()) {
        return "error: empty control line; try help";
    }
    const std::string& cmd = w[0];
    if (cmd == "card") {
        return controlCardLocked(w);
    }
    // Commands that take one value go to controlFaultLocked, which checks the word count itself.
    if (cmd == "silent" || cmd == "delay" || cmd == "split" || cmd == "flood" || cmd == "status") {
        return controlFaultLocked(w);
    }
    // These take no argument, so "state now" is an error rather than a state report.
    for (const char* bare : {"help", "state", "remove", "place", "garbage", "clear"}) {
        if (cmd == bare) {
            return w.size() == 1 ? controlBareLocked(cmd) : "error: " + cmd + " takes no argument";
        }
    }
    return "error: unknown control '" + cmd + "'; try help";
}

// Only called with one of the six bare names, so whatever falls through the checks below is place.
std::string Reader::controlBareLocked(const std::string& cmd) {
    if (cmd == "help") {
        return HelpText;
    }
    if (cmd == "state") {
        return stateJsonLocked();
    }
    if (cmd == "garbage") {
        faults_.garbage = true;
        return "ok: garbage for the next frame";
    }
    if (cmd == "clear") {
        // Resets every fault field to its default and counts the clear in clears_.
        faults_ = Faults{};
        ++clears_;
        return "ok: no faults";
    }
    if (cmd == "remove") {
        if (!card_ || !present_) {
            return "error: no card in the field";
        }
        // Removal keeps the card object and its memory; leaveField only resets its state to idle
        // and drops authentication.
        card_->leaveField();
        present_ = false;
        return "ok: card removed";
    }
    // place
    if (!card_) {
        return "error: no card to place; use card s50|s70|t16";
    }
    if (present_) {
        return "error: the card is already in the field";
    }
    // Resetting again on placing lets a card that was halted before removal answer a plain
    // request.
    card_->leaveField();
    present_ = true;
    return "ok: card placed";
}

std::string Reader::controlCardLocked(const std::vector<std::string>& w) {
    // Any word count other than two leaves type empty, which fails the check below.
    const std::string type = w.size() == 2 ? w[1] : "";
    if (type != "none" && type != "s50" && type != "s70" && type != "t16") {
        return "error: usage: card none|s50|s70|t16";
    }
    // generation_ grows for every accepted card command, none included, before the card is
    // replaced.
    ++generation_;
    if (type == "none") {
        card_.reset();
        present_ = false;
        return "ok: no card";
    }
    // The new card takes the UID and keys stored in setup_ with only the type overridden, so its
    // memory starts fresh.
    CardSetup s = setup_;
    s.type = type == "s70" ? CardType::S70 : (type == "t16" ? CardType::T16 : CardType::S50);
    card_ = Card(s);
    present_ = true;
    return "ok: fresh " + type + " card in the field";
}

std::string Reader::controlFaultLocked(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    const std::string value = w.size() == 2 ? w[1] : "";
    if (cmd == "status") {
        // Accepts at most two hex digits, upper or lower case, so "1a" sets 0x1A and "100" is
        // refused before parsing.
        const auto n =
            w.size() == 2 && value.size() <= 2 ? number(value, 0, 255, 16) : std::nullopt;
        if (!n) {
            return "error: usage: status HEX (00..FF)";
        }
        faults_.status = static_cast<std::uint8_t>(*n);
        return "ok: status " + value + " for the next frame";
    }
    const bool isFlood = cmd == "flood";
    // flood needs at least one byte and at most 65536. silent, delay and split accept 0..600000,
    // and the help text gives 0 as no delay or a single write.
    const auto n =
        w.size() == 2 ? number(value, isFlood ? 1 : 0, isFlood ? 65536 : 600000) : std::nullopt;
    if (!n) {
        return std::string("error: usage: ") + (cmd == "silent"  ? "silent N (0..600000 frames)"
                                                : isFlood        ? "flood N (1..65536 bytes)"
                                                : cmd == "delay" ? "delay MS (0..600000)"
                                                                 : "split MS (0..600000)");
    }
    if (cmd == "silent") {
        faults_.silentFrames = *n;
    } else if (cmd == "delay") {
        faults_.delay = std::chrono::milliseconds(*n);
    } else if (cmd == "split") {
        faults_.split = std::chrono::milliseconds(*n);
    } else {
        faults_.flood = *n;
    }
    // Echoes the value as typed, not the parsed number.
    return "ok: " + cmd + " " + value;
}

std::string Reader::stateJson() const {
    std::lock_guard lock(mutex_);
    return stateJsonLocked();
}

// Builds the JSON by hand in a fixed key order from the LED, LCD, counters and card. The card
// section lists type, UID and state whenever a card object exists, and shows the state as out of
// field once the card has been removed.
std::string Reader::stateJsonLocked() const {
    std::ostringstream j;
    j << "{\"led\":{\"text\":" << jsonString(ledText(led_)) << ",\"codes\":[";
    for (std::size_t i = 0; i < led_.codes.size(); ++i) {
        j << (i ? "," : "") << static_cast<int>(led_.codes[i]);
    }
    j << "],\"point\":" << static_cast<int>(led_.point) << "}";
    j << ",\"lcd\":{\"n\":" << static_cast<int>(lcd_.n)
      << ",\"length\":" << static_cast<int>(lcd_.length)
      << ",\"hex\":" << jsonString(toHex(lcd_.data)) << "}";
    j << ",\"beeps\":" << beeps_ << ",\"lastBeep\":" << lastBeep_
      << ",\"ledCommands\":" << ledCommands_ << ",\"ledValues\":["
      << static_cast<int>(ledValues_[0]) << "," << static_cast<int>(ledValues_[1]) << "]";
    j << ",\"autoRequest\":" << autoRequestMode_ << ",\"frames\":" << frames_;
    const bool present = card_ && present_;
    j << ",\"card\":{\"present\":" << (present ? "true" : "false");
    if (card_) {
        j << ",\"type\":" << jsonString(cardTypeName(card_->type()))
          << ",\"uid\":" << jsonString(toHex(card_->uid()))
          << ",\"state\":" << jsonString(present ? cardStateName(card_->state()) : "out of field");
        // authSector and authKey are null when no sector is authenticated.
        if (card_->authSector()) {
            j << ",\"authSector\":" << *card_->authSector()
              << ",\"authKey\":" << (card_->authKey() == KeyType::A ? "\"A\"" : "\"B\"");
        } else {
            j << ",\"authSector\":null,\"authKey\":null";
        }
    }
    j << "}}";
    return j.str();
}

} // namespace qxsim
