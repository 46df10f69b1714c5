// The strategy map's state machine and its event queue: lead-in, mode requests, the order of
// appended and inserted events, and what survives leaving the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "MapTask.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

// The fixture drives one map at a time through the real task scheduler. Whatever passes from one
// map to the next goes through the global gameState, so a test plays a return to the map by
// setting gameState, calling NewMap again and reading map_ afresh.
class StrategyMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartDrawingLayer(&device_);
        // These must come before NewMap, because the map start already acts on the stored queue,
        // the flags and the resume switch. With the switch at 0 the map keeps its lead-in, which
        // the frame counts below rely on.
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.SetResumeBattleSetup(0);
        NewMap();
    }
    void TearDown() override {
        StopDrawingLayer();
        gameState.ClearEventQueue();
        gameState.EnterScene(19);  // no scene pending for the next test
    }
    // A map task as the scene start makes it.
    void NewMap() {
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) taskScheduler.RunFrame();
    }
    // The types waiting in the queue, from the read position on.
    std::vector<int> Waiting() const {
        // Entries before the read position have already been run but keep their index, so Count
        // alone is not the number waiting: with read position 1 and count 3, two events wait.
        std::vector<int> types;
        for (int i = map_->Events().ReadPosition(); i < map_->Events().Count(); ++i)
            types.push_back(map_->Events().Entry(i).kind);
        return types;
    }

    host::gpu::RecordingDevice device_;
    StrategyMap* map_ = nullptr;
};

TEST_F(StrategyMapTest, ATurnIsNotAppendedTwiceInARow) {
    map_->PushEvent(MAP_MODE_TURN);
    map_->PushEvent(MAP_MODE_TURN);
    EXPECT_EQ(Waiting(), std::vector<int>{MAP_MODE_TURN});
    map_->ClearEventQueue();
    // With another kind at the front, the first turn is appended and the second dropped, so it is
    // the last entry that decides.
    map_->InsertEvent(MAP_MODE_EVALUATE_RULES);
    map_->PushEvent(MAP_MODE_TURN);
    map_->PushEvent(MAP_MODE_TURN);
    EXPECT_EQ(Waiting(), (std::vector<int>{MAP_MODE_EVALUATE_RULES, MAP_MODE_TURN}));
}

TEST_F(StrategyMapTest, InsertedEventsRunFirstInTheirOrderAndANewModesInsertsGoFirst) {
    map_->PushEvent(MAP_MODE_RESULT);  // older, waiting
    // Inserts made during one mode line up behind each other, ahead of the older entries. Running
    // the next event starts that line again at the read position.
    map_->InsertEvent(MAP_MODE_CAMERA, 1);
    map_->InsertEvent(MAP_MODE_EFFECT, 2);
    EXPECT_EQ(Waiting(), (std::vector<int>{MAP_MODE_CAMERA, MAP_MODE_EFFECT, MAP_MODE_RESULT}));
    map_->RunNextEvent();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_CAMERA);
    EXPECT_EQ(map_->ModeParam(0), 1);
    // The camera mode inserts one of its own: it goes in front of the one inserted before.
    map_->InsertEvent(MAP_MODE_PICTURE, 3);
    EXPECT_EQ(Waiting(), (std::vector<int>{MAP_MODE_PICTURE, MAP_MODE_EFFECT, MAP_MODE_RESULT}));
    // FindEvent gives an index into the whole queue, not a distance from the read position, and -1
    // when the kind is not waiting.
    EXPECT_EQ(map_->FindEvent(MAP_MODE_RESULT), map_->Events().ReadPosition() + 2);
    EXPECT_EQ(map_->FindEvent(MAP_MODE_CHOICE), -1);
    EXPECT_EQ(map_->PeekNextEventType(), MAP_MODE_PICTURE);
    // Only inserted entries carry a fifth parameter.
    map_->InsertEvent(MAP_MODE_INFO_POPUP, 1, 2, 3, 4, 5);
    // The popup went in behind the picture inserted in the same mode, so the queue is picture,
    // popup, effect, result. The first call takes the picture, the second the popup.
    map_->RunNextEvent();
    map_->RunNextEvent();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_INFO_POPUP);
    EXPECT_EQ(map_->ModeParam(4), 5);
}

TEST_F(StrategyMapTest, DrainingTheQueueClearsTheStoredCopyAndAnEmptyQueueRequestsNothing) {
    map_->PushEvent(MAP_MODE_CAMERA, 5);
    map_->SaveEventQueue();
    // Taking the only entry empties the queue and must also drop the copy saved just before.
    // Otherwise the next map start would load the camera event and run it again.
    map_->RunNextEvent();
    EXPECT_EQ(map_->Events().Count(), 0);
    EXPECT_EQ(map_->PeekNextEventType(), -1);
    // A map started after that finds nothing waiting.
    NewMap();
    EXPECT_TRUE(Waiting().empty());
    map_->RequestMode(MAP_MODE_SWITCH_STAGE, 2);
    map_->RunNextEvent();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_SWITCH_STAGE) << "the current mode stays";
}

TEST_F(StrategyMapTest, LeavingStoresOnlyTheWaitingEventsForTheNextMapStart) {
    map_->PushEvent(MAP_MODE_CAMERA, 1);
    map_->PushEvent(MAP_MODE_EFFECT, 2);
    map_->PushEvent(MAP_MODE_TURN);
    map_->RunNextEvent();  // the camera runs; two wait
    map_->LeaveMap(3, 0);
    EXPECT_EQ(gameState.PendingScene(), 3);
    // The start loads the two stored events, inserts the rule evaluation at index 0 and runs it at
    // once. The read position is then 1, with the effect at index 1 and the turn at 2.
    NewMap();
    // The map start ran the rule evaluation that it put in front of them.
    EXPECT_EQ(map_->Events().ReadPosition(), 1) << "compacted to the front";
    EXPECT_EQ(Waiting(), (std::vector<int>{MAP_MODE_EFFECT, MAP_MODE_TURN}));
    EXPECT_EQ(map_->Events().Entry(1).params[0], 2);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_EVALUATE_RULES);
}

TEST_F(StrategyMapTest, ModesWaitForTheLeadInAndTheLastRequestOfAFrameWins) {
    // Nine lead-in frames: a request made now runs in the tenth.
    map_->RequestMode(MAP_MODE_END_MAP);
    Frames(9);
    EXPECT_EQ(gameState.PendingScene(), -1);
    EXPECT_EQ(map_->ModeFrame(), 0);
    Frames();
    // End map asks to leave for the story; that runs in the next frame.
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_LEAVE);
    EXPECT_EQ(map_->ModeParam(0), 3);
    EXPECT_EQ(gameState.PendingScene(), -1);
    Frames();
    EXPECT_EQ(gameState.PendingScene(), 3);
    EXPECT_EQ(gameState.ReturnScene(), 5);

    gameState.EnterScene(19);
    NewMap();
    gameState.SetResumeBattleSetup(1);
    // This start uses up the switch, so the map after it would have a normal lead-in again.
    NewMap();
    EXPECT_EQ(gameState.ResumeBattleSetup(), 0);
    // A resumed battle set-up runs its mode in the first frame; two requests: the later wins.
    map_->RequestMode(MAP_MODE_END_MAP);
    map_->RequestMode(MAP_MODE_HIGHLIGHT_NODE, 1);
    // A request replaces the current mode immediately, but handlers run only in a frame. End map
    // therefore becomes the previous mode without having run.
    EXPECT_EQ(map_->PreviousMode(), MAP_MODE_END_MAP);
    // Without a lead-in all three frames reach the handler; with one, the mode frame would still
    // be 0 here.
    Frames(3);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_HIGHLIGHT_NODE);
    EXPECT_EQ(map_->ModeFrame(), 3) << "called on with a growing frame counter";
    EXPECT_EQ(gameState.PendingScene(), -1) << "the earlier request never ran";
}

TEST_F(StrategyMapTest, TheMapMusicStartsInTheNinthFrameUnlessFromTheStatusScreenOrAForcedBattle) {
    soundtest::RecordingSoundManager sound;
    soundManager = &sound;
    constexpr std::int16_t Track = 4;
    struct Case {
        const char* name;
        std::int16_t previousScene, forcedBattle, resumedSetUp;
        bool music;
    } cases[] = {
        {"from the story", SceneAdv, 0, 0, true},
        {"from the status screen", SceneCharacterStatus, 0, 0, false},
        {"a forced battle waits", SceneAdv, 1, 0, false},
        {"a battle set-up taken up again", SceneSkillSetup, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameState.StopBgm();
        gameState.SetMapBgm(Track);
        // Two scene changes are needed: the second makes the case's scene the one the map was
        // entered from.
        gameState.EnterScene(c.previousScene);
        gameState.EnterScene(19);
        gameState.SetForcedBattle(c.forcedBattle);
        gameState.SetResumeBattleSetup(c.resumedSetUp);
        NewMap();
        sound.Take();
        // Each call takes the record and so sees only the sounds since the last one. The 4 in the
        // text is Track and must change with it.
        auto opened = [&sound] {
            const std::vector<std::string> calls = sound.Take();
            return std::find(calls.begin(), calls.end(), "OpenBgm 4 0") != calls.end();
        };
        Frames(8);
        EXPECT_FALSE(opened()) << "not in the first eight frames";
        Frames();
        EXPECT_EQ(opened(), c.music);
    }
    gameState.SetForcedBattle(0);
    gameState.StopBgm();
    // The recorder is local to this test, so the global pointer must not outlive it.
    soundManager = nullptr;
}

TEST_F(StrategyMapTest, ALostStageShowsTheDefeatMessageThenTheGameOverPicture) {
    gameState.SetFlag(0);
    gameState.SetDefeatReason(2);
    NewMap();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_CHOICE);
    EXPECT_EQ(map_->ModeParam(0), 10);
    EXPECT_EQ(map_->ModeParam(1), 1);
    EXPECT_EQ(Waiting(), std::vector<int>{MAP_MODE_PICTURE});
    EXPECT_EQ(map_->Events().Entry(map_->Events().ReadPosition()).params[0], 1000);

    gameState.SetDefeatReason(0);
    // Clears what the first start may have left stored, so that the second shows only its own
    // events. With defeat reason 0 there is no message and the picture runs directly.
    gameState.ClearEventQueue();
    NewMap();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_PICTURE);
    EXPECT_EQ(map_->ModeParam(0), 1000);
    gameState.ClearFlag(0);
}

}  // namespace

namespace {

TEST_F(StrategyMapTest, TheSceneStartBuildsTheMapWithItsRunnerMessageWindowAndSaveScreen) {
    // Removes the map made by SetUp, so that task 0 is the one the scene start makes. From here
    // the test uses that task's data, not map_.
    taskScheduler.RemoveAll();
    host::RecordMessageBoxes(true);
    StartStrategyMapScene();
    ASSERT_EQ(taskScheduler.ProcOf(0), StrategyMapTaskProc) << "the map's task comes first";
    auto* map = taskScheduler.Data<StrategyMap>(0);
    EXPECT_NE(MapScriptRunner::FromTask(map->RunnerTask()), nullptr);
    EXPECT_NE(map->SaveScreen(), nullptr);
    EXPECT_NE(messageWindow.Task(), nullptr);
    float x = 0, y = 0;
    map->MessageFramePosition(x, y);
    EXPECT_EQ(y, 512) << "the frame waits below the screen";
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_EVALUATE_RULES)
        << "with no battle waiting, the rules first";
    // Twelve frames go past the nine of the lead-in, so the mode handlers also run with the whole
    // scene built.
    Frames(12);
    host::TakeRecordedBoxes();
}

}  // namespace
