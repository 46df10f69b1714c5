// The demo story's village choice on the game object: each of its screens is picked with the
// keys, runs as its scene, is left and gives the hand back to the story where it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "screens/CharacterStatusScreen.h"
#include "screens/SquadFormationScreen.h"
#include "support/DemoGame.h"
#include "support/FindTask.h"
#include "support/TestData.h"

namespace {

// The village's choice and the script the screens come back to.
constexpr std::int16_t VillageScript = 20;

class StoryScreensTest : public DemoGameTest {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{});
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        DemoGameOptions options;
        options.newGame = true;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(data_->Folder(), options));
    }

    void Tap(std::uint8_t key) {
        game_->HoldKey(key, true);
        game_->Step();
        game_->HoldKey(key, false);
        game_->Step();
    }
    static AdvScene* Story() { return FindTask<AdvScene>(AdvSceneTaskProc); }
    // Plays the story with Enter on every click wait until its choice takes input.
    bool PlayToChoice(int limit = 3000) {
        for (int n = 0; n < limit; ++n) {
            AdvScene* s = Story();
            if (s && s->Interpreter().State() == AdvChoice &&
                messageWindow.Task()->choiceState == ChoiceInputting)
                return true;
            if (s && s->Interpreter().State() == AdvClickWait && !s->Interpreter().WindowSliding())
                Tap(KeyEnter);
            else
                game_->Step();
        }
        return false;
    }
    // Points at the row of the open choice and clicks it.
    void AnswerChoice(int row) {
        const MessageWindowTask& w = *messageWindow.Task();
        const int x = w.choiceX + 20, y = w.rowY[row] + 8;
        game_->SetPointer(x, y);
        game_->Steps(20);  // the box glides to the pointed row
        game_->Click(x, y);
    }

    static inline std::unique_ptr<TestData> data_;
};

TEST_F(StoryScreensTest, EachScreenOfTheVillageChoiceOpensAndGivesBackTheStory) {
    // The arrival at the village, where members join before the choice.
    gameState.SetAdvScript(5);
    gameState.RequestScene(SceneAdv, 0);
    ASSERT_TRUE(StepUntilScene(SceneAdv));
    struct Case {
        int row;
        std::int16_t scene;
    } cases[] = {{0, SceneSquadFormation}, {1, SceneCharacterStatus}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(PlayToChoice());
        AnswerChoice(c.row);
        ASSERT_TRUE(StepUntilScene(c.scene));
        if (c.scene == SceneSquadFormation) {
            SquadFormationScreen* f = FindTask<SquadFormationScreen>(SquadFormationTaskProc);
            ASSERT_NE(f, nullptr);
            EXPECT_GE(f->MainCount(), 2) << "the members who joined at the village are there";
            EXPECT_EQ(f->ReserveCount(), 1);
            for (int i = 0; i < 120 && f->MainState() == FormationEntrance; ++i) game_->Step();
        } else {
            CharacterStatusScreen* s = FindTask<CharacterStatusScreen>(CharacterStatusTaskProc);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Character(), 3);
            for (int i = 0; i < 200 && s->State() == StatusOpening; ++i) game_->Step();
            ASSERT_EQ(s->State(), StatusInput);
        }
        // A right click leaves either screen for the story, at the village's choice again.
        game_->Click(320, 240, MouseRight);
        ASSERT_TRUE(StepUntilScene(SceneAdv));
        EXPECT_EQ(gameState.AdvScript(), VillageScript);
        EXPECT_EQ(FindTask<CharacterStatusScreen>(CharacterStatusTaskProc), nullptr);
        EXPECT_EQ(FindTask<SquadFormationScreen>(SquadFormationTaskProc), nullptr);
    }
    // And on with the story: the village's battle follows.
    ASSERT_TRUE(PlayToChoice());
    AnswerChoice(2);
    bool battle = false;
    for (int n = 0; n < 3000 && !battle; ++n) {
        battle = gameState.CurrentScene() == SceneBattle;
        AdvScene* s = Story();
        if (s && s->Interpreter().State() == AdvClickWait && !s->Interpreter().WindowSliding())
            Tap(KeyEnter);
        else
            game_->Step();
    }
    EXPECT_TRUE(battle);
}

}  // namespace
