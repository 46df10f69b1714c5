// Writing the save file safely: a slot write stopped or failing at any step, a second game on
// the same file, and a file of the wrong size that still holds readable slots.
#include <memory>
#include <string>
#include <vector>

#include "SaveTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fault = SaveFile::Fault;

// Two games told apart in the header (chapter number) and in the image (a flag, the chapter).
struct Game {
    std::int32_t flag;
    std::int16_t chapter;
    std::uint16_t number;
};
constexpr Game OldGame{501, 0, 1};
constexpr Game NewGame{502, 6, 15};

const char* const InUseAtStart =
    "セーブデータは他に起動しているゲームが使用中です\nこのゲームからはセーブできません";
const char* const InUseAtSave =
    "セーブデータは他に起動しているゲームが使用中のため、セーブできません";

class SaveFileWritesTest : public SaveTest {
  protected:
    // A new start of the program on the file; a fault hook is set before the file is opened.
    void Restart(SaveFile::FaultHook hook = nullptr) {
        game_.reset();
        game_ = std::make_unique<GameState>();
        game().SetCommonBlock(SaveCommonBlock{});
        if (hook) game().SaveFileHandle().SetFaultHook(std::move(hook));
        game().ReadCommonBlock();
    }
    SaveSlotHeader Save(std::int16_t slot, const Game& g) {
        game().ClearFlags();
        game().SetFlag(g.flag);
        game().SetChapter(g.chapter);
        return game().SaveSlot(slot);
    }
    // Which game slot n holds whole, its header and its image alike; null when neither.
    const Game* WholeGameIn(std::int16_t n) {
        const SaveSlotHeader header = game().ReadSlotHeader(n);
        game().ClearFlags();
        game().LoadSlot(n);
        if (game().SlotImageLoaded() != 1) return nullptr;
        game().RestoreSlotImage();
        for (const Game* g : {&OldGame, &NewGame}) {
            const Game* other = g == &OldGame ? &NewGame : &OldGame;
            if (header.chapterNumber == g->number && game().TestFlag(g->flag) == 1 &&
                game().TestFlag(other->flag) == 0 && game().Chapter() == g->chapter)
                return g;
        }
        return nullptr;
    }
};

// Each write, sync and cut of a slot's save is in turn stopped (the process killed there, the
// write half done) or failed (a disk error the game goes on from). The next start finds the old
// game or the new one in the slot, whole, under its own header, in a file of the right size;
// a start stopped while it finishes the write leaves that to the start after it.
TEST_F(SaveFileWritesTest, AStopOrFailureAtAnyWriteLeavesTheOldSlotOrTheNewOneWhole) {
    for (const Fault fault : {Fault::Kill, Fault::Fail}) {
        bool sawOld = false, sawNew = false;
        for (int k = 1; k < 40; ++k) {
            SCOPED_TRACE(testing::Message()
                         << (fault == Fault::Kill ? "stopped" : "failed") << " at write " << k);
            game_.reset();
            host::DeleteFile(SaveFile::FileName);
            Restart();
            ASSERT_EQ(Save(3, OldGame).chapterNumber, OldGame.number);
            game().SaveFileHandle().SetFaultHook(
                [k, fault](int step) { return step == k ? fault : Fault::None; });
            Save(3, NewGame);
            const bool reached = game().SaveFileHandle().StepsTaken() >= k;
            if (fault == Fault::Kill)
                Restart([](int step) { return step == 1 ? Fault::Kill : Fault::None; });
            ErrorBoxes();

            Restart();
            EXPECT_TRUE(ErrorBoxes().empty());
            EXPECT_EQ(FileBytes().size(), SaveFile::FileSize);
            const Game* found = WholeGameIn(3);
            ASSERT_NE(found, nullptr) << "a torn or mislabelled slot";
            (found == &OldGame ? sawOld : sawNew) = true;
            EXPECT_TRUE(ErrorBoxes().empty());
            EXPECT_FALSE(host::FileExists("savedata_broken.dat"));
            if (!reached) break;
        }
        EXPECT_TRUE(sawOld) << "an early stop keeps the old game";
        EXPECT_TRUE(sawNew) << "a late stop keeps the new game";
    }
}

// One writer a file: a second game started on the same folder reads the saves, says once
// that the file is in use, and neither saves nor writes its options into it, until the first
// game lets go of the file.
TEST_F(SaveFileWritesTest, ASecondGameOnTheFileSaysItIsInUseAndWritesNothing) {
    game().ReadCommonBlock();
    Save(1, OldGame);
    const Bytes before = FileBytes();

    auto second = std::make_unique<GameState>();
    second->SetCommonBlock(SaveCommonBlock{});
    second->ReadCommonBlock();
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{InUseAtStart});
    EXPECT_EQ(second->ReadSlotHeader(1).chapterNumber, OldGame.number) << "it still reads";
    second->SetFlag(NewGame.flag);
    EXPECT_EQ(second->SaveSlot(1).chapterNumber, OldGame.number);
    EXPECT_TRUE(second->SaveSlot(2).IsEmpty());
    EXPECT_EQ(ErrorBoxes(), (std::vector<std::string>{InUseAtSave, InUseAtSave}));
    second->SetTextSpeed(9);
    second->WriteCommonBlock();
    second->WriteCommonBlockWithoutMessages();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_TRUE(FileBytes() == before) << "nothing written by the second game";

    // The first game saves on; once it has closed the file, the second one may.
    EXPECT_EQ(Save(2, NewGame).chapterNumber, NewGame.number);
    game().CloseSaveFile();
    second->CloseSaveFile();
    EXPECT_EQ(second->SaveSlot(4).chapterNumber, second->SaveChapterNumber());
    EXPECT_TRUE(ErrorBoxes().empty());
    // And now the first game is the one that waits.
    EXPECT_EQ(game().SaveSlot(5).IsEmpty(), true);
    EXPECT_EQ(ErrorBoxes(), (std::vector<std::string>{InUseAtStart, InUseAtSave}));
}

// A file cut short or grown long is set aside whole and replaced; the common block and every
// slot that lies whole in it carry over into the new file.
TEST_F(SaveFileWritesTest, AFileOfTheWrongSizeKeepsEverySlotThatCanBeRead) {
    game().ReadCommonBlock();
    game().SetTextSpeed(9);
    for (const std::int16_t slot : {0, 48, 49}) {
        game().ClearFlags();
        game().SetFlag(1000 + slot);
        game().SaveSlot(slot);
    }
    game_.reset();
    const Bytes good = FileBytes();
    ASSERT_EQ(good.size(), SaveFile::FileSize);
    struct Case {
        const char* what;
        std::int64_t change;
        bool lastSlotKept;
    } cases[] = {{"one byte short", -1, false},
                 {"one byte long", 1, true},
                 {"a block appended", 70000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        damaged.resize(static_cast<std::size_t>(static_cast<std::int64_t>(good.size()) + c.change),
                       0x5a);
        game_.reset();
        WriteFileBytes(damaged);
        Restart();
        const auto boxes = ErrorBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string kept = "savedata_broken.dat";
        EXPECT_NE(boxes[0].find(kept + " という名前で残し"), std::string::npos) << boxes[0];
        const std::string count = c.lastSlotKept ? "3" : "2";
        EXPECT_NE(boxes[0].find("読み込めたセーブ " + count + " 件"), std::string::npos)
            << boxes[0];
        std::string keptBytes;
        ASSERT_TRUE(host::ReadWholeFile(kept.c_str(), keptBytes));
        EXPECT_TRUE(Bytes(keptBytes.begin(), keptBytes.end()) == damaged) << "kept whole";
        EXPECT_EQ(FileBytes().size(), SaveFile::FileSize);
        EXPECT_EQ(game().TextSpeed(), 9);
        for (const std::int16_t slot : {0, 48, 49}) {
            SCOPED_TRACE(slot);
            if (slot == 49 && !c.lastSlotKept) {
                EXPECT_TRUE(game().ReadSlotHeader(slot).IsEmpty()) << "a slot cut short";
                continue;
            }
            EXPECT_FALSE(game().ReadSlotHeader(slot).IsEmpty());
            game().ClearFlags();
            game().LoadSlot(slot);
            game().RestoreSlotImage();
            EXPECT_EQ(game().TestFlag(1000 + slot), 1);
        }
        EXPECT_TRUE(ErrorBoxes().empty());
        game_.reset();
        ASSERT_EQ(host::DeleteFile(kept.c_str()), host::FileOk);
    }
}

}  // namespace
