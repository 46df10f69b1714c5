#include <algorithm>

#include "SaveTestSupport.h"
#include "game/SavedStateBlock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

AdvSaveBlock* AsAdvBlock(Bytes& bytes) {
    return reinterpret_cast<AdvSaveBlock*>(bytes.data());
}

// The first offset at which two byte ranges differ, or -1.
long FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    const auto m = std::mismatch(a, a + n, b);
    return m.first == a + n ? -1 : static_cast<long>(m.first - a);
}

class SaveImageTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        game().SetCommonBlock(SaveCommonBlock{});
        game().ReadCommonBlock();  // creates the file
        ErrorBoxes();
    }
    std::size_t InBlock(std::size_t offset) { return SaveSlotImage::SavedStateAt + offset; }
};

// Every meaningful byte of the saved state block survives a load and the next save: a field
// missed by the reader or the writer, or one at a wrong offset, shows as a difference.
TEST_F(SaveImageTest, WholeSlotRoundTripsThroughLoadAndSave) {
    SaveSlotImage image;
    for (std::size_t i = SaveSlotImage::OriginAt; i < SaveSlotImage::Size; ++i)
        image.bytes[i] = static_cast<std::uint8_t>(i * 7 + 13);
    host::LeWriter out(image.bytes.data(), image.bytes.size());
    out.U16(SaveSlotImage::ChapterNumberAt, 5);
    out.U16(SaveSlotImage::OriginAt, 1);
    std::fill_n(image.bytes.begin() + SaveSlotImage::ReservedAt, SaveSlotImage::ReservedSize, 0);
    // Bytes without meaning come back as zeros.
    const std::pair<std::size_t, std::size_t> unused[] = {
        {0, 4},         {12046, 12048}, {12066, 12068}, {12074, 12076}, {12350, 12352},
        {17332, 17336}, {17348, 17350}, {29198, 29200}, {29294, 30228}};
    for (const auto& [from, to] : unused)
        std::fill(image.bytes.begin() + InBlock(from), image.bytes.begin() + InBlock(to), 0);
    // Values the load checks get values a game can have; squad members above 24 so that the
    // enemies' records do not land on the cast's.
    for (std::size_t s = 0; s < SquadCount; ++s) {
        for (std::size_t k = 0; k < 3; ++k)
            out.I16(InBlock(4 + 60 * s + 2 * k), static_cast<std::int16_t>(100 + 3 * s + k));
        out.I16(InBlock(4 + 60 * s + 18), static_cast<std::int16_t>(s % 250));
    }
    out.I16(InBlock(28980), 5);
    for (std::size_t i = 0; i < 12; ++i)
        out.I16(InBlock(29102 + 2 * i), static_cast<std::int16_t>(i + 1));
    out.I16(InBlock(29128), 40);
    out.I16(InBlock(29130), 41);
    out.I16(InBlock(12464), 36);
    out.I16(InBlock(12970), 16);
    out.I16(InBlock(28936), 256);
    out.I16(InBlock(28938), 3);
    out.I16(InBlock(28942 + 6), 2);
    out.I16(InBlock(28942 + 10), 4);
    out.I16(InBlock(SavedStateBlock::RouteAt), 2);
    PatchFile(SaveFile::ImageAt(0), Bytes(image.bytes.begin(), image.bytes.end()));

    game().LoadSlot(0);
    ASSERT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(game().Chapter(), 3);  // number 5
    EXPECT_EQ(game().SaveOrigin(), 1);
    EXPECT_EQ(game().AdvScript(),
              static_cast<std::int16_t>(host::LeReader(image.bytes.data(), 16).U16(8)));
    Bytes advBlock(SaveSlotImage::AdvBlockSize, 0);
    game().SetAdvSaveBlock(AsAdvBlock(advBlock));
    game().RestoreSlotImage();
    EXPECT_EQ(FirstDifference(advBlock.data(), image.bytes.data() + SaveSlotImage::AdvBlockAt,
                              SaveSlotImage::AdvBlockSize),
              -1);
    EXPECT_EQ(game().Route(), 2);

    const std::unique_ptr<SaveSlotImage> again = game().BuildSaveImage();
    EXPECT_EQ(
        FirstDifference(again->bytes.data() + SaveSlotImage::SavedStateAt,
                        image.bytes.data() + SaveSlotImage::SavedStateAt, SavedStateBlock::Size),
        -1)
        << "offset in the saved state block";
    const std::size_t records = SaveSlotImage::CastRecordsAt;
    EXPECT_EQ(FirstDifference(again->bytes.data() + records, image.bytes.data() + records,
                              SaveSlotImage::Size - records),
              -1)
        << "offset from the cast's records";
    EXPECT_EQ(host::LeReader(again->bytes.data(), 4).U16(2), 1);
}

TEST_F(SaveImageTest, KeyFieldsLieAtTheirImageOffsets) {
    game().SetFlag(12345);
    game().SetChapter(2);
    game().SetRoute(1);
    game().SetCharacterInPlay(7, 3);
    game().ResourceState().mana = 123456;
    game().ResourceState().reserve = 28000;
    game().Queues().crews[0].orderIndex = 1;  // the army flag of character 22
    game().Characters().records[24].hp = 777;
    const std::unique_ptr<SaveSlotImage> image = game().BuildSaveImage();
    const Bytes b(image->bytes.begin(), image->bytes.end());
    EXPECT_EQ(b[InBlock(SavedStateBlock::GameFlagsAt) + 12345 / 8], 1 << (12345 % 8));
    EXPECT_EQ(I16At(b, 13776), 2);      // chapter
    EXPECT_EQ(I16At(b, 30950), 1);      // route
    EXPECT_EQ(I16At(b, 5316 + 14), 3);  // in play, character 7
    EXPECT_EQ(I32At(b, InBlock(17336)), 123456);
    EXPECT_EQ(I32At(b, InBlock(17340)), 28000);
    EXPECT_EQ(I16At(b, InBlock(17536)), 1);
    EXPECT_EQ(I32At(b, SaveSlotImage::CastRecordsAt + 24 * 104 + 24), 777);
    EXPECT_EQ(I16At(b, 0), 3);  // chapter 2 without flag 1
    EXPECT_EQ(I16At(b, 2), 0);  // saved on the map
    for (std::size_t i = SaveSlotImage::AdvBlockAt; i < SaveSlotImage::SavedStateAt; ++i)
        ASSERT_EQ(b[i], 0) << "no story block registered: zeros at " << i;
    for (std::size_t i = SaveSlotImage::ReservedAt; i < SaveSlotImage::CastRecordsAt; ++i)
        ASSERT_EQ(b[i], 0);
}

TEST_F(SaveImageTest, ChapterNumbersFollowChapterAndFlags) {
    struct Case {
        std::int16_t chapter;
        std::vector<int> flags;
        std::int16_t number;
    };
    const Case cases[] = {
        {0, {}, 1},     {1, {1}, 2},  {2, {}, 3},      {2, {1}, 4},     {3, {}, 5},   {4, {1}, 8},
        {5, {4, 5}, 9}, {5, {5}, 10}, {5, {6, 3}, 11}, {5, {3, 7}, 12}, {5, {7}, 13}, {5, {}, 12},
        {6, {}, 15},    {7, {}, 14},  {8, {1}, 0},     {-1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        game().ClearFlags();
        for (int f : c.flags) game().SetFlag(f);
        game().SetChapter(c.chapter);
        EXPECT_EQ(game().SaveChapterNumber(), c.number);
        if (c.number != 0) {
            EXPECT_EQ(GameState::ChapterOfSaveNumber(c.number), c.chapter);
        }
    }
    for (std::int16_t n : {0, 16, -1, 1000}) EXPECT_EQ(GameState::ChapterOfSaveNumber(n), 0);
}

TEST_F(SaveImageTest, StoryBlockIsSavedRestoredAndHandedOver) {
    Bytes block(SaveSlotImage::AdvBlockSize);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i % 251 + 1);
    host::LeWriter(block.data(), block.size()).U16(4, 321);
    host::LeWriter(block.data(), block.size()).U16(6, 9);
    game().SetAdvSaveBlock(AsAdvBlock(block));
    game().SetSaveOrigin(1);
    game().SaveSlot(3);

    // A load sets the script and block to resume at once; the scene's block waits.
    game().SetAdvSaveBlock(nullptr);
    game().LoadSlot(3);
    EXPECT_EQ(game().AdvScript(), 321);
    EXPECT_EQ(game().ResumeTextBlock(), 9);
    EXPECT_EQ(game().SaveOrigin(), 1);
    Bytes scene(SaveSlotImage::AdvBlockSize, 0);
    game().SetAdvSaveBlock(AsAdvBlock(scene));
    game().RestoreSlotImage();
    EXPECT_TRUE(scene == block);
    // A second restore does nothing.
    scene.assign(scene.size(), 0);
    game().RestoreSlotImage();
    EXPECT_EQ(scene[100], 0);

    // The hand-over while the options screen runs.
    EXPECT_EQ(game().HasPendingAdvSaveBlock(), 0);
    host::LeWriter(block.data(), block.size()).U16(4, 55);
    game().StoreAdvSaveBlock(AsAdvBlock(block));
    EXPECT_EQ(game().HasPendingAdvSaveBlock(), 1);
    EXPECT_EQ(game().AdvScript(), 55);
    EXPECT_EQ(game().ResumeTextBlock(), 9);
    Bytes back(SaveSlotImage::AdvBlockSize, 0);
    game().TakeAdvSaveBlock(AsAdvBlock(back));
    EXPECT_TRUE(back == block);
    EXPECT_EQ(game().HasPendingAdvSaveBlock(), 0);
}

TEST_F(SaveImageTest, EnemyRecordsReturnToTheCharactersInTheirSlots) {
    game().Squads().squads[6].members[0] = 300;
    game().Squads().squads[6].members[1] = 0;  // empty: character 0's record
    game().Squads().squads[59].members[2] = 4095;
    game().Characters().records[300].hp = 4242;
    game().Characters().records[4095].hp = 5151;
    game().Characters().records[0].hp = 99;
    game().SaveSlot(0);
    game().Characters().records[300].hp = 1;
    game().Characters().records[4095].hp = 1;
    game().Characters().records[0].hp = 1;
    game().LoadSlot(0);
    game().RestoreSlotImage();
    EXPECT_EQ(game().Characters().records[300].hp, 4242);
    EXPECT_EQ(game().Characters().records[4095].hp, 5151);
    EXPECT_EQ(game().Characters().records[0].hp, 99);
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(SaveImageTest, CarryOverMovesTheSecondOfAPairOntoTheFirst) {
    auto& records = game().Characters().records;
    records[1].classRank = 6;
    records[2].level = 5;
    records[2].condition = 7;
    records[2].classRank = 3;
    records[2].slots[0] = 4;
    records[3].level = 6;
    records[3].condition = 8;
    records[3].classRank = 4;
    records[4].level = 9;
    records[4].classRank = 2;
    game().SetCharacterInPlay(2, 1);
    game().SetCharacterInPlay(3, 1);
    game().SetCharacterInPlay(4, 0);
    game().SaveSlot(0);

    game_ = std::make_unique<GameState>();
    game().LoadCarryOverSlot(0);
    ASSERT_EQ(game().SlotImageLoaded(), 1);
    for (std::int16_t c = 1; c <= 4; ++c) GiveGrowth(c);
    game().Characters().records[1].classRank = 1;
    game().Characters().records[2].level = 1;
    game().ApplyCarryOverCharacters();
    EXPECT_EQ(game().CharacterLevel(1), 5);  // from character 2, in play and even
    EXPECT_EQ(game().CharacterCondition(1), 7);
    EXPECT_EQ(game().Characters().records[1].slots[0], 4);
    EXPECT_EQ(game().Characters().records[1].classRank, 6);  // its own, not character 2's
    EXPECT_EQ(game().Characters().records[2].level, 1);
    EXPECT_EQ(game().CharacterLevel(3), 6);  // odd: its own
    EXPECT_EQ(game().Characters().records[3].classRank, 4);
    EXPECT_EQ(game().CharacterLevel(4), 9);  // not in play: its own
    EXPECT_EQ(game().Characters().records[4].classRank, 2);
    EXPECT_EQ(game().SlotImageLoaded(), 0);
    EXPECT_EQ(game().SlotImagePending(), 0);

    // After a failed read nothing is carried over.
    game().Characters().records[3].level = 2;
    game().LoadCarryOverSlot(50);
    game().ApplyCarryOverCharacters();
    EXPECT_EQ(game().Characters().records[3].level, 2);
}

}  // namespace
