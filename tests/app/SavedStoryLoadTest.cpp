// Loading from the title a game saved in the story, on the program's scene table and the demo
// data: a slot whose resume point the archive does not hold is refused with the load's one box
// and ends nothing; a whole one resumes the story where it was saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoCampaign.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/NewGameNoticeScreen.h"
#include "frontend/TitleLoadScreen.h"
#include "game/GameState.h"
#include "host/os/MessageBox.h"
#include "scenario/AdvScene.h"
#include "ui/SaveLoadScreen.h"

namespace {

// The demo's first story script: two messages and a choice.
constexpr std::int16_t StoryScript = NewGameNoticeScreen::StoryScript;

TitleLoadScreen* TitleLoad() {
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == TitleLoadScreenTaskProc)
            return taskScheduler.Data<TitleLoadScreen>(id);
    return nullptr;
}

std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const host::RecordedBox& box : host::TakeRecordedBoxes())
        texts.push_back("[" + box.caption + "] " + box.text);
    return texts;
}

TEST(SavedStory, ASlotWhoseResumePointIsNotInTheArchiveIsRefusedWithOneBox) {
    DemoCampaign play;
    ASSERT_TRUE(play.Ready()) << play.Error();
    ASSERT_TRUE(play.StartToTitle());
    struct Slot {
        const char* what;
        std::int16_t script, textBlock;
    } const slots[] = {{"a script past the archive", 0x7fff, 1},
                       {"script 0, which the archive does not hold", 0, 1},
                       {"a text block past the script's end", StoryScript, 0x7fff},
                       {"the story's second message", StoryScript, 2}};
    // Written as the story scene saves: its block registered, the story as the origin.
    for (int n = 0; n < 4; ++n) {
        AdvSaveBlock block;
        block.scriptNumber = slots[n].script;
        block.textBlockCounter = slots[n].textBlock;
        gameState.SetAdvSaveBlock(&block);
        gameState.SetSaveOrigin(1);
        ASSERT_FALSE(gameState.SaveSlot(static_cast<std::int16_t>(n)).IsEmpty());
    }
    gameState.SetAdvSaveBlock(nullptr);
    gameState.SetSaveOrigin(0);
    Boxes();

    play.Click(TitleEntryX, LoadY);
    ASSERT_TRUE(play.ReachScene("the title's load screen", SceneTitleLoad));
    TitleLoadScreen* load = TitleLoad();
    ASSERT_TRUE(load && load->SaveScreen());
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(slots[n].what);
        ASSERT_TRUE(play.ChooseSaveRow(*load->SaveScreen(), n));
        play.Game().Steps(60);
        EXPECT_EQ(Boxes(),
                  std::vector<std::string>{"[エラー] ロードに失敗しました mode = 0\nErr = d"});
        EXPECT_EQ(load->SaveScreen()->State(), SaveLoadScreen::StateList) << "the list stays";
        EXPECT_EQ(gameState.PendingScene(), -1);
        EXPECT_EQ(gameState.CurrentScene(), SceneTitleLoad);
        EXPECT_EQ(gameState.SlotImagePending(), 0);
    }

    ASSERT_TRUE(play.ChooseSaveRow(*load->SaveScreen(), 3));
    ASSERT_TRUE(play.ReachScene("the loaded story", SceneAdv));
    play.Game().Steps(60);
    EXPECT_TRUE(Boxes().empty());
    const AdvScene* story = DemoCampaign::Story();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->Interpreter().ScriptNumber(), StoryScript);
    EXPECT_GE(story->Interpreter().TextBlock(), 2) << "resumed at the second message";
    EXPECT_NE(story->Interpreter().State(), AdvStopped);
}

}  // namespace
