// The reader's command set: a table of command codes, one handler each.
#include "led.h"
#include "qx_protocol_constants.h"
#include "reader.h"

namespace qxsim {

namespace {

// Maps the authentication mode byte to a key: 0x60 is key A, 0x61 key B. Any other value gives no
// key, which authenticate answers with BadParameter.
std::optional<KeyType> keyTypeOf(std::uint8_t mode) {
    if (mode == 0x60) {
        return KeyType::A;
    }
    if (mode == 0x61) {
        return KeyType::B;
    }
    return std::nullopt;
}

const char* keyName(KeyType k) {
    return k == KeyType::A ? "key A" : "key B";
}

// A scrambled key is six key bytes XOR pad followed by the six pad bytes.
Key unscramble(const Bytes& f, std::size_t at) {
    Key k{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Each key byte is the frame byte XOR the byte six places later. With ScrambledKeyA from
        // the command tests, D2 XOR 11 gives C3 and 8B XOR 22 gives A9, recovering C3A95E1D7B24.
        // For every caller, the length check in executeLocked keeps at + 11 inside the frame.
        k[i] = static_cast<std::uint8_t>(f[at + i] ^ f[at + 6 + i]);
    }
    return k;
}

Key keyAt(const Bytes& f, std::size_t at) {
    Key k{};
    for (std::size_t i = 0; i < 6; ++i) {
        k[i] = f[at + i];
    }
    return k;
}

// Zero bytes travel as zero; any other byte is XORed with its position's mask.
std::uint8_t maskByte(std::uint8_t b, std::uint8_t mask) {
    // Zero bytes stay zero in both directions, so an all-zero block reads and writes as zeros
    // whatever the mask table holds.
    return b == 0 ? 0 : static_cast<std::uint8_t>(b ^ mask);
}

} // namespace

// One row of the dispatch table. The handler puts reply payload into data and extra log text into
// detail. executeLocked appends data to the reply only when the status is Ok.
struct Reader::Command {
    std::uint8_t code;
    int count; // bytes after the count byte; -1: checked by the handler
    const char* name;
    Status (Reader::*handle)(const Bytes& f, Bytes& data, std::string& detail);
};

const Reader::Command* Reader::findCommand(std::uint8_t code) {
    // Built once at compile time. The scan below returns the first row with a matching code, so a
    // duplicate code would never be reached. 0x1F and 0x20 share one handler, which tells them
    // apart by the code byte.
    static constexpr Command commands[] = {
        {0x01, 1, "halt", &Reader::cmdHalt},
        {0x02, 2, "request", &Reader::cmdRequest},
        {0x03, 1, "anticollision (serial)", &Reader::cmdSerial},
        {0x04, 1, "select", &Reader::cmdSelect},
        {0x06, 9, "authenticate, plain key", &Reader::cmdAuthPlain},
        {0x08, 2, "read block", &Reader::cmdReadPlain},
        {0x09, 0x12, "write block", &Reader::cmdWritePlain},
        {0x0B, 2, "beep", &Reader::cmdBeep},
        {0x12, 3, "LED", &Reader::cmdLedValues},
        {0x13, 0x0A, "LED digits", &Reader::cmdLedDigits},
        {0x15, -1, "LCD text", &Reader::cmdLcd},
        {0x16, 0x0F, "authenticate, scrambled key", &Reader::cmdAuthScrambled},
        {0x17, 0x10, "load key", &Reader::cmdLoadKey},
        {0x18, 2, "authenticate, stored key A", &Reader::cmdAuthStored},
        {0x1A, 2, "read block, masked", &Reader::cmdReadMasked},
        {0x1B, 0x12, "write block, masked", &Reader::cmdWriteMasked},
        {0x1C, 0x0E, "change key A, scrambled", &Reader::cmdChangeKey},
        {0x1F, 1, "auto request, mode 0", &Reader::cmdAutoRequest},
        {0x20, 1, "auto request, mode 1", &Reader::cmdAutoRequest},
    };
    for (const auto& c : commands) {
        if (c.code == code) {
            return &c;
        }
    }
    return nullptr;
}

Bytes Reader::executeLocked(const Bytes& frame, std::string& detail) {
    // frame[0] is the count byte and frame[1] the command code. The frame must hold at least these
    // two bytes.
    const std::uint8_t code = frame[1];
    const Command* command = findCommand(code);
    if (command == nullptr) {
        detail = "unknown command code";
        // An unknown code is still answered: the code is echoed back with BadFrame and no payload.
        return {code, static_cast<std::uint8_t>(Status::BadFrame)};
    }
    detail = command->name;
    // This counts the bytes after the count byte, code included. For the request frame 02 02 26
    // the size is 3, so count is 2, which matches the table.
    const int count = static_cast<int>(frame.size()) - 1;
    // Rows with -1 skip this check, so their handler must check the length itself, as cmdLcd does.
    if (command->count >= 0 && count != command->count) {
        detail +=
            ": wrong length " + std::to_string(count) + ", needs " + std::to_string(command->count);
        return {code, static_cast<std::uint8_t>(Status::BadFrame)};
    }
    Bytes data;
    std::string more;
    const Status s = (this->*command->handle)(frame, data, more);
    if (!more.empty()) {
        detail += ", " + more;
    }
    detail += s == Status::Ok ? ": ok" : std::string(": failed, ") + statusName(s);
    // Every reply starts with the code and the status byte. Payload follows only on Ok, so data a
    // handler filled before failing is dropped.
    Bytes reply{code, static_cast<std::uint8_t>(s)};
    if (s == Status::Ok) {
        reply.insert(reply.end(), data.begin(), data.end());
    }
    return reply;
}

Status Reader::cmdHalt(const Bytes&, Bytes&, std::string&) {
    Card* card = cardInField();
    // A missing card and a card that refuses to halt, such as one never selected, both give
    // NoCard.
    return card != nullptr && card->halt() ? Status::Ok : Status::NoCard;
}

Status Reader::cmdRequest(const Bytes& f, Bytes& data, std::string& detail) {
    const std::uint8_t mode = f[2];
    // 0x26 is a plain request. 0x52 is a wake-up, which also reaches a halted card through
    // request(true).
    if (mode != 0x26 && mode != 0x52) {
        detail = "code " + toHex(std::span(&f[2], 1)) + " is neither 26 nor 52";
        return Status::BadParameter;
    }
    Card* card = cardInField();
    if (card == nullptr || !card->request(mode == 0x52)) {
        detail = card == nullptr ? "no card in the field" : "card halted";
        return Status::NoCard;
    }
    data = {card->typeByte(), 0x00};
    detail = std::string("type ") + cardTypeName(card->type());
    return Status::Ok;
}

Status Reader::cmdSerial(const Bytes&, Bytes& data, std::string& detail) {
    Card* card = cardInField();
    // No card and a card that refuses anticollision both end as an empty optional, and so as
    // NoCard.
    const auto uid = card != nullptr ? card->anticollision() : std::nullopt;
    if (!uid) {
        detail = "no card ready";
        return Status::NoCard;
    }
    data.assign(uid->begin(), uid->end());
    detail = "serial " + toHex(*uid);
    return Status::Ok;
}

Status Reader::cmdSelect(const Bytes&, Bytes& data, std::string&) {
    Card* card = cardInField();
    if (card == nullptr || !card->select()) {
        return Status::NoCard;
    }
    // The payload is a single byte, the card's SAK: 08 for an S50 and 18 for an S70 in the command
    // tests.
    data = {card->sak()};
    return Status::Ok;
}

Status Reader::authenticate(int sector, std::uint8_t mode, const Key& value, std::string& detail) {
    const auto key = keyTypeOf(mode);
    if (!key) {
        detail = "mode must be 60 or 61";
        return Status::BadParameter;
    }
    // detail is built before the card is checked, so the log shows the attempted sector and key
    // even when no card answers.
    detail = "sector " + std::to_string(sector) + ", " + keyName(*key) + " " + toHex(value);
    Card* card = cardInField();
    // Card results such as AuthFailed, or BadAddress for a sector beyond the card, pass through
    // unchanged.
    return card == nullptr ? Status::NoCard : card->authenticate(sector, *key, value);
}

Status Reader::cmdAuthPlain(const Bytes& f, Bytes&, std::string& detail) {
    return authenticate(f[3], f[2], keyAt(f, 4), detail);
}

Status Reader::cmdAuthScrambled(const Bytes& f, Bytes&, std::string& detail) {
    // The plain form has the mode at byte 2 and the sector at byte 3. Here the order is swapped:
    // sector at byte 2, mode at byte 3, then twelve scrambled key bytes.
    return authenticate(f[2], f[3], unscramble(f, 4), detail);
}

Status Reader::cmdLoadKey(const Bytes& f, Bytes&, std::string& detail) {
    // The three numbers travel XORed with the first pad (scrambled key bytes 7-9).
    const std::uint8_t type = f[2] ^ f[11];
    // Example from the tests: frame 10 17 71 23 33 followed by ScrambledKeyA. The pad starts at
    // byte 11, so type is 71 XOR 11 = 60 (key A) and sector is 23 XOR 22 = 01.
    const std::uint8_t sector = f[3] ^ f[12];
    const Key value = unscramble(f, 5);
    const auto key = keyTypeOf(type);
    detail = "type " + toHex(std::span(&type, 1)) + ", sector " + std::to_string(sector) +
             ", key " + toHex(value);
    if (!key) {
        return Status::BadParameter;
    }
    // Sectors 0 to 39 are accepted, 40 being the S70 sector count, whichever card is in the field.
    if (sector >= 40) {
        return Status::BadAddress;
    }
    // Stored keys live in the reader, not on the card. A later load for the same type and sector
    // overwrites the earlier key.
    keyStore_[{*key, sector}] = value;
    return Status::Ok;
}

Status Reader::cmdAuthStored(const Bytes& f, Bytes&, std::string& detail) {
    const int sector = f[2];
    // Only key A is looked up, and authentication always uses mode 0x60, although cmdLoadKey can
    // also store key B.
    const auto it = keyStore_.find({KeyType::A, sector});
    if (it == keyStore_.end()) {
        detail = "sector " + std::to_string(sector) + ", no key A stored";
        // A missing key fails before the card is consulted, so the answer is AuthFailed even with
        // no card in the field.
        return Status::AuthFailed;
    }
    return authenticate(sector, 0x60, it->second, detail);
}

Status Reader::cmdReadPlain(const Bytes& f, Bytes& data, std::string& detail) {
    return readBlock(f, data, false, detail);
}

Status Reader::cmdReadMasked(const Bytes& f, Bytes& data, std::string& detail) {
    return readBlock(f, data, true, detail);
}

Status Reader::readBlock(const Bytes& f, Bytes& data, bool masked, std::string& detail) {
    const int block = f[2];
    detail = "block " + std::to_string(block);
    Card* card = cardInField();
    if (card == nullptr) {
        return Status::NoCard;
    }
    Block b{};
    const Status s = card->read(block, b);
    if (s != Status::Ok) {
        return s;
    }
    detail += ", data " + toHex(b);
    for (std::size_t i = 0; i < 16; ++i) {
        // A masked read sends each nonzero byte as byte XOR BlockReadMasks[i]. The log above still
        // shows the stored values.
        data.push_back(masked ? maskByte(b[i], qx::protocol::BlockReadMasks[i]) : b[i]);
    }
    return Status::Ok;
}

Status Reader::cmdWritePlain(const Bytes& f, Bytes&, std::string& detail) {
    return writeBlock(f, false, detail);
}

Status Reader::cmdWriteMasked(const Bytes& f, Bytes&, std::string& detail) {
    return writeBlock(f, true, detail);
}

Status Reader::writeBlock(const Bytes& f, bool masked, std::string& detail) {
    const int block = f[2];
    Block b{};
    for (std::size_t i = 0; i < 16; ++i) {
        // A masked write decodes each nonzero frame byte with BlockWriteMasks[i] before the card
        // sees it, so the card stores plain values.
        b[i] = masked ? maskByte(f[3 + i], qx::protocol::BlockWriteMasks[i]) : f[3 + i];
    }
    detail = "block " + std::to_string(block) + ", data " + toHex(b);
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->write(block, b);
}

Status Reader::cmdChangeKey(const Bytes& f, Bytes&, std::string& detail) {
    const int block = f[2];
    // Bytes 3-8 are the key XOR the pad, bytes 9-14 are the pad. In the tests, 10 20 30 40 50 60
    // with pad 11 22 33 44 55 66 gives the new key 010203040506.
    const Key value = unscramble(f, 3);
    detail = "block " + std::to_string(block) + ", new key A " + toHex(value);
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->changeKeyA(block, value);
}

Status Reader::cmdBeep(const Bytes& f, Bytes&, std::string& detail) {
    ++beeps_;
    lastBeep_ = f[2];
    detail = "value " + std::to_string(f[2]) + ", beep " + std::to_string(beeps_);
    return Status::Ok;
}

Status Reader::cmdLedValues(const Bytes& f, Bytes&, std::string& detail) {
    ++ledCommands_;
    ledValues_ = {f[2], f[3]};
    detail = "values " + std::to_string(f[2]) + " " + std::to_string(f[3]);
    return Status::Ok;
}

Status Reader::cmdLedDigits(const Bytes& f, Bytes&, std::string& detail) {
    // The digits are built in a local copy and assigned to led_ only after every check passes, so
    // a refused frame leaves the display as it was.
    LedDisplay next;
    for (std::size_t i = 0; i < 8; ++i) {
        next.codes[i] = f[2 + i];
        if (!ledChar(next.codes[i])) {
            detail = "code " + toHex(std::span(&f[2 + i], 1)) + " shows nothing";
            return Status::BadParameter;
        }
    }
    next.point = f[10];
    // Point positions 0 through 8 pass. Digits 01..08 with point 4 make the display read
    // "1234.5678".
    if (next.point > 8) {
        detail = "point position " + std::to_string(next.point) + " beyond 8";
        return Status::BadParameter;
    }
    led_ = next;
    detail = "shows \"" + ledText(led_) + "\"";
    return Status::Ok;
}

Status Reader::cmdLcd(const Bytes& f, Bytes&, std::string& detail) {
    if (f.size() < 4) {
        detail = "needs N and length";
        return Status::BadFrame;
    }
    lcd_.n = f[2];
    lcd_.length = f[3];
    // Everything after the length byte becomes the text. The length field is stored as sent and is
    // never compared with the text size.
    lcd_.data.assign(f.begin() + 4, f.end());
    detail = "N " + toHex(std::span(&f[2], 1)) + ", text " + toHex(lcd_.data);
    return Status::Ok;
}

Status Reader::cmdAutoRequest(const Bytes& f, Bytes&, std::string&) {
    autoRequestMode_ = f[1] == 0x1F ? 0 : 1;
    return Status::Ok;
}

} // namespace qxsim
