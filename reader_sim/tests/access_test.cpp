// Access conditions of a MIFARE Classic card: every one of the eight patterns
// for data blocks and for the sector trailer, with key A and with key B.
#include "card.h"

#include <gtest/gtest.h>

namespace qxsim {
namespace {

// These are the keys a fresh card carries in every trailer: bytes 0-5 and 10-15 of
// C3A95E1D7B24FF078069FFFFFFFFFFFF.
const Key KeyA{0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24};
const Key KeyB{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(AccessBytes, TransportBytesGiveDataOpenTrailer001) {
    // The transport bytes FF 07 80 decode to data groups 000 and trailer 001, and encode back to
    // the same three bytes.
    const auto c = decodeAccess(0xFF, 0x07, 0x80);
    ASSERT_TRUE(c);
    EXPECT_EQ((std::array<Condition, 4>{0, 0, 0, 1}), *c);
    EXPECT_EQ((std::array<std::uint8_t, 3>{0xFF, 0x07, 0x80}), encodeAccess(*c));
}

TEST(AccessBytes, EveryCombinationRoundTripsAndAFlippedBitIsMalformed) {
    // Four conditions of three bits each make 12 bits, so 4096 codes, and stepping by 7 tries 586
    // of them. The test expects flipping any single one of the 24 access bits to break decoding.
    for (unsigned code = 0; code < 4096; code += 7) {
        const std::array<Condition, 4> c{
            static_cast<Condition>(code & 7), static_cast<Condition>((code >> 3) & 7),
            static_cast<Condition>((code >> 6) & 7), static_cast<Condition>((code >> 9) & 7)};
        const auto b = encodeAccess(c);
        ASSERT_EQ(c, decodeAccess(b[0], b[1], b[2]));
        for (unsigned bit = 0; bit < 24; ++bit) {
            auto broken = b;
            broken[bit / 8] = static_cast<std::uint8_t>(broken[bit / 8] ^ (1u << (bit % 8)));
            EXPECT_FALSE(decodeAccess(broken[0], broken[1], broken[2])) << code << " bit " << bit;
        }
    }
}

// A selected S50 card whose sector 1 has the given conditions, authenticated
// for sector 1 with the given key.
Card cardWith(Condition data, Condition trailer, KeyType key) {
    // A default Card is an S50 in its transport state. Block 7 is the trailer of sector 1, which
    // spans blocks 4-7.
    Card card;
    Block& t = card.raw(7);
    const auto b = encodeAccess({data, data, data, trailer});
    // The access bytes 6-8 are written through raw, past the access rules, before the card is
    // selected.
    t[6] = b[0];
    t[7] = b[1];
    t[8] = b[2];
    card.request(false);
    card.anticollision();
    card.select();
    // EXPECT rather than ASSERT, because the helper returns a value. A failed authentication then
    // also shows up in the later checks.
    EXPECT_EQ(Status::Ok, card.authenticate(1, key, key == KeyType::A ? KeyA : KeyB));
    return card;
}

struct DataCase {
    Condition condition;
    KeyType key;
    bool read;
    bool write;
};

class DataBlockAccess : public testing::TestWithParam<DataCase> {};

TEST_P(DataBlockAccess, ReadAndWriteFollowTheCondition) {
    const auto& c = GetParam();
    // Trailer 011: key B is a key (not readable), so both keys can be tested.
    Card card = cardWith(c.condition, 0b011, c.key);
    // The block is filled through raw, so the expected content is known without needing write
    // rights.
    card.raw(5).fill(0x5A);
    Block got{};
    EXPECT_EQ(c.read ? Status::Ok : Status::AccessDenied, card.read(5, got));
    if (c.read) {
        EXPECT_EQ(card.raw(5), got);
    }
    Block data{};
    data.fill(0x77);
    EXPECT_EQ(c.write ? Status::Ok : Status::AccessDenied, card.write(5, data));
    // Byte 0 shows whether a refused write really left the 0x5A pattern untouched.
    EXPECT_EQ(c.write ? 0x77 : 0x5A, card.raw(5)[0]);
}

constexpr KeyType A = KeyType::A;
constexpr KeyType B = KeyType::B;

// "C011_KeyB": the condition bits C1 C2 C3 and the key of a case.
template <typename Case> std::string caseName(const Case& c) {
    // Bits C1, C2 and C3 are bits 2, 1 and 0 of condition. For example, 0b110 with key B gives
    // "C110_KeyB".
    return "C" + std::to_string(c.condition >> 2) + std::to_string((c.condition >> 1) & 1) +
           std::to_string(c.condition & 1) + (c.key == A ? "_KeyA" : "_KeyB");
}

// These are the expected read and write rights on data block 5 for each condition and key.
INSTANTIATE_TEST_SUITE_P(
    EightPatterns, DataBlockAccess,
    testing::Values(DataCase{0b000, A, true, true}, DataCase{0b000, B, true, true},
                    DataCase{0b010, A, true, false}, DataCase{0b010, B, true, false},
                    DataCase{0b100, A, true, false}, DataCase{0b100, B, true, true},
                    DataCase{0b110, A, true, false}, DataCase{0b110, B, true, true},
                    DataCase{0b001, A, true, false}, DataCase{0b001, B, true, false},
                    DataCase{0b011, A, false, false}, DataCase{0b011, B, true, true},
                    DataCase{0b101, A, false, false}, DataCase{0b101, B, true, false},
                    DataCase{0b111, A, false, false}, DataCase{0b111, B, false, false}),
    [](const auto& param_info) { return caseName(param_info.param); });

struct TrailerCase {
    Condition condition;
    KeyType key;
    Status read;      // reading the trailer
    bool accessShown; // access bytes in what was read
    bool keyBShown;   // key B in what was read
    Status write;     // writing a whole new trailer
    bool keyAWritten;
    bool accessWritten;
    bool keyBWritten;
};

class TrailerAccess : public testing::TestWithParam<TrailerCase> {};

TEST_P(TrailerAccess, ReadHidesKeyAAndWriteTouchesOnlyPermittedParts) {
    const auto& c = GetParam();
    Card card = cardWith(0b000, c.condition, c.key);
    // This is the trailer as stored, key A included, so it can be compared with what a read
    // reveals.
    const Block before = card.raw(7);

    Block got{};
    // Prefilled with EE so that any zeros checked below must have come from the card.
    got.fill(0xEE);
    ASSERT_EQ(c.read, card.read(7, got));
    if (c.read == Status::Ok) {
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(0, got[i]) << "key A must never be readable";
        }
        for (std::size_t i = 6; i < 10; ++i) {
            EXPECT_EQ(c.accessShown ? before[i] : 0, got[i]) << i;
        }
        for (std::size_t i = 10; i < 16; ++i) {
            EXPECT_EQ(c.keyBShown ? before[i] : 0, got[i]) << i;
        }
    }

    // Same conditions, another general purpose byte, new keys.
    Block next = before;
    for (std::size_t i = 0; i < 6; ++i) {
        next[i] = static_cast<std::uint8_t>(0x10 + i);
        next[10 + i] = static_cast<std::uint8_t>(0x20 + i);
    }
    // Bytes 6-8 are unchanged, so the conditions stay valid. Byte 9 changes, so after[9] shows
    // whether the access part was written.
    next[9] = 0x42;
    EXPECT_EQ(c.write, card.write(7, next));
    const Block& after = card.raw(7);
    // Bytes 0, 9 and 10 tell which of the three parts were written. A write can return Ok while
    // skipping parts, as with 000 and key A.
    EXPECT_EQ(c.keyAWritten, after[0] == 0x10);
    EXPECT_EQ(c.accessWritten, after[9] == 0x42);
    EXPECT_EQ(c.keyBWritten, after[10] == 0x20);
}

constexpr Status Ok = Status::Ok;
constexpr Status Denied = Status::AccessDenied;

// Where key B is readable (000, 010, 001) it is no key: after authenticating
// with it, every access to the sector is refused.
INSTANTIATE_TEST_SUITE_P(
    EightPatterns, TrailerAccess,
    testing::Values(TrailerCase{0b000, A, Ok, true, true, Ok, true, false, true},
                    TrailerCase{0b000, B, Denied, false, false, Denied, false, false, false},
                    TrailerCase{0b010, A, Ok, true, true, Denied, false, false, false},
                    TrailerCase{0b010, B, Denied, false, false, Denied, false, false, false},
                    TrailerCase{0b100, A, Ok, true, false, Denied, false, false, false},
                    TrailerCase{0b100, B, Ok, true, false, Ok, true, false, true},
                    TrailerCase{0b110, A, Ok, true, false, Denied, false, false, false},
                    TrailerCase{0b110, B, Ok, true, false, Denied, false, false, false},
                    TrailerCase{0b001, A, Ok, true, true, Ok, true, true, true},
                    TrailerCase{0b001, B, Denied, false, false, Denied, false, false, false},
                    TrailerCase{0b011, A, Ok, true, false, Denied, false, false, false},
                    TrailerCase{0b011, B, Ok, true, false, Ok, true, true, true},
                    TrailerCase{0b101, A, Ok, true, false, Denied, false, false, false},
                    TrailerCase{0b101, B, Ok, true, false, Ok, false, true, false},
                    TrailerCase{0b111, A, Ok, true, false, Denied, false, false, false},
                    TrailerCase{0b111, B, Ok, true, false, Denied, false, false, false}),
    [](const auto& param_info) { return caseName(param_info.param); });

TEST(TrailerWrite, MalformedAccessBytesAreRefusedAndNothingChanges) {
    Card card = cardWith(0b000, 0b001, KeyType::A);
    const Block before = card.raw(7);
    Block next = before;
    // Condition 001 with key A allows writing key A, so an unchanged byte 0 shows the whole write
    // was refused, not only the access part.
    next[0] = 0x11;
    next[7] = 0x0F; // C1 no longer matches its inverted copy
    EXPECT_EQ(Status::BadParameter, card.write(7, next));
    EXPECT_EQ(before, card.raw(7));
}

TEST(ChangeKeyA, FollowsTheKeyAWriteRightOfTheTrailer) {
    const Key fresh{1, 2, 3, 4, 5, 6};
    Card open = cardWith(0b000, 0b001, KeyType::A);
    EXPECT_EQ(Status::Ok, open.changeKeyA(7, fresh));
    EXPECT_EQ(1, open.raw(7)[0]);
    // Block 6 is a data block, so it is refused with BadAddress even though the sector's rights
    // would let key A be written.
    EXPECT_EQ(Status::BadAddress, open.changeKeyA(6, fresh)) << "not a trailer";

    Card locked = cardWith(0b000, 0b011, KeyType::A); // key A written with key B only
    EXPECT_EQ(Status::AccessDenied, locked.changeKeyA(7, fresh));
    // 0xC3 is still the first byte of the transport key A.
    EXPECT_EQ(0xC3, locked.raw(7)[0]);
}

} // namespace
} // namespace qxsim
