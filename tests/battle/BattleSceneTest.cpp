// Scene 0 on the game object: the battle computed at its start, played back action by action on
// the demo's animation scripts, ended by the L key or its closing action, the results written
// back and the hand-over to the story or the map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "AnimFixture.h"
#include "BattleFixture.h"
#include "battle/BattleScene.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "game/GameState.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"
#include "support/ProcessState.h"
#include "support/TestData.h"

namespace {

constexpr std::uint8_t KeyL = 38;

class BattleSceneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(animtest::Pictures());
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        host::TakeRecordedBoxes();
        StartDrawingLayer(&recorder_);
        savedArchive_ = archiveManager;
        savedSound_ = soundManager;
        ASSERT_EQ(OpenArchives(archive_, data_->Folder()), 0);
        archiveManager = &archive_;
        soundManager = &sound_;
        game_ = std::make_unique<GameHarness>();
        // The game's own folder gets the demo data, and the game object starts again on it
        // (the first start found no record tables there).
        const std::string data = data_->Folder() + "/DATA";
        const std::string link = host::WorkingFolder() + "/DATA";
        ASSERT_EQ(symlink(data.c_str(), link.c_str()), 0);
        host::TakeRecordedBoxes();
        gameState.StartUp();
    }
    void TearDown() override {
        game_.reset();
        animationManager.StopAll();
        animationManager.SetPortraitCall(nullptr);
        StopDrawingLayer();
        archiveManager = savedArchive_;
        soundManager = savedSound_;
        archive_.Close();
        for (const auto& box : host::TakeRecordedBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
    }

    // Steps until the game object runs `scene`; false when it did not within `limit` frames.
    // Steps until `scene` is asked for, before the next scene takes the hand-over values up.
    bool StepUntilRequested(std::int16_t scene, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (gameState.PendingScene() == scene) return true;
            game_->Step();
        }
        return false;
    }
    bool StepUntilScene(std::int16_t scene, int limit = 4000) {
        for (int n = 0; n < limit; ++n) {
            if (gameState.CurrentScene() == scene && gameState.PendingScene() == -1) return true;
            game_->Step();
        }
        return false;
    }
    static BattleScene* Battle() {
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (BattleScene* b = BattleScene::FromTask(static_cast<std::int16_t>(id))) return b;
        return nullptr;
    }

    static inline std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice recorder_;
    ArchiveManager archive_;
    soundtest::RecordingSoundManager sound_;
    ArchiveManager* savedArchive_ = nullptr;
    SoundManager* savedSound_ = nullptr;
    std::unique_ptr<GameHarness> game_;
};

TEST_F(BattleSceneTest, StoryEventBattlePlaysBackAndReturnsToTheStory) {
    // The demo story's village battle.
    gameState.SetAdvScript(8);
    gameState.RequestScene(SceneAdv, 0);
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rules.eventBattle, 1);
    EXPECT_EQ(b->rules.stage, 3);
    ASSERT_GT(b->rules.actionCount, 3);
    // Played back one action after another, each with its scripts on the channels.
    std::int32_t highest = -1;
    bool hit = false;
    for (int n = 0; n < 6000 && gameState.CurrentScene() == SceneBattle; ++n) {
        game_->Step();
        if (Battle() == nullptr) break;
        EXPECT_GE(b->currentAction, highest);
        highest = b->currentAction;
        if (b->playbackState == BattleScene::StateHits && b->hitCounter > 0) hit = true;
    }
    EXPECT_TRUE(hit) << "the acting scripts' effect events time the hits";
    EXPECT_GE(highest, b ? 0 : 0);
    ASSERT_TRUE(StepUntilScene(SceneAdv));
    EXPECT_EQ(gameState.AdvScript(), 9);
    EXPECT_EQ(gameState.IsEventBattle(), 0);
    EXPECT_EQ(gameState.GetEventBattleRecord(0)->units[0].character, 0) << "record 0 is cleared";
    // An event battle leaves the records alone.
    EXPECT_EQ(gameState.CharacterRecord(3)->hp, gameState.CharacterRecord(3)->maxHp);
}

}  // namespace

namespace {

// Two squads of the demo data: squad 0 of the player's against squad 6, as the map leaves
// them in the battle request.
class MapBattleSceneTest : public BattleSceneTest {
  protected:
    void RequestMapBattle() {
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            gameState.AssignToSquad(0, slot, static_cast<std::int16_t>(33 + 10 * slot));
            gameState.AssignToSquad(6, slot, static_cast<std::int16_t>(42 + 10 * slot));
        }
        for (std::int16_t c : {33, 43, 53, 42, 52, 62}) gameState.SetCharacterInPlay(c, c);
        BattleRequest* q = gameState.GetBattleRequest();
        q->stage = 5;
        q->playerSquad = 0;
        q->enemySquad = 6;
        q->playerNode = 20;
        q->enemyNode = 21;
        q->enemyAttacks = 0;
        gameState.RequestScene(SceneBattle, 0);
    }
};

TEST_F(MapBattleSceneTest, MapBattleReturnsToTheMapWithHitPointsAndUsesWrittenBack) {
    RequestMapBattle();
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rules.eventBattle, 0);
    for (int u = 0; u < 6; ++u) EXPECT_NE(b->rules.unitCharacter[u], 0) << u;
    std::int32_t hp[6];
    for (int u = 0; u < 6; ++u) hp[u] = b->rules.hp[u];
    const std::int16_t usesAfter = gameState.SelectedSkillValue(33, 0);
    ASSERT_TRUE(StepUntilRequested(SceneStrategyMap, 20000));
    const BattleRequest& q = *gameState.GetBattleRequest();
    EXPECT_EQ(q.ended, 1);
    const std::int16_t characters[6] = {33, 43, 53, 42, 52, 62};
    for (int u = 0; u < 6; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(gameState.CharacterRecord(characters[u])->hp, hp[u]);
    }
    // The uses the computed battle spent stay spent in the records.
    EXPECT_EQ(gameState.SelectedSkillValue(33, 0), usesAfter);
}

TEST_F(MapBattleSceneTest, KeyLEndsTheBattleAtOnceWithTheWholeComputedResult) {
    RequestMapBattle();
    ASSERT_TRUE(StepUntilScene(SceneBattle));
    BattleScene* b = Battle();
    ASSERT_NE(b, nullptr);
    game_->Steps(40);  // into the playback
    ASSERT_NE(b->playbackState, BattleScene::StateDone);
    const std::int32_t enemyHp = b->rules.hp[3];
    const bool enemyFell = b->rules.down[3] != 0;
    game_->HoldKey(KeyL, true);
    game_->Step();
    game_->HoldKey(KeyL, false);
    ASSERT_TRUE(StepUntilRequested(SceneStrategyMap, 3));
    EXPECT_EQ(gameState.GetBattleRequest()->ended, 1);
    if (!enemyFell) {
        EXPECT_EQ(gameState.CharacterRecord(42)->hp, enemyHp);
    } else
        EXPECT_EQ(gameState.SquadMember(6, 0), 0) << "a fallen enemy leaves its squad";
}

}  // namespace
