/*
 * Builds save slots, sends them through the save file and the running game, and compares the
 * results byte by byte with hand-worked offsets. LoadSlot checks a slot and takes over a few
 * values at once, such as script and origin, but leaves the image pending. RestoreSlotImage then
 * applies that image once and fills the registered story block, so the block has to be registered
 * before that call. BuildSaveImage and SaveSlot go the other way, from game state to bytes.
 * Carry-over into a new game takes its own route, LoadCarryOverSlot and then
 * ApplyCarryOverCharacters.
 */
#include <algorithm>

#include "SaveTestSupport.h"
#include "game/SavedStateBlock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A story block whose fields all hold distinct values that a scene can have.
AdvSaveBlock DistinctStoryBlock(std::int16_t script) {
    AdvSaveBlock b;
    std::int16_t next = 1;
    b.reserved0[1] = 0xa5;
    b.scriptNumber = script;
    b.textBlockCounter = 9;
    b.bgm = 12;
    // The entries get 1, 2, 3 and so on in array order, so two swapped entries would show in a
    // byte comparison.
    for (std::int16_t& se : b.loopedSe) se = next++;
    b.backgroundNumber = 300;
    b.blackedOut = 1;
    b.shear = 1;
    b.isEventPicture = 1;
    b.sceneGhost = 1;
    b.backgroundTint[2] = 77;
    b.pulseRunning = 1;
    b.pulse[0] = 1;
    b.pulse[3] = 40;
    b.swayRunning = 1;
    b.sway[4] = 1;
    b.shake[1] = 5;
    b.shakeCamera[0] = -12;
    b.sceneOffsetX = -300;
    b.sceneOffsetY = 20;
    b.portraitOffsetX = -300;
    b.portraitOffsetY = 20;
    b.ghostOffsetX = 2.5f;
    b.zoomY = 1.25f;
    b.insetBottom = 16;
    b.cameraX = 100;
    b.cameraRequestY = -44.5f;
    b.overlays[1] = ColorOverlay{1, 2, 3, 4, 3, 1};
    // Values follow from the slot number, which lets a test check one slot by arithmetic: slot 3
    // has x -3000, slot 7 has green tint 7, and slot 5 alone shows its plate.
    for (int s = 0; s < AdvSaveBlock::PortraitSlotCount; ++s) {
        PortraitSlot& p = b.portraitSlots[s];
        p.character = static_cast<std::int16_t>(s + 1);
        p.expression = static_cast<std::int16_t>(s + 2);
        p.plateShown = s == 5;
        p.plateNode = static_cast<std::int16_t>(200 + s);
        p.x = -1000 * s;
        p.y = 3 * s;
        p.rotation = 0.5f * s;
        p.tint[1] = static_cast<std::uint8_t>(s);
        p.scaleY = 2;
    }
    b.reserved1704[3] = 0x5a;
    return b;
}

Bytes StoredBytes(const AdvSaveBlock& b) {
    // Blocks are compared in their stored form and not as structs in memory, so padding between
    // members cannot cause a difference. The buffer starts as zeros, so a byte that Write leaves
    // out reads as 0.
    Bytes bytes(AdvSaveBlock::Size);
    host::LeWriter out(bytes.data(), bytes.size());
    b.Write(out, 0);
    return bytes;
}

// The first offset at which two byte ranges differ, or -1.
long FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    // The second range is passed without an end, so both must hold at least n bytes. Ranges that
    // first differ in their third byte give 2.
    const auto m = std::mismatch(a, a + n, b);
    return m.first == a + n ? -1 : static_cast<long>(m.first - a);
}

// Starts each test with an existing save file and an empty list of error boxes. PatchFile opens
// only a file that exists, so the tests that patch a slot without saving first depend on this.
class SaveImageTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        game().SetCommonBlock(SaveCommonBlock{});
        game().ReadCommonBlock();  // creates the file
        // Called for its side effect: it takes the boxes recorded during set-up, so later checks
        // see only those of the test itself.
        ErrorBoxes();
    }
    // Turns an offset within the saved state block into one within the whole slot image.
    std::size_t InBlock(std::size_t offset) { return SaveSlotImage::SavedStateAt + offset; }
};

// Every meaningful byte of the saved state block survives a load and the next save: a field
// missed by the reader or the writer, or one at a wrong offset, shows as a difference.
TEST_F(SaveImageTest, WholeSlotRoundTripsThroughLoadAndSave) {
    SaveSlotImage image;
    // The factor 7 is odd, so the pattern repeats only after 256 bytes and neighbours differ by 7
    // modulo 256. A field read a few bytes off therefore gets a wrong value. Byte 10, for example,
    // holds 83.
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
    // Each pair is a half-open range within the block: {0, 4} clears bytes 0 to 3. The built image
    // has zeros there, so leftover pattern bytes would count as differences.
    for (const auto& [from, to] : unused)
        std::fill(image.bytes.begin() + InBlock(from), image.bytes.begin() + InBlock(to), 0);
    // Values the load checks get values a game can have; squad members above 24 so that the
    // enemies' records do not land on the cast's.
    for (std::size_t s = 0; s < SquadCount; ++s) {
        // Squad records are 60 bytes apart from offset 4 and begin with three 16-bit members.
        // Squad 1 gets 103, 104 and 105 at offsets 64, 66 and 68. No number occurs twice, so no
        // two enemy records go to the same character.
        for (std::size_t k = 0; k < 3; ++k)
            out.I16(InBlock(4 + 60 * s + 2 * k), static_cast<std::int16_t>(100 + 3 * s + k));
        // The remainder keeps this value within 0 to 249, where the fill pattern could give any
        // 16-bit number.
        out.I16(InBlock(4 + 60 * s + 18), static_cast<std::int16_t>(s % 250));
    }
    out.I16(InBlock(28980), 5);
    for (std::size_t i = 0; i < 12; ++i)
        out.I16(InBlock(29102 + 2 * i), static_cast<std::int16_t>(i + 1));
    out.I16(InBlock(29128), 40);
    out.I16(InBlock(29130), 41);
    out.I16(InBlock(12464), 36);
    out.I16(InBlock(12970), 16);
    // The same number as the entries filled by the loop below, which are 12 bytes apart and get
    // the values 1 to 25 in turn.
    out.I16(InBlock(28936), 256);
    for (std::size_t e = 0; e < 256; ++e)  // each waiting entry names a map mode
        out.I16(InBlock(SavedStateBlock::EventQueueAt + 12 * e),
                static_cast<std::int16_t>(1 + e % 25));
    out.I16(InBlock(28938), 3);
    out.I16(InBlock(28942 + 6), 2);
    out.I16(InBlock(28942 + 10), 4);
    out.I16(InBlock(SavedStateBlock::RouteAt), 2);
    // This has to come after the pattern fill, because loading refuses a story block with
    // impossible values and the raw pattern would be taken as such fields.
    DistinctStoryBlock(77).Write(out, SaveSlotImage::AdvBlockAt);
    PatchFile(SaveFile::ImageAt(0), Bytes(image.bytes.begin(), image.bytes.end()));

    game().LoadSlot(0);
    ASSERT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(game().Chapter(), 3);  // number 5
    EXPECT_EQ(game().SaveOrigin(), 1);
    EXPECT_EQ(game().AdvScript(), 77);
    // The block is registered only after the load, and RestoreSlotImage still fills it from the
    // pending image.
    AdvSaveBlock advBlock;
    game().SetAdvSaveBlock(&advBlock);
    game().RestoreSlotImage();
    EXPECT_EQ(FirstDifference(StoredBytes(advBlock).data(),
                              image.bytes.data() + SaveSlotImage::AdvBlockAt, AdvSaveBlock::Size),
              -1)
        << "offset in the story block";
    EXPECT_EQ(game().Route(), 2);

    // The new image is made from the game's own state, so a byte matches only if the restore put
    // it into the game and the build wrote it back to the same place.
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
    // The origin lies before the compared ranges and is checked by itself: the 16-bit value at
    // offset 2 must still be 1.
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
    // Flags are stored eight to a byte, lowest bit first: flag 12345 is bit 1 of byte 1543, so the
    // byte is 2. Testing for equality also shows that the seven neighbouring flags are clear.
    EXPECT_EQ(b[InBlock(SavedStateBlock::GameFlagsAt) + 12345 / 8], 1 << (12345 % 8));
    // The next three offsets count from the start of the image, while those passed through InBlock
    // count from the saved state block. In-play values take two bytes each, hence 14 for character
    // 7.
    EXPECT_EQ(I16At(b, 13776), 2);      // chapter
    EXPECT_EQ(I16At(b, 30950), 1);      // route
    EXPECT_EQ(I16At(b, 5316 + 14), 3);  // in play, character 7
    EXPECT_EQ(I32At(b, InBlock(17336)), 123456);
    EXPECT_EQ(I32At(b, InBlock(17340)), 28000);
    EXPECT_EQ(I16At(b, InBlock(17536)), 1);
    // A record takes 104 bytes with hp 24 bytes in, so character 24's hp lies 24 * 104 + 24 = 2520
    // bytes after the first record.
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
    // A chapter can have several numbers, chosen by flags. In chapter 5, flag 5 alone gives 10 but
    // together with flag 4 gives 9; flag 7 alone gives 13 but with flag 3 gives 12, the same as no
    // flags. Chapters 6 and 7 map to 15 and 14, in reverse order. Chapters 8 and -1 have no number
    // and give 0.
    const Case cases[] = {
        {0, {}, 1},     {1, {1}, 2},  {2, {}, 3},      {2, {1}, 4},     {3, {}, 5},   {4, {1}, 8},
        {5, {4, 5}, 9}, {5, {5}, 10}, {5, {6, 3}, 11}, {5, {3, 7}, 12}, {5, {7}, 13}, {5, {}, 12},
        {6, {}, 15},    {7, {}, 14},  {8, {1}, 0},     {-1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        // Flags would otherwise stay set from one case to the next and select a different number.
        game().ClearFlags();
        for (int f : c.flags) game().SetFlag(f);
        game().SetChapter(c.chapter);
        EXPECT_EQ(game().SaveChapterNumber(), c.number);
        // Number 0 stands for no chapter number, so it cannot be turned back into chapter 8 or -1.
        if (c.number != 0) {
            EXPECT_EQ(GameState::ChapterOfSaveNumber(c.number), c.chapter);
        }
    }
    // Numbers outside 1 to 15 give chapter 0, which is also the answer for the valid number 1. A
    // caller cannot tell the two apart by the result.
    for (std::int16_t n : {0, 16, -1, 1000}) EXPECT_EQ(GameState::ChapterOfSaveNumber(n), 0);
}

TEST_F(SaveImageTest, StoryBlockIsSavedRestoredAndHandedOver) {
    AdvSaveBlock block = DistinctStoryBlock(321);
    game().SetAdvSaveBlock(&block);
    game().SetSaveOrigin(1);
    game().SaveSlot(3);
    const Bytes file = FileBytes();
    const std::size_t at = SaveFile::ImageAt(3) + SaveSlotImage::AdvBlockAt;
    EXPECT_TRUE(Bytes(file.begin() + at, file.begin() + at + AdvSaveBlock::Size) ==
                StoredBytes(block));
    // Some fields at their stored offsets.
    EXPECT_EQ(I16At(file, at + 4), 321);
    EXPECT_EQ(I32At(file, at + 96), -300);                  // portraitOffsetX
    EXPECT_EQ(I32At(file, at + 168 + 96 * 3 + 48), -3000);  // slot 3's x
    EXPECT_EQ(file[at + 168 + 96 * 7 + 69], 7);             // slot 7's green tint
    // The last byte of the block, reserved1704[3], is stored too, although it is marked reserved.
    EXPECT_EQ(file[at + 1707], 0x5a);

    // A load sets the script and block to resume at once; the scene's block waits.
    game().SetAdvSaveBlock(nullptr);
    game().LoadSlot(3);
    EXPECT_EQ(game().AdvScript(), 321);
    EXPECT_EQ(game().ResumeTextBlock(), 9);
    EXPECT_EQ(game().SaveOrigin(), 1);
    AdvSaveBlock scene;
    game().SetAdvSaveBlock(&scene);
    game().RestoreSlotImage();
    EXPECT_TRUE(StoredBytes(scene) == StoredBytes(block));
    // A second restore does nothing.
    scene = AdvSaveBlock{};
    game().RestoreSlotImage();
    // Had the image been applied again, the script would be 321 here.
    EXPECT_EQ(scene.scriptNumber, 0);

    // The hand-over while the options screen runs.
    EXPECT_EQ(game().HasPendingAdvSaveBlock(), 0);
    block.scriptNumber = 55;
    // Storing the block also sets the script and text block to resume, here 55 and the unchanged
    // 9. Taking it copies it out and ends the pending state.
    game().StoreAdvSaveBlock(&block);
    EXPECT_EQ(game().HasPendingAdvSaveBlock(), 1);
    EXPECT_EQ(game().AdvScript(), 55);
    EXPECT_EQ(game().ResumeTextBlock(), 9);
    AdvSaveBlock back;
    game().TakeAdvSaveBlock(&back);
    EXPECT_TRUE(StoredBytes(back) == StoredBytes(block));
    EXPECT_EQ(game().HasPendingAdvSaveBlock(), 0);
}

// A story block with a value the scene cannot rebuild from is refused with the slot, before
// anything of the running game changes.
TEST_F(SaveImageTest, StoryBlockWithImpossibleValuesIsRefused) {
    AdvSaveBlock block = DistinctStoryBlock(5);
    game().SetAdvSaveBlock(&block);
    game().SaveSlot(3);
    game().SetAdvSaveBlock(nullptr);
    const std::uint32_t at = SaveFile::ImageAt(3) + SaveSlotImage::AdvBlockAt;
    // Counts from the start of the story block: slots are 96 bytes each from offset 168, so slot 3
    // begins at 456.
    const std::uint32_t slot3 = 168 + 96 * 3;
    struct Case {
        const char* what;
        std::uint32_t offset;
        Bytes bytes;
    };
    // Stored lowest byte first, these bytes are 0x80000000, or -2147483648, a value whose negation
    // does not fit into an int32.
    const Bytes minInt = {0x00, 0x00, 0x00, 0x80};
    const Bytes nan = {0x00, 0x00, 0xc0, 0x7f};
    const Bytes infinity = {0x00, 0x00, 0x80, 0x7f};
    const Bytes huge = {0x00, 0x00, 0x00, 0x4f};  // 2^31 as a float
    // Each case damages one field of an otherwise good block. Several values sit just past a
    // limit: scene offset 32768 is one above the int16 range, alpha 256 is one above a byte, and
    // character 4096 is one above the highest number used in these tests. Array fields add index
    // times size, so 152 + 8 + 4 lies in the second overlay.
    const Case cases[] = {
        {"portrait offset x at the int32 limit", 96, minInt},
        {"portrait offset y at the int32 limit", 100, minInt},
        {"scene offset past 16 bits", 88, {0x00, 0x80, 0x00, 0x00}},
        {"portrait x near the limit", slot3 + 48, {0xff, 0xff, 0xff, 0x7f}},
        {"portrait y at the limit", 168 + 52, minInt},
        {"camera request NaN", 144, nan},
        {"zoom infinite", 112, infinity},
        {"inset too large", 124, huge},
        {"portrait scale NaN", slot3 + 88, nan},
        {"portrait rotation infinite", 168 + 64, infinity},
        {"script number", 4, I16Bytes(-2)},
        {"text block", 6, I16Bytes(-1)},
        {"music", 8, I16Bytes(29)},
        {"looped sound effect", 10 + 2 * 9, I16Bytes(-7)},
        {"background", 30, I16Bytes(389)},
        {"pulse overlay", 46, I16Bytes(2)},
        {"running mark", 72, I16Bytes(-1)},
        {"overlay blend", 152 + 8 + 4, I16Bytes(9)},
        {"portrait character", slot3 + 8, I16Bytes(4096)},
        {"portrait alpha", 168 + 20, I16Bytes(256)},
    };
    const Bytes good = FileBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The game keeps its own handle to the file, which has to be closed before the file is
        // created anew. Restoring the good bytes keeps one case's damage out of the next.
        game().CloseSaveFile();
        WriteFileBytes(good);
        PatchFile(at + c.offset, c.bytes);
        // The flag and the chapter are marks in the running game; a refused load must leave both
        // as they are.
        game().SetFlag(555);
        game().SetChapter(3);
        game().LoadSlot(3);
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"ロードに失敗しました mode = 0\nErr = d"});
        EXPECT_EQ(game().TestFlag(555), 1);
        EXPECT_EQ(game().Chapter(), 3);
        EXPECT_EQ(game().SlotImagePending(), 0);
    }
    // The untouched slot loads.
    game().CloseSaveFile();
    // The same bytes without a patch are accepted, so the refusals above come from the patched
    // values alone.
    WriteFileBytes(good);
    game().LoadSlot(3);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(game().SlotImagePending(), 1);
}

TEST_F(SaveImageTest, EnemyRecordsReturnToTheCharactersInTheirSlots) {
    game().Squads().squads[6].members[0] = 300;
    game().Squads().squads[6].members[1] = 0;  // empty: character 0's record
    game().Squads().squads[59].members[2] = 4095;
    game().Characters().records[300].hp = 4242;
    game().Characters().records[4095].hp = 5151;
    game().Characters().records[0].hp = 99;
    game().SaveSlot(0);
    // Overwritten after saving, so the expected values can come only from the slot.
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
    // Sets up the three outcomes: character 2 is even and in play and moves onto 1, character 3 is
    // odd and stays, character 4 is even but not in play and stays.
    game().SetCharacterInPlay(2, 1);
    game().SetCharacterInPlay(3, 1);
    game().SetCharacterInPlay(4, 0);
    game().SaveSlot(0);

    // A new game object, so that nothing but the file can supply the old values. The reference
    // records belongs to the old object and must not be used from here on.
    game_ = std::make_unique<GameState>();
    game().LoadCarryOverSlot(0);
    ASSERT_EQ(game().SlotImageLoaded(), 1);
    for (std::int16_t c = 1; c <= 4; ++c) GiveGrowth(c);
    // The new game's values differ from the saved ones, which shows where each result comes from:
    // class rank 6 must be from the slot, and level 1 of character 2 must be untouched.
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
    // Applying the carry-over uses up the loaded image, and it does not become pending, so
    // RestoreSlotImage has nothing to apply over the new game.
    EXPECT_EQ(game().SlotImageLoaded(), 0);
    EXPECT_EQ(game().SlotImagePending(), 0);

    // After a failed read nothing is carried over.
    game().Characters().records[3].level = 2;
    // Had the earlier image still been in use, the level would go back from 2 to 6.
    game().LoadCarryOverSlot(50);
    game().ApplyCarryOverCharacters();
    EXPECT_EQ(game().Characters().records[3].level, 2);
}

}  // namespace
