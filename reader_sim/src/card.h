// A MIFARE Classic card: S50 (1 KB, 16 sectors of 4 blocks) or S70 (4 KB,
// 32 sectors of 4 blocks and 8 of 16), with its memory, its protocol state
// and the access rules of its sector trailers.
#pragma once

#include "access.h"
#include "hex.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qxsim {

using Block = std::array<std::uint8_t, 16>;
using Key = std::array<std::uint8_t, 6>;
using Uid = std::array<std::uint8_t, 4>;

// T16 is a 1 KB card whose answer to a request starts with 0x16: a card type
// the reader reports but the S50/S70 tools do not handle.
enum class CardType { S50, S70, T16 };

enum class CardState { Idle, Ready, Active, Halted };

// Status bytes of replies. Anything but Ok is a failure to the library.
enum class Status : std::uint8_t {
    Ok = 0x00,
    NoCard = 0x01,           // no card answered (none, halted, or not in the needed state)
    AuthFailed = 0x02,       // wrong key, or no stored key
    NotAuthenticated = 0x03, // block outside the authenticated sector
    AccessDenied = 0x04,     // the trailer's access conditions forbid it
    BadAddress = 0x05,       // block or sector not on this card
    BadFrame = 0x06,         // unknown command code or wrong frame length
    BadParameter = 0x07,     // a parameter the reader does not accept
};

const char* statusName(Status s);
const char* cardTypeName(CardType t);
const char* cardStateName(CardState s);

struct CardSetup {
    CardType type = CardType::S50;
    Uid uid{0xA1, 0xB2, 0xC3, 0xD4};
    Key keyA{0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24};
    Key keyB{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

class Card {
  public:
    // A fresh card: block 0 with UID and BCC, transport access FF 07 80 69,
    // the given keys in every trailer, data blocks zero.
    explicit Card(const CardSetup& setup = {});

    // A card from a binary dump: 1024 bytes give an S50, 4096 an S70.
    static std::optional<Card> fromImage(const Bytes& image, std::string* error);
    Bytes image() const;

    CardType type() const { return type_; }
    Uid uid() const;
    std::uint8_t typeByte() const; // first ATQA byte: the third reply byte of a request
    std::uint8_t sak() const;
    int sectorCount() const;
    int blockCount() const;
    int sectorOfBlock(int block) const;
    int firstBlockOf(int sector) const;
    int trailerOf(int sector) const;
    bool isTrailer(int block) const;

    CardState state() const { return state_; }
    std::optional<int> authSector() const { return authSector_; }
    KeyType authKey() const { return authKey_; }

    // Protocol steps. A request finds a card that is not halted (a wake-up
    // also a halted one) and starts its selection afresh.
    bool request(bool wakeUp);
    std::optional<Uid> anticollision();
    bool select();
    bool halt();
    Status authenticate(int sector, KeyType key, const Key& value);
    Status read(int block, Block& out);
    Status write(int block, const Block& data);
    Status changeKeyA(int block, const Key& value);
    // Taken out of the field: power lost, back to idle.
    void leaveField();

    // Direct memory access for set-up and tests, bypassing every check.
    Block& raw(int block) { return blocks_.at(static_cast<std::size_t>(block)); }
    const Block& raw(int block) const { return blocks_.at(static_cast<std::size_t>(block)); }

  private:
    Card(CardType type, std::vector<Block> blocks);
    Status checkAccess(int block) const;
    std::optional<Condition> conditionOf(int block) const;
    Status readTrailer(int block, Block& out) const;
    Status writeTrailer(int block, const Block& data);
    void dropAuth();

    CardType type_;
    std::vector<Block> blocks_;
    CardState state_ = CardState::Idle;
    std::optional<int> authSector_;
    KeyType authKey_ = KeyType::A;
};

} // namespace qxsim
