// The status and formation screens drawn by the real GL device in a headless window from the
// demo data set that the build made, on the game object, each written to a PNG to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoGameGl.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "game/ScreenEntry.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "screens/CharacterStatusScreen.h"
#include "screens/SkillSetupScreen.h"
#include "screens/SquadFormationScreen.h"
#include "support/DrawingLayer.h"
#include "support/FindTask.h"
#include "support/GameHarness.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace {

// Adds two things to the demo game's fixture: the party in its squad, and stepping the game until
// a requested scene runs.
class CharacterScreensGlTest : public DemoGameGl {
  protected:
    CharacterScreensGlTest() : DemoGameGl("status screens") {}
    void SetUp() override {
        DemoGameGl::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a game that was not set up.
        if (HasFatalFailure()) return;
        // As the demo story leaves them at the village.
        for (std::int16_t c : {3, 5, 14}) gameState.AddCharacterToSquad(c, -1);
    }
    // Steps the game up to 200 times and returns false if the scene has not started by then, so a
    // scene that hangs fails the test instead of blocking it.
    bool StepUntilScene(std::int16_t scene) {
        for (int n = 0; n < 200; ++n) {
            // Both conditions are needed: the scene has to be the current one, and no request may
            // still be pending, or the frame could be taken during the change.
            if (gameState.CurrentScene() == scene && gameState.PendingScene() == -1) return true;
            game_->Step();
        }
        return false;
    }
};

TEST_F(CharacterScreensGlTest, TheStatusScreenShowsItsPanelsOverThePortrait) {
    // Character, entry and return scene are put in place before the request, so the screen finds
    // them when it starts.
    gameState.SetFocusCharacter(3);
    gameState.SetScreenEntry(EntryFromStory);
    gameState.SetReturnScene(SceneAdv);
    gameState.RequestScene(SceneCharacterStatus, 1);
    ASSERT_TRUE(StepUntilScene(SceneCharacterStatus));
    auto* s = FindTask<CharacterStatusScreen>(CharacterStatusTaskProc);
    ASSERT_NE(s, nullptr);
    // The opening gets at most 200 steps. The assertion after the loop tells a finished opening
    // from one that ran out of steps.
    for (int i = 0; i < 200 && s->State() == StatusOpening; ++i) game_->Step();
    ASSERT_EQ(s->State(), StatusInput);
    const std::vector<std::uint32_t> frame = Render("status.png");
    // Counts distinct pixel values. A blank frame would have a single one, so more than 200 means
    // that pictures were drawn.
    std::set<std::uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 200u) << "pictures, not a blank frame";
    // The numbers are the left, top, right and bottom of the area looked at, in screen pixels.
    EXPECT_GT(Bright(frame, 536, 446, 592, 466), 15) << "the return button's word";
    EXPECT_GT(Bright(frame, 200, 18, 440, 50), 30) << "the class plate's word";
}

TEST_F(CharacterScreensGlTest, TheFormationScreenShowsTheSquadsCards) {
    gameState.SetReturnScene(SceneAdv);
    gameState.SetScreenEntry(0);
    gameState.RequestScene(SceneSquadFormation, 1);
    ASSERT_TRUE(StepUntilScene(SceneSquadFormation));
    auto* f = FindTask<SquadFormationScreen>(SquadFormationTaskProc);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 120 && f->MainState() == FormationEntrance; ++i) game_->Step();
    // Any state after the entrance will do here, since the test only needs the cards at rest for
    // the picture.
    ASSERT_NE(f->MainState(), FormationEntrance);
    const std::vector<std::uint32_t> frame = Render("formation.png");
    std::set<std::uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 200u) << "pictures, not a blank frame";
    // The name strip of squad 0's first card.
    EXPECT_GT(Bright(frame, 27, 51, 98, 76), 10) << "a member's name";
}

TEST_F(CharacterScreensGlTest, TheSkillScreenShowsTheCharactersSlotsAndTheDetailWindow) {
    gameState.SetFocusCharacter(3);
    gameState.SetScreenEntry(EntrySquadPanel);
    gameState.SetReturnScene(SceneStrategyMap);
    gameState.RequestScene(SceneSkillSetup, 1);
    ASSERT_TRUE(StepUntilScene(SceneSkillSetup));
    auto* s = FindTask<SkillSetupScreen>(SkillSetupTaskProc);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 120 && s->MainState() == SkillScreenEntrance; ++i) game_->Step();
    ASSERT_EQ(s->MainState(), SkillScreenGrid);
    // Not const, because the same variable takes the second picture once the detail window is
    // open.
    std::vector<std::uint32_t> frame = Render("skills.png");
    std::set<std::uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 200u) << "pictures, not a blank frame";
    // The demo cast holds two skills a group: slot 0 (selected, 25 further left) and slot 1.
    ASSERT_TRUE(s->Card(0, 0).HoldsSkill());
    // Slots sit at x 327 and are 50 apart from y 25 on. The selected one is drawn 25 further left,
    // at 302, so its label is looked for from 313, 29 to 441, 49. Slot 2 is at 25 + 2 * 50 = 125.
    EXPECT_GT(Bright(frame, 302 + 11, 25 + 4, 302 + 139, 25 + 24), 20) << "slot 0's label";
    EXPECT_EQ(Bright(frame, 327 + 11, 125 + 4, 327 + 139, 125 + 24), 0) << "empty slot 2";
    EXPECT_GT(Bright(frame, 40, 250, 260, 470), 30) << "the character panel's values";
    // The detail window of slot 0, opened by a click and grown to its full size.
    game_->Click(327 + 146, 25 + 24);
    for (int i = 0; i < 60 && s->DetailWindow().Step() != DetailInput; ++i) game_->Step();
    ASSERT_EQ(s->DetailWindow().Step(), DetailInput);
    frame = Render("skills-detail.png");
    // Positions are counted from the window's corner at 315, 4, so the label is looked for from
    // 402, 67 to 530, 87.
    EXPECT_GT(Bright(frame, 315 + 87, 4 + 63, 315 + 215, 4 + 83), 20) << "the window's label";
    EXPECT_GT(Bright(frame, 315 + 25, 4 + 222, 315 + 281, 4 + 300), 30) << "the page's text";
}

}  // namespace
