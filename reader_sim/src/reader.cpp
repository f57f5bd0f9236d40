/*
 * Holds the reader's state behind one mutex and turns serial bytes into replies. receive() gathers
 * bytes in partial_ until the count byte says a frame is whole. answerLocked then applies any
 * pending fault or calls executeLocked, returning one or two Outgoing items tagged with the
 * current clears_. expire() and partialDeadline() let the pty server drop a stalled partial frame
 * without new input.
 */
#include "reader.h"

#include <algorithm>

namespace qxsim {

Reader::Reader(CardSetup setup, bool cardPresent)
    : setup_(setup), card_(Card(setup)), present_(cardPresent) {
    if (!cardPresent) {
        card_.reset();
    }
}

Reader::Reader(Card card, CardSetup setup) : setup_(setup), card_(std::move(card)) {}

void Reader::setTrace(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    trace_ = std::move(sink);
}

void Reader::traceLocked(const std::string& line) const {
    if (trace_) {
        trace_(line);
    }
}

// Both a card and present_ are needed; setCard can leave a card held but out of the field.
Card* Reader::cardInField() {
    return card_ && present_ ? &*card_ : nullptr;
}

std::vector<Outgoing> Reader::receive(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // The idle check uses the time of the previous byte, before this batch updates it: bytes
    // arriving more than 100 ms after a partial frame start a new one.
    if (!partial_.empty() && now - lastByte_ > FrameGap) {
        traceLocked("drop  " + toHex(partial_, " ") + "  (incomplete frame, line idle)");
        partial_.clear();
    }
    if (!bytes.empty()) {
        lastByte_ = now;
    }
    std::vector<Outgoing> out;
    for (std::uint8_t b : bytes) {
        // A count of 0 would make a one-byte frame with no command code, so such a byte is
        // skipped, but only at a frame start.
        if (partial_.empty() && b == 0) {
            traceLocked("drop  00  (count byte 0: no command)");
            continue;
        }
        partial_.push_back(b);
        // The count byte counts what follows it: count 3 makes a frame of 4 bytes, 03 code p1 p2.
        // The swap leaves partial_ empty for the next frame.
        if (partial_.size() == static_cast<std::size_t>(partial_[0]) + 1) {
            Bytes frame;
            frame.swap(partial_);
            auto replies = answerLocked(frame);
            out.insert(out.end(), replies.begin(), replies.end());
        }
    }
    return out;
}

void Reader::expire(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!partial_.empty() && now - lastByte_ > FrameGap) {
        traceLocked("drop  " + toHex(partial_, " ") + "  (incomplete frame, line idle)");
        partial_.clear();
    }
}

std::optional<Reader::Clock::time_point> Reader::partialDeadline() const {
    std::lock_guard lock(mutex_);
    if (partial_.empty()) {
        return std::nullopt;
    }
    // One millisecond past the gap, because expire() drops only when the idle time is strictly
    // greater than FrameGap.
    return lastByte_ + FrameGap + std::chrono::milliseconds(1);
}

std::vector<Outgoing> Reader::answerLocked(const Bytes& frame) {
    ++frames_;
    const std::string frameHex = toHex(frame, " ");
    // Faults are tried in this order and at most one applies per frame: silence counts down, while
    // flood, garbage and a forced status are each spent by one frame; delay and split persist.
    if (faults_.silentFrames > 0) {
        --faults_.silentFrames;
        traceLocked("frame " + frameHex + "  -> no answer (silent, " +
                    std::to_string(faults_.silentFrames) + " more)");
        return {};
    }
    const std::uint8_t code = frame.size() > 1 ? frame[1] : 0;
    Bytes reply;
    std::string note;
    if (faults_.flood) {
        reply.assign(static_cast<std::size_t>(*faults_.flood), 0x00);
        reply[0] = code;
        // The flood reply is the code, 00, then each byte's own index, wrapping past 255.
        for (std::size_t i = 2; i < reply.size(); ++i) {
            reply[i] = static_cast<std::uint8_t>(i);
        }
        note = "flood of " + std::to_string(reply.size()) + " bytes, not carried out";
        faults_.flood.reset();
        traceLocked("frame " + frameHex + "  " + note);
        return {Outgoing{faults_.delay, std::move(reply), clears_}};
    }
    if (faults_.garbage) {
        faults_.garbage = false;
        std::uniform_int_distribution<int> length(1, 24);
        std::uniform_int_distribution<int> byte(0, 255);
        reply.resize(static_cast<std::size_t>(length(random_)));
        for (auto& b : reply) {
            b = static_cast<std::uint8_t>(byte(random_));
        }
        if (reply.size() > 1 && reply[1] == 0) {
            reply[1] = 0xEE; // garbage never reads as success
        }
        note = "garbage, not carried out";
    } else if (faults_.status) {
        // Status 00 without data makes a success reply that lacks the data a
        // command needs.
        reply = {code, *faults_.status};
        note = "forced status, no data, not carried out";
        faults_.status.reset();
    } else {
        reply = executeLocked(frame, note);
    }
    traceLocked("frame " + frameHex);
    traceLocked("reply " + toHex(reply, " ") + "  " + note);
    // A split reply sends code and status first and its data later, so the
    // data lands at a later poll of the client.
    if (faults_.split.count() > 0 && reply.size() > 2) {
        const std::size_t cut = 2;
        Bytes head(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(cut));
        Bytes tail(reply.begin() + static_cast<std::ptrdiff_t>(cut), reply.end());
        return {Outgoing{faults_.delay, std::move(head), clears_},
                Outgoing{faults_.delay + faults_.split, std::move(tail), clears_}};
    }
    return {Outgoing{faults_.delay, std::move(reply), clears_}};
}

std::optional<Card> Reader::card() const {
    std::lock_guard lock(mutex_);
    return card_;
}

void Reader::setCard(std::optional<Card> card, bool present) {
    std::lock_guard lock(mutex_);
    card_ = std::move(card);
    // With no card, present_ is false whatever is passed.
    present_ = card_ && present;
}

bool Reader::cardPresent() const {
    std::lock_guard lock(mutex_);
    return card_ && present_;
}

int Reader::cardGeneration() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

LedDisplay Reader::led() const {
    std::lock_guard lock(mutex_);
    return led_;
}

LcdDisplay Reader::lcd() const {
    std::lock_guard lock(mutex_);
    return lcd_;
}

int Reader::clears() const {
    std::lock_guard lock(mutex_);
    return clears_;
}

int Reader::beeps() const {
    std::lock_guard lock(mutex_);
    return beeps_;
}

int Reader::ledCommands() const {
    std::lock_guard lock(mutex_);
    return ledCommands_;
}

Faults Reader::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

} // namespace qxsim
