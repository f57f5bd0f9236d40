/*
 * Models one card's memory, its request, anticollision, select and halt state machine, and its
 * per-sector authentication. The protocol steps move state_ between Idle, Ready, Active and
 * Halted. authenticate records one sector and key, and every read, write or key change first
 * passes checkAccess and then the rights decoded from that sector's trailer. Leaving the field,
 * halting, a new request or a failed authentication clears the authenticated sector.
 */
#include "card.h"

namespace qxsim {

namespace {

constexpr std::array<std::uint8_t, 4> TransportAccess = {0xFF, 0x07, 0x80, 0x69};

// T16 counts as a 1 KB card, so only S70 has 256 blocks.
int blocksFor(CardType type) {
    return type == CardType::S70 ? 256 : 64;
}

} // namespace

const char* statusName(Status s) {
    switch (s) {
    case Status::Ok:
        return "ok";
    case Status::NoCard:
        return "no card answered";
    case Status::AuthFailed:
        return "authentication failed";
    case Status::NotAuthenticated:
        return "sector not authenticated";
    case Status::AccessDenied:
        return "access denied";
    case Status::BadAddress:
        return "no such block or sector";
    case Status::BadFrame:
        return "unknown command or wrong length";
    case Status::BadParameter:
        return "bad parameter";
    }
    return "failure";
}

const char* cardTypeName(CardType t) {
    switch (t) {
    case CardType::S50:
        return "s50";
    case CardType::S70:
        return "s70";
    case CardType::T16:
        return "t16";
    }
    return "?";
}

const char* cardStateName(CardState s) {
    switch (s) {
    case CardState::Idle:
        return "idle";
    case CardState::Ready:
        return "ready";
    case CardState::Active:
        return "selected";
    case CardState::Halted:
        return "halted";
    }
    return "?";
}

Card::Card(CardType type, std::vector<Block> blocks) : type_(type), blocks_(std::move(blocks)) {}

Card::Card(const CardSetup& setup)
    : type_(setup.type), blocks_(static_cast<std::size_t>(blocksFor(setup.type))) {
    Block& b0 = blocks_[0];
    std::uint8_t bcc = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        b0[i] = setup.uid[i];
        // The BCC is the XOR of the four UID bytes.
        bcc ^= setup.uid[i];
    }
    b0[4] = bcc;
    b0[5] = sak();
    b0[6] = typeByte();
    b0[7] = 0x00;
    const std::array<std::uint8_t, 8> maker = {0x51, 0x58, 0x37, 0x31, 0x30, 0x30, 0x53, 0x4D};
    for (std::size_t i = 0; i < maker.size(); ++i) {
        b0[8 + i] = maker[i];
    }
    for (int s = 0; s < sectorCount(); ++s) {
        Block& t = raw(trailerOf(s));
        for (std::size_t i = 0; i < 6; ++i) {
            t[i] = setup.keyA[i];
            t[10 + i] = setup.keyB[i];
        }
        // Bytes 6-9 of each trailer take all four transport bytes, the general purpose byte
        // included.
        for (std::size_t i = 0; i < 4; ++i) {
            t[6 + i] = TransportAccess[i];
        }
    }
}

// The type comes from the size alone, so an image never yields T16. error may be null when the
// caller does not want the message.
std::optional<Card> Card::fromImage(const Bytes& image, std::string* error) {
    CardType type;
    if (image.size() == 1024) {
        type = CardType::S50;
    } else if (image.size() == 4096) {
        type = CardType::S70;
    } else {
        if (error != nullptr) {
            *error = "a card image must have 1024 bytes (S50) or 4096 bytes (S70), not " +
                     std::to_string(image.size());
        }
        return std::nullopt;
    }
    std::vector<Block> blocks(image.size() / 16);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (std::size_t i = 0; i < 16; ++i) {
            blocks[b][i] = image[b * 16 + i];
        }
    }
    return Card(type, std::move(blocks));
}

Bytes Card::image() const {
    Bytes out;
    out.reserve(blocks_.size() * 16);
    for (const Block& b : blocks_) {
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Uid Card::uid() const {
    return {blocks_[0][0], blocks_[0][1], blocks_[0][2], blocks_[0][3]};
}

std::uint8_t Card::typeByte() const {
    switch (type_) {
    case CardType::S70:
        return 0x02;
    case CardType::T16:
        return 0x16;
    default:
        return 0x04;
    }
}

std::uint8_t Card::sak() const {
    return type_ == CardType::S70 ? 0x18 : 0x08;
}

int Card::sectorCount() const {
    return type_ == CardType::S70 ? 40 : 16;
}

int Card::blockCount() const {
    return static_cast<int>(blocks_.size());
}

// Blocks 0-127 form sectors 0-31 of four blocks each, and each sector above that has sixteen. So
// block 130 is in sector 32, and trailerOf(33) is 128 + 16 + 15 = 159.
int Card::sectorOfBlock(int block) const {
    return block < 128 ? block / 4 : 32 + (block - 128) / 16;
}

int Card::firstBlockOf(int sector) const {
    return sector < 32 ? sector * 4 : 128 + (sector - 32) * 16;
}

int Card::trailerOf(int sector) const {
    return sector < 32 ? sector * 4 + 3 : 128 + (sector - 32) * 16 + 15;
}

bool Card::isTrailer(int block) const {
    return trailerOf(sectorOfBlock(block)) == block;
}

// From any state but Halted, or from Halted with a wake-up, the card returns to Ready and forgets
// its authentication, so an Active card must be selected again.
bool Card::request(bool wakeUp) {
    if (state_ == CardState::Halted && !wakeUp) {
        return false;
    }
    state_ = CardState::Ready;
    dropAuth();
    return true;
}

// Reports the UID only in Ready and leaves the state unchanged; select is the step that moves on.
std::optional<Uid> Card::anticollision() {
    if (state_ != CardState::Ready) {
        return std::nullopt;
    }
    return uid();
}

bool Card::select() {
    if (state_ != CardState::Ready) {
        return false;
    }
    state_ = CardState::Active;
    return true;
}

bool Card::halt() {
    if (state_ != CardState::Active) {
        return false;
    }
    state_ = CardState::Halted;
    dropAuth();
    return true;
}

void Card::leaveField() {
    state_ = CardState::Idle;
    dropAuth();
}

void Card::dropAuth() {
    authSector_.reset();
}

// Compares the key with the trailer's stored bytes, key A at offset 0 and key B at offset 10, and
// on success replaces any earlier authenticated sector. Key B authenticates even where it is data;
// checkAccess then refuses the later accesses.
Status Card::authenticate(int sector, KeyType key, const Key& value) {
    if (state_ != CardState::Active) {
        return Status::NoCard;
    }
    if (sector < 0 || sector >= sectorCount()) {
        return Status::BadAddress;
    }
    const Block& t = raw(trailerOf(sector));
    const std::size_t at = key == KeyType::A ? 0 : 10;
    bool match = true;
    for (std::size_t i = 0; i < 6; ++i) {
        match = match && t[at + i] == value[i];
    }
    if (!match) {
        // A card drops out of the conversation after a failed authentication.
        state_ = CardState::Idle;
        dropAuth();
        return Status::AuthFailed;
    }
    authSector_ = sector;
    authKey_ = key;
    return Status::Ok;
}

std::optional<Condition> Card::conditionOf(int block) const {
    const int sector = sectorOfBlock(block);
    const Block& t = raw(trailerOf(sector));
    const auto conditions = decodeAccess(t[6], t[7], t[8]);
    if (!conditions) {
        return std::nullopt;
    }
    const int offset = block - firstBlockOf(sector);
    // Four-block sectors have one group per block and sixteen-block sectors one per five blocks:
    // offsets 0-4 give group 0, 10-14 give group 2, and the trailer at offset 15 gives group 3.
    const int group = isTrailer(block) ? 3 : (sector < 32 ? offset : offset / 5);
    return (*conditions)[static_cast<std::size_t>(group)];
}

// The checks run in a fixed order: address, card state, authenticated sector, readable access
// bytes, then key B as data. Callers dereference conditionOf for blocks of the same sector because
// the fourth step has succeeded.
Status Card::checkAccess(int block) const {
    if (block < 0 || block >= blockCount()) {
        return Status::BadAddress;
    }
    if (state_ != CardState::Active) {
        return Status::NoCard;
    }
    const int sector = sectorOfBlock(block);
    // This also fails when no sector is authenticated, since an empty optional never equals a
    // sector number.
    if (authSector_ != sector) {
        return Status::NotAuthenticated;
    }
    const auto trailerCondition = conditionOf(trailerOf(sector));
    if (!trailerCondition) {
        return Status::AccessDenied;
    }
    if (authKey_ == KeyType::B && keyBIsData(*trailerCondition)) {
        return Status::AccessDenied;
    }
    return Status::Ok;
}

Status Card::read(int block, Block& out) {
    if (const Status s = checkAccess(block); s != Status::Ok) {
        return s;
    }
    if (isTrailer(block)) {
        return readTrailer(block, out);
    }
    if (!allows(dataRights(*conditionOf(block)).read, authKey_)) {
        return Status::AccessDenied;
    }
    out = raw(block);
    return Status::Ok;
}

Status Card::readTrailer(int block, Block& out) const {
    const TrailerRights rights = trailerRights(*conditionOf(block));
    const Block& t = raw(block);
    // Bytes 0-5 always stay zero. Bytes 6-9 (the access bytes and general purpose byte) and bytes
    // 10-15 (key B) are copied only where the rights allow, and stay zero otherwise.
    out.fill(0); // key A never leaves the card
    if (allows(rights.accessRead, authKey_)) {
        for (std::size_t i = 6; i < 10; ++i) {
            out[i] = t[i];
        }
    }
    if (allows(rights.keyBRead, authKey_)) {
        for (std::size_t i = 10; i < 16; ++i) {
            out[i] = t[i];
        }
    }
    return Status::Ok;
}

Status Card::write(int block, const Block& data) {
    if (const Status s = checkAccess(block); s != Status::Ok) {
        return s;
    }
    // Block 0 is refused before the access conditions are looked at, whatever they allow.
    if (block == 0) {
        return Status::AccessDenied; // the manufacturer block is read-only
    }
    if (isTrailer(block)) {
        return writeTrailer(block, data);
    }
    if (!allows(dataRights(*conditionOf(block)).write, authKey_)) {
        return Status::AccessDenied;
    }
    raw(block) = data;
    return Status::Ok;
}

Status Card::writeTrailer(int block, const Block& data) {
    const TrailerRights rights = trailerRights(*conditionOf(block));
    const bool keyA = allows(rights.keyAWrite, authKey_);
    const bool access = allows(rights.accessWrite, authKey_);
    const bool keyB = allows(rights.keyBWrite, authKey_);
    // Each part the key may write is written and the other parts keep their bytes; only a key that
    // may write no part at all is refused.
    if (!keyA && !access && !keyB) {
        return Status::AccessDenied;
    }
    // Malformed access bytes would lock the sector for good; the reader
    // refuses to write them.
    if (access && !decodeAccess(data[6], data[7], data[8])) {
        return Status::BadParameter;
    }
    Block& t = raw(block);
    for (std::size_t i = 0; i < 16; ++i) {
        const bool part = i < 6 ? keyA : (i < 10 ? access : keyB);
        if (part) {
            t[i] = data[i];
        }
    }
    return Status::Ok;
}

// Unlike writeTrailer, this changes only bytes 0-5 and needs a trailer block, returning BadAddress
// for a data block.
Status Card::changeKeyA(int block, const Key& value) {
    if (const Status s = checkAccess(block); s != Status::Ok) {
        return s;
    }
    if (!isTrailer(block)) {
        return Status::BadAddress;
    }
    if (!allows(trailerRights(*conditionOf(block)).keyAWrite, authKey_)) {
        return Status::AccessDenied;
    }
    for (std::size_t i = 0; i < 6; ++i) {
        raw(block)[i] = value[i];
    }
    return Status::Ok;
}

} // namespace qxsim
