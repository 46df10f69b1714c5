// After the last stage, on the program's scene table with the demo data: the story shows the
// wide event picture, the ending leaves a finished game's save, the gallery's viewer scrolls the
// wide picture, and the next new game carries the finished game over through its notice.
#include <gtest/gtest.h>

#include "DemoCampaign.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/GalleryScreen.h"
#include "frontend/NewGameNoticeScreen.h"
#include "frontend/TitleMenu.h"
#include "game/GameState.h"
#include "scenario/AdvScene.h"
#include "ui/ListMenu.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"

namespace {

// The story after the last stage, its closing words after the ending, and their rows.
constexpr std::int16_t LastStageScript = 16, AfterEndingScript = 17;
constexpr int KeepTheRecordRow = 1;
// The wide event picture (3756, 960 x 480): event picture 69, item 17 of the first category.
constexpr std::int16_t WidePicture = 69;
constexpr int WideItem = 17;
constexpr std::int16_t FinishedGameChapter = 14;
constexpr std::int16_t SaveSlot = 0;

template <class T>
T* FindTask(TaskProc proc) {
    for (int id = 0; id < TaskScheduler::Capacity; ++id) {
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == proc)
            return taskScheduler.Data<T>(id);
    }
    return nullptr;
}

bool TitleTakesInput() {
    const TitleMenu* t = FindTask<TitleMenu>(TitleMenuTaskProc);
    return t && t->Frame() > TitleMenu::LiveFrame;
}

}  // namespace

TEST(FinishedGame, TheEndingLeavesAFinishedGameThatTheNextNewGameCarriesOver) {
    DemoCampaign campaign;
    ASSERT_TRUE(campaign.Ready()) << campaign.Error();
    GameHarness& game = campaign.Game();
    ASSERT_TRUE(campaign.StartToTitle());

    // The story after the last stage, as the stage's result hands over to it.
    gameState.NewGame();
    gameState.SetAdvScript(LastStageScript);
    gameState.RequestScene(SceneAdv, 0);
    ASSERT_TRUE(campaign.ReachScene("the story after the last stage", SceneAdv));
    ASSERT_TRUE(
        campaign.PlayStory("the story after the last stage", [](std::int16_t) { return 0; }));
    EXPECT_NE(gameState.EventPictureSeen(WidePicture), 0) << "the wide picture was shown";
    ASSERT_TRUE(campaign.ReachScene("the ending", SceneEnding));
    for (int n = 0; n < 6000 && gameState.PendingScene() == -1; ++n) game.Step(100);
    ASSERT_TRUE(campaign.ReachScene("the closing words", SceneAdv));
    EXPECT_EQ(gameState.AdvScript(), AfterEndingScript);
    EXPECT_EQ(gameState.ClearCount(), 1);

    // The record is kept: the save prompt, then a slot of the save screen.
    ASSERT_TRUE(campaign.AnswerNextChoice("the offer to keep the record", KeepTheRecordRow));
    ASSERT_TRUE(campaign.AnswerConfirm(true));
    SaveLoadScreen* saveScreen = DemoCampaign::Story()->SaveScreen();
    ASSERT_NE(saveScreen, nullptr);
    ASSERT_TRUE(campaign.ChooseSaveRow(*saveScreen, SaveSlot));
    ASSERT_TRUE(campaign.StepUntil("the finished game saved", [saveScreen] {
        return saveScreen->State() == SaveLoadScreen::StateList &&
               saveScreen->Header(SaveSlot).chapterNumber != 0;
    }));
    EXPECT_EQ(saveScreen->Header(SaveSlot).chapterNumber, FinishedGameChapter);
    const std::uint32_t playedMinutes = gameState.PlayMinutes();
    EXPECT_GT(playedMinutes, 0u) << "the ending alone lasts minutes";
    game.SetPointer(SaveScreenBackX, SaveScreenBackY);
    ASSERT_TRUE(campaign.StepUntil("the save screen at rest",
                                   [saveScreen] { return saveScreen->HighlightMoving() == 0; }));
    campaign.Click(SaveScreenBackX, SaveScreenBackY);
    ASSERT_TRUE(campaign.PlayStory("the closing words", [](std::int16_t) { return 0; }));
    ASSERT_TRUE(campaign.ReachScene("the title after the ending", SceneTitle));

    // The gallery: the wide picture's item is open, its viewer scrolls the picture across and
    // back before the next click closes it.
    ASSERT_TRUE(campaign.StepUntil("the title taking input", TitleTakesInput));
    campaign.Click(TitleEntryX, ExtraY);
    game.Steps(34);
    campaign.Click(ExtraEntryX, GalleryY);
    ASSERT_TRUE(campaign.ReachScene("the gallery", SceneGallery));
    const GalleryScreen* gallery = FindTask<GalleryScreen>(GalleryScreenTaskProc);
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(campaign.StepUntil("the gallery taking input", [gallery] {
        return gallery->CurrentState() == GalleryScreen::StateBrowsing;
    }));
    const GalleryThumbnail& wide = gallery->Pages().sets[gallery->Pages().shown][WideItem];
    EXPECT_EQ(wide.Used(), 1);
    EXPECT_EQ(wide.Unlocked(), 1);
    const int itemX = 268 + 77 * (WideItem % 4) + 32, itemY = 95 + 58 * (WideItem / 4) + 32;
    game.SetPointer(itemX, itemY);
    game.Step();
    campaign.Click(itemX, itemY);
    ASSERT_TRUE(campaign.StepUntil("the viewer open", [gallery] {
        return gallery->CurrentState() == GalleryScreen::StateViewing;
    }));
    campaign.Click(320, 240);
    EXPECT_EQ(gallery->CurrentState(), GalleryScreen::StateScrollingOut);
    ASSERT_TRUE(campaign.StepUntil("the picture scrolled across", [gallery] {
        return gallery->CurrentState() == GalleryScreen::StateScrolled;
    }));
    EXPECT_EQ(gallery->View().Shown().TextureX(), 320.0f);
    campaign.Click(320, 240);
    ASSERT_TRUE(campaign.StepUntil("the picture scrolled back", [gallery] {
        return gallery->CurrentState() == GalleryScreen::StateViewing;
    }));
    EXPECT_EQ(gallery->View().Shown().TextureX(), 0.0f);
    campaign.Click(320, 240);
    ASSERT_TRUE(campaign.StepUntil("the viewer closed", [gallery] {
        return gallery->CurrentState() == GalleryScreen::StateBrowsing;
    }));
    campaign.Click(320, 240, MouseRight);
    ASSERT_TRUE(campaign.ReachScene("the title after the gallery", SceneTitle));

    // A new game after a finished one asks first: the first route, then the carry-over of the
    // finished game's slot; the story then starts with what that game left.
    ASSERT_TRUE(campaign.StepUntil("the title taking input", TitleTakesInput));
    campaign.Click(TitleEntryX, NewGameY);
    ASSERT_TRUE(campaign.ReachScene("the new-game notice", SceneNewGameNotice));
    NewGameNoticeScreen* notice = FindTask<NewGameNoticeScreen>(NewGameNoticeScreenTaskProc);
    ASSERT_NE(notice, nullptr);
    for (int row : {0, 0}) {  // the first route; carry a finished game over
        ASSERT_TRUE(campaign.StepUntil("a notice menu taking input", [notice] {
            return notice->State() == NewGameNoticeScreen::StateInput;
        }));
        const ListMenu& menu = notice->MenuAt(notice->CurrentMenu());
        float x = 0, y = 0;
        panelManager.GetImageScreenPosition(menu.ListPanel(), menu.RowImage(row), x, y);
        campaign.Click(static_cast<int>(x) + 50, static_cast<int>(y) + 13);
    }
    ASSERT_TRUE(campaign.StepUntil("the carry-over's save screen", [notice] {
        return notice->State() == NewGameNoticeScreen::StateCarryOver;
    }));
    ASSERT_TRUE(campaign.ChooseSaveRow(*notice->SaveScreen(), SaveSlot));
    ASSERT_TRUE(campaign.ReachScene("the story of the new game", SceneAdv, 4000));
    EXPECT_EQ(gameState.AdvScript(), 2);
    EXPECT_GE(gameState.PlayMinutes(), playedMinutes) << "the finished game's play time came over";
}
