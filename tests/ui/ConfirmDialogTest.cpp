/*
 * Runs the global confirm dialog frame by frame against a faked pointer, keyboard and sound
 * player, and checks its layout, its choices and its timing. SetUp points the uiServices hooks at
 * the shared input record, then resets and starts the dialog; a test opens it, feeds input through
 * Frame, which runs the task scheduler once, and reads the answer when FramesToResult sees it. The
 * dialog must be back at idle before it can open again, so a test that needs it open twice first
 * makes a choice and waits for the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "UiFixture.h"
#include "engine/KeyCode.h"
#include "ui/ConfirmDialog.h"
#include "ui/UiServices.h"

namespace {

// The pointer, keys and buttons of one frame, and what the dialog asked for.
struct FakeInput {
    std::int32_t mouseX = -1, mouseY = -1;
    std::set<std::uint8_t> releasedKeys;
    std::set<std::uint8_t> clickedButtons;
    std::vector<std::int16_t> sounds;
    std::vector<std::pair<int, int>> mouseMoves;
};
// File-level rather than a fixture member, because the hooks below are lambdas without captures;
// SetUp replaces it so nothing recorded by one test reaches the next.
FakeInput input;

class ConfirmDialogTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        input = FakeInput{};
        uiServices.playSe = [](std::int16_t se) { input.sounds.push_back(se); };
        uiServices.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            x = input.mouseX;
            y = input.mouseY;
        };
        // Only records the move: mouseX and mouseY stay where the test put them, so a pointer the
        // dialog sends to a button does not hover there by itself.
        uiServices.setMousePosition = [](std::int16_t x, std::int16_t y) {
            input.mouseMoves.push_back({x, y});
        };
        uiServices.isKeyReleased = [](std::uint8_t code) {
            return input.releasedKeys.count(code) ? 1 : 0;
        };
        uiServices.isButtonClicked = [](std::uint8_t b) {
            return input.clickedButtons.count(b) ? 1 : 0;
        };
        confirmDialog.Reset();
        confirmDialog.Start();
    }
    void TearDown() override {
        // uiServices outlives the fixture, so the fakes are dropped and the game's input and sound
        // put back before the next test.
        uiServices = UiServices{};
        uiServices.UseGameInput();
        uiServices.UseGameSound();
        UiTest::TearDown();
    }
    // Opens the dialog and runs its 17 opening frames.
    void OpenAndWait(std::int16_t type, std::int16_t oneButton) {
        confirmDialog.Open(type, oneButton);
        for (int i = 0; i < 17; ++i) Frame();
        // A failed ASSERT leaves only this helper, so the calling test would go on with a dialog
        // that is not taking input yet.
        ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
    }
    // One frame with the given input, then the input is gone again.
    void Frame(std::set<std::uint8_t> keys = {}, std::set<std::uint8_t> buttons = {}) {
        input.releasedKeys = std::move(keys);
        input.clickedButtons = std::move(buttons);
        taskScheduler.RunFrame();
        input.releasedKeys.clear();
        input.clickedButtons.clear();
    }
    // Runs frames until the result shows; the number of frames it took.
    int FramesToResult() {
        // At least one frame runs before the first look, so the frame in which the choice was made
        // is not counted; 40 bounds the wait and -1 reports that no result came.
        for (int i = 1; i <= 40; ++i) {
            Frame();
            if (confirmDialog.GetResult() != 0) return i;
        }
        return -1;
    }
    // Goes through the panel's image table to the sprite. Index 0 is yes and 2 is no; 1 and 3 are
    // their glows.
    std::int16_t ButtonSprite(int i) {
        return panelManager.PanelAt(confirmDialog.PanelId())
            ->images[confirmDialog.ButtonImage(i)]
            .sprite;
    }
};

}  // namespace

TEST_F(ConfirmDialogTest, OpeningBuildsTheCentredPanelAndPutsThePointerOnNo) {
    EXPECT_EQ(confirmDialog.GetResult(), 0);
    OpenAndWait(1, 0);
    EXPECT_EQ(input.sounds, std::vector<std::int16_t>{SeOpen});
    ASSERT_EQ(input.mouseMoves.size(), 1u);
    // The pointer goes 8 right of and 16 below the corner of no: 340 + 8 = 348 and 280 + 16 = 296.
    EXPECT_EQ(input.mouseMoves[0], std::make_pair(348, 296));
    const std::int16_t p = confirmDialog.PanelId();
    const Panel& panel = *panelManager.PanelAt(p);
    float w, h;
    panelManager.GetPanelSize(p, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(260.0f, 128.0f));
    EXPECT_EQ(panel.visible, 1);
    EXPECT_EQ(panel.scaleX, 1);
    // Frame corner at (200, 200): yes from (240, 280), no from (340, 280), 77 x 26 each.
    EXPECT_EQ(TopLeft(ButtonSprite(0)), std::make_pair(240.0f, 280.0f));
    EXPECT_EQ(TopLeft(ButtonSprite(2)), std::make_pair(340.0f, 280.0f));
    EXPECT_EQ(TopLeft(panel.images[confirmDialog.MessageImage()].sprite),
              std::make_pair(216.0f, 216.0f));
    EXPECT_TRUE(Visible(ButtonSprite(0)));
    EXPECT_TRUE(Visible(ButtonSprite(2)));
    EXPECT_FALSE(Visible(ButtonSprite(1)));
    EXPECT_FALSE(Visible(ButtonSprite(3)));
    // The message picture of type 1 (picture 176) is in the panel's picture slot.
    const std::int16_t message = panel.images[confirmDialog.MessageImage()].sprite;
    EXPECT_EQ(FirstPixel(device, modelLayer.GetTexture(message)), 0xFF0000B0u);
    // Opens again only once it is idle.
    confirmDialog.Open(2, 1);
    EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
}

TEST_F(ConfirmDialogTest, OpeningScalesThePanelUpOverSixteenFrames) {
    confirmDialog.Open(0, 0);
    Frame();
    // The first frame shows step 0 of 16, so after 9 frames the scale is 8 / 16 = 0.5.
    EXPECT_EQ(panelManager.PanelAt(confirmDialog.PanelId())->scaleX, 0);
    for (int i = 1; i <= 8; ++i) Frame();
    EXPECT_EQ(panelManager.PanelAt(confirmDialog.PanelId())->scaleX, 0.5f);
    // Seven more make 16 frames run, and the dialog is still opening; the 17th hands over to
    // input.
    for (int i = 9; i < 16; ++i) Frame();
    EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateOpening);
    Frame();
    EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
}

TEST_F(ConfirmDialogTest, ChoicesByMouseAndKeys) {
    struct Case {
        const char* name;
        std::int16_t oneButton;
        std::int32_t x, y;
        std::set<std::uint8_t> keys, buttons;
        std::int16_t result;  // 0: no choice made
        std::int16_t sound;
    };
    // The buttons are 77 x 26 with both edges included: yes reaches from (240, 280) to (317, 306),
    // and x = 330 falls in the gap before no at 340. With one button, yes stands at x = 280, so
    // 300 hits it and 250 misses. The right button counts as no wherever the pointer is and wins
    // over a left click in the same frame, but does nothing when there is no such button.
    const Case cases[] = {
        {"click on yes", 0, 240, 280, {}, {MouseLeft}, 1, SePick},
        {"click on yes, far edge", 0, 317, 306, {}, {MouseLeft}, 1, SePick},
        {"Enter on no", 0, 348, 296, {KeyEnter}, {}, -1, SeCancel},
        {"click beside the buttons", 0, 330, 296, {}, {MouseLeft}, 0, 0},
        {"right click anywhere", 0, 10, 10, {}, {MouseRight}, -1, SeCancel},
        {"right click on yes", 0, 250, 290, {}, {MouseRight, MouseLeft}, -1, SeCancel},
        {"one button: right click", 1, 300, 290, {}, {MouseRight}, 0, 0},
        {"one button: click on yes", 1, 300, 290, {}, {MouseLeft}, 1, SePick},
        {"one button: Enter beside it", 1, 250, 290, {KeyEnter}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndWait(c.oneButton ? 3 : 4, c.oneButton);
        input.sounds.clear();
        input.mouseX = c.x;
        input.mouseY = c.y;
        Frame(c.keys, c.buttons);
        if (c.result == 0) {
            EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
            EXPECT_TRUE(input.sounds.empty());
            // Leave it with a plain yes.
            input.mouseX = c.oneButton ? 300 : 250;
            input.mouseY = 290;
            Frame({}, {MouseLeft});
            EXPECT_EQ(FramesToResult(), 27);
            continue;
        }
        EXPECT_EQ(input.sounds, std::vector<std::int16_t>{c.sound});
        EXPECT_EQ(confirmDialog.GetResult(), 0);
        EXPECT_EQ(FramesToResult(), 27) << "visible 27 frames after the choice";
        EXPECT_EQ(confirmDialog.GetResult(), c.result);
        EXPECT_EQ(confirmDialog.IsClosed(), 1);
        EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateIdle);
        EXPECT_FALSE(panelManager.PanelAt(confirmDialog.PanelId())->visible);
    }
}

TEST_F(ConfirmDialogTest, LeftAndRightOnlyMoveThePointer) {
    OpenAndWait(0, 0);
    input.mouseMoves.clear();
    Frame({KeyLeft});
    Frame({KeyRight});
    EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
    ASSERT_EQ(input.mouseMoves.size(), 2u);
    EXPECT_EQ(input.mouseMoves[0], std::make_pair(240, 280)) << "onto yes";
    EXPECT_EQ(input.mouseMoves[1], std::make_pair(340, 280)) << "onto no";
    // The glow of the button under the pointer shows and rises.
    input.mouseX = 240;
    input.mouseY = 280;
    Frame();
    Frame();
    EXPECT_TRUE(Visible(ButtonSprite(1)));
    EXPECT_FALSE(Visible(ButtonSprite(3)));
    EXPECT_EQ(modelLayer.GetAlpha(ButtonSprite(1)), 2 * 255 / 30);

    // With one button both keys go to yes.
    Frame({KeyEnter});
    FramesToResult();
    OpenAndWait(0, 1);
    input.mouseMoves.clear();
    Frame({KeyRight});
    ASSERT_EQ(input.mouseMoves.size(), 1u);
    EXPECT_EQ(input.mouseMoves[0], std::make_pair(280, 280));
}

TEST_F(ConfirmDialogTest, TallTypeLowersTheButtonsButNotThePointer) {
    OpenAndWait(9, 0);
    float w, h;
    panelManager.GetPanelSize(confirmDialog.PanelId(), w, h);
    EXPECT_EQ(h, 160);
    // The panel is 32 taller than the usual 128, and the buttons go down by the same 32: 280 + 32
    // = 312.
    EXPECT_EQ(TopLeft(ButtonSprite(0)), std::make_pair(240.0f, 312.0f));
    EXPECT_EQ(TopLeft(ButtonSprite(2)), std::make_pair(340.0f, 312.0f));
    EXPECT_EQ(input.mouseMoves.back(), std::make_pair(348, 296));
    // One button, type 9.
    input.mouseX = 340;
    input.mouseY = 320;
    Frame({KeyEnter});
    FramesToResult();
    OpenAndWait(9, 1);
    EXPECT_EQ(TopLeft(ButtonSprite(0)), std::make_pair(280.0f, 312.0f));
    EXPECT_EQ(input.mouseMoves.back(), std::make_pair(280, 288));
    EXPECT_FALSE(Visible(ButtonSprite(2)));
}

TEST_F(ConfirmDialogTest, TheChosenButtonBlinksAndKeepsItsLastAlpha) {
    OpenAndWait(5, 0);
    input.mouseX = 240;
    input.mouseY = 280;
    Frame({}, {MouseLeft});
    Frame();  // closing frame 0: blink step 0
    EXPECT_EQ(modelLayer.GetAlpha(ButtonSprite(0)), 0);
    Frame();
    // 51 is 255 / 5, one step of the blink; the 204 left at the end is 4 * 51, as closing does not
    // put the alpha back.
    EXPECT_EQ(modelLayer.GetAlpha(ButtonSprite(0)), 51);
    FramesToResult();
    EXPECT_EQ(modelLayer.GetAlpha(ButtonSprite(0)), 204);
    EXPECT_EQ(modelLayer.GetAlpha(ButtonSprite(2)), 255) << "the other button is untouched";
}

TEST_F(ConfirmDialogTest, ANewSceneBuildsItAgain) {
    OpenAndWait(0, 0);
    input.mouseX = 250;
    input.mouseY = 290;
    Frame({}, {MouseLeft});
    FramesToResult();
    // Scene change: the drawing layer and the panel manager are rebuilt.
    TearDown();
    SetUp();
    EXPECT_EQ(confirmDialog.TaskId(), 0);
    OpenAndWait(2, 1);
    // The first round ended with a result and closed; opening again must clear both.
    EXPECT_EQ(confirmDialog.GetResult(), 0);
    EXPECT_EQ(confirmDialog.IsClosed(), 0);
    EXPECT_TRUE(panelManager.PanelAt(confirmDialog.PanelId())->visible);
}
