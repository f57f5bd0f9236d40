// The reader's command set: one handler per command code.
#include "led.h"
#include "qx_protocol_constants.h"
#include "reader.h"

namespace qxsim {

namespace {

struct CommandInfo {
    std::uint8_t code;
    int count; // bytes after the count byte; -1: checked by the handler
    const char* name;
};

constexpr CommandInfo Commands[] = {
    {0x01, 1, "halt"},
    {0x02, 2, "request"},
    {0x03, 1, "anticollision (serial)"},
    {0x04, 1, "select"},
    {0x06, 9, "authenticate, plain key"},
    {0x08, 2, "read block"},
    {0x09, 0x12, "write block"},
    {0x0B, 2, "beep"},
    {0x12, 3, "LED"},
    {0x13, 0x0A, "LED digits"},
    {0x15, -1, "LCD text"},
    {0x16, 0x0F, "authenticate, scrambled key"},
    {0x17, 0x10, "load key"},
    {0x18, 2, "authenticate, stored key A"},
    {0x1A, 2, "read block, masked"},
    {0x1B, 0x12, "write block, masked"},
    {0x1C, 0x0E, "change key A, scrambled"},
    {0x1F, 1, "auto request, mode 0"},
    {0x20, 1, "auto request, mode 1"},
};

const CommandInfo* findCommand(std::uint8_t code) {
    for (const auto& c : Commands) {
        if (c.code == code) {
            return &c;
        }
    }
    return nullptr;
}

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
    return b == 0 ? 0 : static_cast<std::uint8_t>(b ^ mask);
}

} // namespace

Bytes Reader::executeLocked(const Bytes& frame, std::string& detail) {
    const std::uint8_t code = frame[1];
    const CommandInfo* info = findCommand(code);
    if (info == nullptr) {
        detail = "unknown command code";
        return {code, static_cast<std::uint8_t>(Status::BadFrame)};
    }
    detail = info->name;
    const int count = static_cast<int>(frame.size()) - 1;
    if (info->count >= 0 && count != info->count) {
        detail +=
            ": wrong length " + std::to_string(count) + ", needs " + std::to_string(info->count);
        return {code, static_cast<std::uint8_t>(Status::BadFrame)};
    }
    Bytes data;
    std::string more;
    Status s = Status::Ok;
    switch (code) {
    case 0x01:
        s = cmdHalt();
        break;
    case 0x02:
        s = cmdRequest(frame, data, more);
        break;
    case 0x03:
        s = cmdSerial(data, more);
        break;
    case 0x04:
        s = cmdSelect(data);
        break;
    case 0x06:
        s = cmdAuthPlain(frame, more);
        break;
    case 0x08:
        s = cmdRead(frame, data, false, more);
        break;
    case 0x09:
        s = cmdWrite(frame, false, more);
        break;
    case 0x0B:
        ++beeps_;
        lastBeep_ = frame[2];
        more = "value " + std::to_string(frame[2]) + ", beep " + std::to_string(beeps_);
        break;
    case 0x12:
        ++ledCommands_;
        ledValues_ = {frame[2], frame[3]};
        more = "values " + std::to_string(frame[2]) + " " + std::to_string(frame[3]);
        break;
    case 0x13:
        s = cmdLed(frame, more);
        break;
    case 0x15:
        s = cmdLcd(frame, more);
        break;
    case 0x16:
        s = cmdAuthScrambled(frame, more);
        break;
    case 0x17:
        s = cmdLoadKey(frame, more);
        break;
    case 0x18:
        s = cmdAuthStored(frame, more);
        break;
    case 0x1A:
        s = cmdRead(frame, data, true, more);
        break;
    case 0x1B:
        s = cmdWrite(frame, true, more);
        break;
    case 0x1C:
        s = cmdChangeKey(frame, more);
        break;
    case 0x1F:
    case 0x20:
        autoRequestMode_ = code == 0x1F ? 0 : 1;
        break;
    default:
        break;
    }
    if (!more.empty()) {
        detail += ", " + more;
    }
    detail += s == Status::Ok ? ": ok" : std::string(": failed, ") + statusName(s);
    Bytes reply{code, static_cast<std::uint8_t>(s)};
    if (s == Status::Ok) {
        reply.insert(reply.end(), data.begin(), data.end());
    }
    return reply;
}

Status Reader::cmdRequest(const Bytes& f, Bytes& data, std::string& detail) {
    const std::uint8_t mode = f[2];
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

Status Reader::cmdSerial(Bytes& data, std::string& detail) {
    Card* card = cardInField();
    const auto uid = card != nullptr ? card->anticollision() : std::nullopt;
    if (!uid) {
        detail = "no card ready";
        return Status::NoCard;
    }
    data.assign(uid->begin(), uid->end());
    detail = "serial " + toHex(*uid);
    return Status::Ok;
}

Status Reader::cmdSelect(Bytes& data) {
    Card* card = cardInField();
    if (card == nullptr || !card->select()) {
        return Status::NoCard;
    }
    data = {card->sak()};
    return Status::Ok;
}

Status Reader::cmdHalt() {
    Card* card = cardInField();
    return card != nullptr && card->halt() ? Status::Ok : Status::NoCard;
}

Status Reader::cmdAuthPlain(const Bytes& f, std::string& detail) {
    const auto key = keyTypeOf(f[2]);
    if (!key) {
        detail = "mode must be 60 or 61";
        return Status::BadParameter;
    }
    const Key value = keyAt(f, 4);
    detail =
        std::string("sector ") + std::to_string(f[3]) + ", " + keyName(*key) + " " + toHex(value);
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->authenticate(f[3], *key, value);
}

Status Reader::cmdAuthScrambled(const Bytes& f, std::string& detail) {
    const auto key = keyTypeOf(f[3]);
    if (!key) {
        detail = "mode must be 60 or 61";
        return Status::BadParameter;
    }
    const Key value = unscramble(f, 4);
    detail =
        std::string("sector ") + std::to_string(f[2]) + ", " + keyName(*key) + " " + toHex(value);
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->authenticate(f[2], *key, value);
}

Status Reader::cmdLoadKey(const Bytes& f, std::string& detail) {
    // The three numbers travel XORed with the first pad (scrambled key bytes 7-9).
    const std::uint8_t type = f[2] ^ f[11];
    const std::uint8_t sector = f[3] ^ f[12];
    const Key value = unscramble(f, 5);
    const auto key = keyTypeOf(type);
    detail = "type " + toHex(std::span(&type, 1)) + ", sector " + std::to_string(sector) +
             ", key " + toHex(value);
    if (!key) {
        return Status::BadParameter;
    }
    if (sector >= 40) {
        return Status::BadAddress;
    }
    keyStore_[{*key, sector}] = value;
    return Status::Ok;
}

Status Reader::cmdAuthStored(const Bytes& f, std::string& detail) {
    const int sector = f[2];
    detail = "sector " + std::to_string(sector);
    const auto it = keyStore_.find({KeyType::A, sector});
    if (it == keyStore_.end()) {
        detail += ", no key A stored";
        return Status::AuthFailed;
    }
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->authenticate(sector, KeyType::A, it->second);
}

Status Reader::cmdRead(const Bytes& f, Bytes& data, bool masked, std::string& detail) {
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
        data.push_back(masked ? maskByte(b[i], qx::protocol::BlockReadMasks[i]) : b[i]);
    }
    return Status::Ok;
}

Status Reader::cmdWrite(const Bytes& f, bool masked, std::string& detail) {
    const int block = f[2];
    Block b{};
    for (std::size_t i = 0; i < 16; ++i) {
        b[i] = masked ? maskByte(f[3 + i], qx::protocol::BlockWriteMasks[i]) : f[3 + i];
    }
    detail = "block " + std::to_string(block) + ", data " + toHex(b);
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->write(block, b);
}

Status Reader::cmdChangeKey(const Bytes& f, std::string& detail) {
    const int block = f[2];
    const Key value = unscramble(f, 3);
    detail = "block " + std::to_string(block) + ", new key A " + toHex(value);
    Card* card = cardInField();
    return card == nullptr ? Status::NoCard : card->changeKeyA(block, value);
}

Status Reader::cmdLed(const Bytes& f, std::string& detail) {
    LedDisplay next;
    for (std::size_t i = 0; i < 8; ++i) {
        next.codes[i] = f[2 + i];
        if (!ledChar(next.codes[i])) {
            detail = "code " + toHex(std::span(&f[2 + i], 1)) + " shows nothing";
            return Status::BadParameter;
        }
    }
    next.point = f[10];
    if (next.point > 8) {
        detail = "point position " + std::to_string(next.point) + " beyond 8";
        return Status::BadParameter;
    }
    led_ = next;
    detail = "shows \"" + ledText(led_) + "\"";
    return Status::Ok;
}

Status Reader::cmdLcd(const Bytes& f, std::string& detail) {
    if (f.size() < 4) {
        detail = "needs N and length";
        return Status::BadFrame;
    }
    lcd_.n = f[2];
    lcd_.length = f[3];
    lcd_.data.assign(f.begin() + 4, f.end());
    detail = "N " + toHex(std::span(&f[2], 1)) + ", text " + toHex(lcd_.data);
    return Status::Ok;
}

} // namespace qxsim
