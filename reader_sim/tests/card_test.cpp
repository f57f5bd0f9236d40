// The card's memory layout, its protocol states and its image form.
#include "card.h"

#include <gtest/gtest.h>

namespace qxsim {
namespace {

const Key KeyA{0xC3, 0xA9, 0x5E, 0x1D, 0x7B, 0x24};

// Request, anticollision and select, in this order, bring the card to the selected state that
// authentication needs.
void selectCard(Card& card) {
    ASSERT_TRUE(card.request(false));
    ASSERT_TRUE(card.anticollision());
    ASSERT_TRUE(card.select());
}

TEST(CardLayout, FreshS50HasUidBccAndTransportTrailers) {
    Card card(CardSetup{CardType::S50, {0x12, 0x34, 0x56, 0x78}});
    EXPECT_EQ(64, card.blockCount());
    EXPECT_EQ(16, card.sectorCount());
    const Block& b0 = card.raw(0);
    EXPECT_EQ("12345678", toHex(std::span(b0.data(), 4)));
    // BCC is the XOR of the four UID bytes: 12^34=26, 26^56=70, 70^78=08. Byte 5 also reads 08.
    EXPECT_EQ(0x12 ^ 0x34 ^ 0x56 ^ 0x78, b0[4]);
    EXPECT_EQ(0x08, b0[5]);
    // Bytes 6-7 are the type byte 04 followed by 00, the same pair a request returns.
    EXPECT_EQ("0400", toHex(std::span(b0.data() + 6, 2)));
    EXPECT_EQ("C3A95E1D7B24FF078069FFFFFFFFFFFF", toHex(card.raw(63)));
    EXPECT_EQ(Block{}, card.raw(62));
    EXPECT_EQ(0x04, card.typeByte());
}

TEST(CardLayout, S70HasFortySectorsWithSixteenBlockSectorsAtTheEnd) {
    Card card(CardSetup{CardType::S70});
    EXPECT_EQ(256, card.blockCount());
    EXPECT_EQ(40, card.sectorCount());
    EXPECT_EQ(0x02, card.typeByte());
    // Sectors 0-31 have four blocks each (blocks 0-127) and sectors 32-39 have sixteen. The
    // trailer of 32 is 128+15 = 143 and that of 39 is 255. Block 150 lies (150-128)/16 = 1 sector
    // past 32, so in sector 33.
    EXPECT_EQ(127, card.trailerOf(31));
    EXPECT_EQ(143, card.trailerOf(32));
    EXPECT_EQ(255, card.trailerOf(39));
    EXPECT_EQ(33, card.sectorOfBlock(150));
    // 131 would be a trailer if the sectors had four blocks, but here it is a data block of sector
    // 32.
    EXPECT_FALSE(card.isTrailer(131));
    EXPECT_EQ("C3A95E1D7B24FF078069FFFFFFFFFFFF", toHex(card.raw(255)));
}

TEST(CardLayout, SixteenBlockSectorsUseFiveBlockGroups) {
    Card card(CardSetup{CardType::S70});
    // Sector 33 (blocks 144..159): group 0 open, group 1 read-only, group 2 open.
    const auto b = encodeAccess({0b000, 0b010, 0b000, 0b001});
    card.raw(159)[6] = b[0];
    card.raw(159)[7] = b[1];
    card.raw(159)[8] = b[2];
    selectCard(card);
    ASSERT_EQ(Status::Ok, card.authenticate(33, KeyType::A, KeyA));
    Block data{};
    data.fill(1);
    // The groups in sector 33 are blocks 144-148, 149-153 and 154-158. These writes probe both
    // edges of group 1.
    EXPECT_EQ(Status::Ok, card.write(148, data));           // group 0
    EXPECT_EQ(Status::AccessDenied, card.write(149, data)); // group 1
    EXPECT_EQ(Status::AccessDenied, card.write(153, data)); // group 1
    EXPECT_EQ(Status::Ok, card.write(154, data));           // group 2
}

TEST(CardStates, HaltedCardIgnoresRequestUntilTakenAwayAndBack) {
    Card card;
    selectCard(card);
    EXPECT_TRUE(card.halt());
    EXPECT_EQ(CardState::Halted, card.state());
    EXPECT_FALSE(card.request(false));
    // request(true) is the wake-up. A plain request stays unanswered until leaveField.
    EXPECT_TRUE(card.request(true)) << "a wake-up reaches a halted card";
    ASSERT_TRUE(card.select());
    ASSERT_TRUE(card.halt());
    card.leaveField();
    EXPECT_TRUE(card.request(false));
}

TEST(CardStates, StepsOutOfOrderAreNotAnswered) {
    Card card;
    EXPECT_FALSE(card.anticollision()) << "idle";
    EXPECT_FALSE(card.select());
    EXPECT_FALSE(card.halt());
    EXPECT_EQ(Status::NoCard, card.authenticate(0, KeyType::A, KeyA));
    Block b{};
    EXPECT_EQ(Status::NoCard, card.read(4, b));
}

TEST(CardStates, FailedAuthenticationDropsTheCardBackToIdle) {
    Card card;
    selectCard(card);
    ASSERT_EQ(Status::Ok, card.authenticate(1, KeyType::A, KeyA));
    EXPECT_EQ(Status::AuthFailed, card.authenticate(1, KeyType::A, Key{}));
    EXPECT_EQ(CardState::Idle, card.state());
    EXPECT_FALSE(card.authSector());
    Block b{};
    // The answer is NoCard, not NotAuthenticated, because the card is no longer selected.
    EXPECT_EQ(Status::NoCard, card.read(4, b));
}

TEST(CardAccess, OnlyTheAuthenticatedSectorAndNeverTheMakerBlock) {
    Card card;
    selectCard(card);
    Block b{};
    EXPECT_EQ(Status::NotAuthenticated, card.read(4, b));
    ASSERT_EQ(Status::Ok, card.authenticate(0, KeyType::A, KeyA));
    // Authentication covers only sector 0, which spans blocks 0-3.
    EXPECT_EQ(Status::NotAuthenticated, card.read(4, b));
    EXPECT_EQ(Status::BadAddress, card.read(64, b));
    EXPECT_EQ(Status::Ok, card.read(0, b));
    EXPECT_EQ(card.raw(0), b);
    // Block 0 stays read-only although the data conditions of sector 0 are open.
    EXPECT_EQ(Status::AccessDenied, card.write(0, Block{}));
    EXPECT_EQ(Status::BadAddress, card.authenticate(16, KeyType::A, KeyA));
}

TEST(CardImage, RoundTripsAndRefusesOtherSizes) {
    Card card(CardSetup{CardType::S70});
    card.raw(200).fill(0x99);
    std::string error;
    const auto back = Card::fromImage(card.image(), &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(CardType::S70, back->type());
    EXPECT_EQ(card.image(), back->image());

    // 1024 and 4096 bytes are 64 and 256 blocks of 16 bytes. 2048 fits neither card.
    for (std::size_t size : {0u, 1023u, 1025u, 2048u, 4097u}) {
        EXPECT_FALSE(Card::fromImage(Bytes(size), &error)) << size;
        EXPECT_NE(std::string::npos, error.find("1024")) << error;
    }
}

} // namespace
} // namespace qxsim
