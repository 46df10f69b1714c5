// The stage result screen: the rank from the stage's turns, the numbers' digits, the mode's
// timeline with its two waits for a click, and the rank's rewards granted once however fast
// the player clicks through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapTask.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

// A mouse whose left button is released (clicked) in the frames the test says.
class ClickInput : public InputManager {
  public:
    // Only the left button's release (button 0, mode 1) ever answers, so a press or another button
    // asked for by the map stays silent.
    int TestMouseButton(std::uint8_t button, std::int16_t mode) override {
        return button == 0 && mode == 1 && click ? 1 : 0;
    }
    // No key is ever down, so nothing but the scripted click can move the screen on.
    int TestKey(std::uint8_t, std::int16_t) override { return 0; }
    bool click = false;
};

// The table's index, counted from 0; the game's stage number counts from 1, hence the Stage + 1 in
// the set-up.
constexpr std::int16_t Stage = 2;
constexpr std::int16_t Limits[4] = {5, 10, 15, 20};
// Rank r's entry: reserve bonus, mana bonus, value for character 1, condition for 3..10.
StageRankEntry Entry(std::int16_t r) {
    // The four values differ from rank to rank, so a reward taken from the wrong rank shows at
    // once: rank 1 gives 1001, 201, 4 and 2.
    return StageRankEntry{{1000 + r, 200 + r, 3 + r, 1 + r}};
}

// Each test gets a fresh map with its result screen built and the lead-in skipped, on a stage
// whose limits and rewards are known. The game data is shared by the whole program, so the set-up
// writes what the tests count on and the tear-down takes the stage, the army and the input back.
class StageResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        StartDrawingLayer(&device_);
        // The map reads the mouse through this global, so the real one is kept here and put back
        // before input_ is destroyed with the fixture.
        savedInput_ = inputManager;
        inputManager = &input_;
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.ResetSquads();
        gameState.SetResumeBattleSetup(0);
        gameState.SetForcedBattle(0);
        gameState.ClearPhaseStart();
        StageRecord record;
        for (int i = 0; i < 4; ++i) record.turnThresholds[i] = Limits[i];
        for (std::int16_t r = 0; r < 5; ++r) record.ranks[r] = Entry(r);
        gameState.Tables().SetStage(Stage, record);
        gameState.SetStageNumber(Stage + 1);
        gameState.ResetStageStatistics();
        // All eight leave first, so that exactly 3, 5 and 7 are in the army whatever an earlier
        // test left behind.
        for (std::int16_t c = 3; c <= 10; ++c) gameState.LeaveArmy(c);
        for (std::int16_t c : {3, 5, 7}) gameState.JoinArmy(c);
        for (std::int16_t c = 1; c <= 10; ++c) gameState.SetCharacterCondition(c, 40);
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
        map_->BuildResultScreen();
        map_->SkipLeadIn();
    }
    void TearDown() override {
        for (std::int16_t c : {3, 5, 7}) gameState.LeaveArmy(c);
        gameState.ResetStageStatistics();
        gameState.SetStageNumber(1);
        gameState.Tables().SetStage(Stage, StageRecord{});
        inputManager = savedInput_;
        StopDrawingLayer();
        host::TakeRecordedBoxes();
    }
    static void PlayTurns(int n) {
        for (int i = 0; i < n; ++i) gameState.CountTurn();
    }
    static bool Shown(std::int16_t node) { return modelLayer.NodeFromId(node)->visible != 0; }
    // Counts the visible nodes of a digit row; which digit each one shows is not looked at.
    static int LitDigits(const std::int16_t* digits, int count) {
        int lit = 0;
        for (int i = 0; i < count; ++i) lit += Shown(digits[i]) ? 1 : 0;
        return lit;
    }
    // One map frame, with or without a click in it.
    void Frame(bool click = false) {
        // The click lasts for this one update and is cleared afterwards, so a later Frame() cannot
        // see it again.
        input_.click = click;
        map_->Update();
        input_.click = false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The result frame whose handler runs next.
    std::int32_t Next() const { return map_->ModeFrame(); }

    host::gpu::RecordingDevice device_;
    ClickInput input_;
    InputManager* savedInput_ = nullptr;
    StrategyMap* map_ = nullptr;
};

TEST_F(StageResultTest, RankFromTheStagesTurns) {
    struct Case {
        int turns;
        std::int16_t rank;
    };
    // A limit still belongs to the better rank: 5 turns are rank 0 and 6 are rank 1. Past the last
    // limit, 20, the rank stays 4 however many turns follow.
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{6, 1}, Case{10, 1}, Case{11, 2}, Case{15, 2},
                          Case{20, 3}, Case{21, 4}, Case{500, 4}}) {
        // Turns add up, so each case must start from zero; otherwise the second would count the
        // turns of the first as well.
        gameState.ResetStageStatistics();
        PlayTurns(c.turns);
        StageRankEntry entry;
        EXPECT_EQ(map_->ResultRank(entry), c.rank) << c.turns << " turns";
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(entry.values[k], Entry(c.rank).values[k]) << c.turns << " turns, value " << k;
    }
    // A stage number without a record ranks lowest and rewards nothing.
    gameState.SetStageNumber(StageCount + 5);
    StageRankEntry entry;
    EXPECT_EQ(map_->ResultRank(entry), 4);
    for (std::int32_t v : entry.values) EXPECT_EQ(v, -1);
}

TEST_F(StageResultTest, NumbersLightTheirDigitsWithoutLeadingZeros) {
    struct Case {
        const char* name;
        bool longRow;
        std::int32_t value;
        int lit;
    };
    // A value too wide for its row still lights no more than the row has: 5000 in three places
    // lights three digits.
    for (const Case& c :
         {Case{"zero", false, 0, 1}, Case{"negative as zero", false, -7, 1},
          Case{"three digits", false, 305, 3}, Case{"too wide for a short row", false, 5000, 3},
          Case{"1,234 in a long row", true, 1234, 4}, Case{"nine digits", true, 987654321, 9}}) {
        const StageResultScreen& r = map_->Result();
        const std::int16_t* digits = c.longRow ? r.longDigits[1] : r.shortDigits[0];
        const int count =
            c.longRow ? StageResultScreen::LongDigits : StageResultScreen::ShortDigits;
        // Hides the row before each number, so digits lit by the case before cannot be counted.
        // Row 0 goes with shortDigits[0] and row 5 with longDigits[1].
        map_->ShowResultRow(c.longRow ? 5 : 0, false);
        map_->ShowResultNumber(digits, count, c.value);
        EXPECT_EQ(LitDigits(digits, count), c.lit) << c.name;
        // The ones digit is always lit; the lit ones are the lowest.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Shown(digits[i]), i < c.lit) << c.name << " " << i;
    }
}

TEST_F(StageResultTest, TimelineWaitsTwiceForAClickAndEndsWithANewPhase) {
    PlayTurns(7);  // rank 1
    gameState.AddCharacterPoints(7, 30);
    // Queued behind the result mode, so that the end of the test can tell that the mode hands over
    // to the next event.
    map_->PushEvent(MAP_MODE_BRIGHTNESS, 1, 12);
    // The set-up does not reset these two, so the rewards are checked as differences from the
    // values found here.
    const std::int32_t reserve = gameState.ManaReserve(), mana = gameState.Mana();
    const StageResultScreen& r = map_->Result();
    map_->RequestMode(MAP_MODE_RESULT);

    Frame();  // frame 0: the map dims, the frame and its captions come up
    EXPECT_EQ(map_->Tint(0), 255);
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(Shown(r.sheetSprites[i])) << "sheet " << i;
    EXPECT_FALSE(Shown(r.sheetSprites[0]));
    // Character 7 has the only points and gets 10 as the best one, and also the 2 that rank 1
    // gives the army: 40 + 10 + 2 = 52.
    EXPECT_EQ(gameState.CharacterCondition(7), 40 + 10 + 2) << "best character and rank 1";
    EXPECT_EQ(gameState.CharacterCondition(3), 40 + 2);
    EXPECT_EQ(gameState.CharacterCondition(10), 40) << "not in the army";
    EXPECT_EQ(gameState.CharacterCondition(1), 40 + 4);
    Frames(15);
    EXPECT_EQ(map_->Tint(0), 255 - 8 * 15);

    // Frames 0 to 15 have run, so these 30 updates are frames 16 to 45, and the next one is 46.
    // The later differences are counted the same way, from the next frame to the one under test.
    Frames(46 - 16);
    EXPECT_EQ(LitDigits(r.shortDigits[0], 3), 0);
    Frame();  // 46
    EXPECT_EQ(LitDigits(r.shortDigits[0], 3), 1);
    Frames(165 - 47);
    EXPECT_EQ(LitDigits(r.shortDigits[2], 3), 1) << "7 turns";
    EXPECT_FALSE(Shown(r.sheetSprites[10 + 1]));
    Frame();  // 165
    Frame();  // 166
    EXPECT_TRUE(Shown(r.sheetSprites[10 + 1])) << "the stamp of rank 1";
    EXPECT_FALSE(Shown(r.sheetSprites[10 + 0]));
    Frames(196 - 167);
    Frame();  // 196
    EXPECT_TRUE(Shown(r.sheetSprites[0]));
    EXPECT_EQ(LitDigits(r.shortDigits[3], 3), 2) << "the 10 beside the face";

    // Far more frames than the timeline has left, which shows that the counter stops at 198 and
    // does not run on by itself.
    Frames(1000);
    EXPECT_EQ(Next(), 198) << "held until a click";
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_RESULT);
    Frame(true);
    EXPECT_EQ(Next(), 377) << "the click went on to the rewards at once";
    EXPECT_FALSE(Shown(r.sheetSprites[0]));
    EXPECT_TRUE(Shown(r.sheetSprites[1]));
    EXPECT_EQ(LitDigits(r.shortDigits[0], 3), 0);

    // Stops just short of the frame that pays the reserve bonus, so the checks around it pin the
    // payment to frame 406.
    Frames(406 - 377);
    EXPECT_EQ(gameState.ManaReserve(), reserve);
    Frame();  // 406
    EXPECT_EQ(gameState.ManaReserve(), reserve + 1001);
    EXPECT_TRUE(Shown(r.rewardLabels[0]));
    EXPECT_FALSE(Shown(r.rewardLabels[4]));
    // The wait at 497 lasts for most of these frames, and the reserve has still grown by 1001 only
    // once.
    Frames(1000);
    EXPECT_EQ(Next(), 497);
    EXPECT_EQ(gameState.Mana(), mana + 201);
    EXPECT_EQ(gameState.ManaReserve(), reserve + 1001);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Shown(r.rewardLabels[k])) << k;

    Frame(true);
    EXPECT_EQ(Next(), 677);
    // The dimming went down by 8 a frame to 119 (255 - 8 * 17); the 15 frames from 677 to 691
    // bring it back up by 8 each, to 239.
    EXPECT_EQ(map_->Tint(0), 119);
    EXPECT_FALSE(Shown(r.rewardLabels[0]));
    EXPECT_FALSE(Shown(r.sheetSprites[1]));
    Frames(691 - 677);
    Frame();  // 691
    EXPECT_EQ(map_->Tint(0), 239);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_RESULT);
    // Gives the last frame something to clear: without the mark, the acted checks below would hold
    // even if no new phase began.
    map_->MarkSquadActed(2);
    Frame();  // 692
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_BRIGHTNESS) << "the next event";
    EXPECT_EQ(gameState.IsPhaseStartPending(), 1);
    EXPECT_EQ(map_->Phase(), 0);
    EXPECT_EQ(map_->Squad(2).acted, 0);
    EXPECT_EQ(gameState.SquadActed(2), 0);
    EXPECT_EQ(gameState.StageTurns(), 0);
    EXPECT_EQ(gameState.StageReserveGained(), 0);
}

TEST_F(StageResultTest, ClickingThroughGrantsEachBonusOnce) {
    // Click in every frame: the fastest way through both phases.
    struct Case {
        const char* name;
        int turns;
        std::int32_t manaBonus;
    };
    for (const Case& c : {Case{"rank 0", 3, 200}, Case{"rank 4 without a mana bonus", 30, -1}}) {
        gameState.ResetStageStatistics();
        PlayTurns(c.turns);
        StageRecord record = gameState.Tables().Stage(Stage);
        // Changes only the rank that this case reaches: 3 turns give rank 0, and 30 turns, past
        // the last limit, give rank 4.
        record.ranks[c.turns > 20 ? 4 : 0].values[1] = c.manaBonus;
        gameState.Tables().SetStage(Stage, record);
        StageRankEntry entry;
        // Read after the changed record is stored, so entry holds the values that the screen will
        // pay out.
        map_->ResultRank(entry);
        const std::int32_t reserve = gameState.ManaReserve(), mana = gameState.Mana();
        map_->PushEvent(MAP_MODE_BRIGHTNESS, 1, 12);
        map_->RequestMode(MAP_MODE_RESULT);
        int frames = 0;
        // The limit of 2000 ends the loop if the mode never does; the frame count below then fails
        // instead of the test hanging.
        while (map_->CurrentMode() == MAP_MODE_RESULT && frames < 2000) {
            Frame(true);
            ++frames;
        }
        EXPECT_EQ(gameState.ManaReserve(), reserve + entry.values[0]) << c.name;
        EXPECT_EQ(gameState.Mana(), mana + (c.manaBonus == -1 ? 0 : c.manaBonus)) << c.name;
        // Clicks jump over the waiting stretches, but the 15 brightening frames from 677 to 691
        // run in full even with a click in each.
        EXPECT_EQ(frames, 4 + 15 + 1) << c.name << ": 0, 198, 377, 497, 677..691, 692";
        EXPECT_FALSE(Shown(map_->Result().rewardLabels[1])) << c.name;
    }
}

TEST_F(StageResultTest, RewardWithoutValueShowsNoLine) {
    StageRecord record = gameState.Tables().Stage(Stage);
    // A value of -1 means that the rank has no such reward; it is neither paid nor shown, and the
    // other lines stay.
    record.ranks[0].values[1] = -1;
    gameState.Tables().SetStage(Stage, record);
    PlayTurns(1);
    const std::int32_t mana = gameState.Mana();
    map_->RequestMode(MAP_MODE_RESULT);
    Frame();
    Frame(true);  // frame 1: everything at once
    Frame(true);  // 198
    // Plays frames 377 to 496 without a click, so each reward line gets its turn before the check.
    Frames(496 - 377 + 1);
    EXPECT_EQ(Next(), 497);
    const StageResultScreen& r = map_->Result();
    EXPECT_TRUE(Shown(r.rewardLabels[0]));
    EXPECT_FALSE(Shown(r.rewardLabels[1])) << "no mana line";
    EXPECT_EQ(LitDigits(r.longDigits[2], StageResultScreen::LongDigits), 0);
    EXPECT_TRUE(Shown(r.rewardLabels[2]));
    EXPECT_EQ(gameState.Mana(), mana);
}

}  // namespace
