/*
 * Drives a list menu of three rows by calling its Update once per frame with a faked pointer, keys
 * and buttons, and checks what it reports and how its panel looks. SetUp installs the fakes and
 * lays the menu out; Frame feeds one frame's input and returns Update's answer: a row number for a
 * confirmed row, Cancelled, or -1 for nothing. Sliding and scaling are stepped by their own calls,
 * while the highlight blink is a scheduler task, so its tests run taskScheduler instead. The last
 * test covers the separate tracker that plays a sound when the current item changes.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "UiFixture.h"
#include "engine/KeyCode.h"
#include "ui/ListMenu.h"
#include "ui/UiServices.h"

namespace {

struct MenuInput {
    std::int32_t mouseX = -1, mouseY = -1;
    std::set<std::uint8_t> typed, released, clicked;
    std::vector<std::int16_t> sounds;
};
MenuInput in;

class ListMenuTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        in = MenuInput{};
        uiServices.playSe = [](std::int16_t se) { in.sounds.push_back(se); };
        uiServices.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            x = in.mouseX;
            y = in.mouseY;
        };
        // The pointer lands where it is sent, as the game object's does by the next frame.
        uiServices.setMousePosition = [](std::int16_t x, std::int16_t y) {
            in.mouseX = x;
            in.mouseY = y;
        };
        uiServices.isKeyReleased = [](std::uint8_t c) { return in.released.count(c) ? 1 : 0; };
        uiServices.isButtonClicked = [](std::uint8_t b) { return in.clicked.count(b) ? 1 : 0; };
        uiServices.isKeyTyped = [](std::uint8_t c) { return in.typed.count(c) ? 1 : 0; };

        // A plate 100 x 20 and a bar of the same size; three rows of another picture.
        const ListMenuRow templates[2] = {{100, 20, 0, 0, 0, 0, 500}, {100, 20, 0, 20, 0, 0, 501}};
        menu.Create(templates);
        ListMenuRow rows[3];
        for (int i = 0; i < 3; ++i) rows[i] = {96, 20, 0, 20.0f * i, 0, 0, 502};
        // The order counts: LayoutRows places the rows set here, FitToRows sizes the panel around
        // those places, and MoveTo then centres the finished panel on (320, 240).
        menu.SetRows(rows, 3);
        menu.LayoutRows();
        menu.FitToRows();
        menu.MoveTo(320, 240);
        menu.Show();
    }
    void TearDown() override {
        uiServices = UiServices::Game();
        UiTest::TearDown();
    }
    // Screen centre of row i's picture.
    std::pair<int, int> RowCentre(int i) {
        float x = 0, y = 0;
        panelManager.GetImageScreenPosition(menu.ListPanel(), menu.RowImage(i), x, y);
        return {static_cast<int>(x) + 48, static_cast<int>(y) + 10};
    }
    // One frame of Update with this frame's input; the input is gone afterwards.
    std::int16_t Frame(std::set<std::uint8_t> typed = {}, std::set<std::uint8_t> released = {},
                       std::set<std::uint8_t> clicked = {}) {
        in.typed = std::move(typed);
        in.released = std::move(released);
        in.clicked = std::move(clicked);
        // The pointer is read before Update runs, so a move that Update makes through
        // setMousePosition counts from the next frame on.
        const std::int16_t r = menu.Update(in.mouseX, in.mouseY);
        in.typed.clear();
        in.released.clear();
        in.clicked.clear();
        return r;
    }
    void PointAt(int row) { std::tie(in.mouseX, in.mouseY) = RowCentre(row); }
    int Alpha(std::int16_t image) {
        const PanelImage& img = panelManager.PanelAt(menu.ListPanel())->images[image];
        return modelLayer.NodeFromId(img.sprite)->alpha;
    }
    bool Shown(std::int16_t image) {
        return panelManager.IsImageShown(menu.ListPanel(), image) != 0;
    }

    ListMenu menu;
};

TEST_F(ListMenuTest, RowsStackUnderEachOtherInsideTheFittedPanel) {
    float x0, y0, x2, y2;
    panelManager.GetImagePosition(menu.ListPanel(), menu.RowImage(0), x0, y0);
    panelManager.GetImagePosition(menu.ListPanel(), menu.PlateImage(2), x2, y2);
    EXPECT_EQ(x0, 4);
    EXPECT_EQ(y0, 4);
    EXPECT_EQ(y2, 4 + 2 * 24);
    float w, h;
    panelManager.GetPanelSize(menu.ListPanel(), w, h);
    // Plate 100 plus a margin of 4 on either side is 108, and the frame adds 24 at each edge: 156.
    // The height is 24 + 80 + 24 = 128.
    EXPECT_EQ(w, 24 + 108 + 24);
    EXPECT_EQ(h, 24 + (52 + 20 + 8) + 24);
}

TEST_F(ListMenuTest, HoverMovesTheBarAndRestartsItsPulse) {
    EXPECT_FALSE(Shown(menu.HighlightImage()));
    PointAt(1);
    std::vector<int> alphas;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Frame(), -1) << "hovering alone reports nothing";
        alphas.push_back(Alpha(menu.HighlightImage()));
    }
    EXPECT_EQ(alphas, (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(menu.PointedRow(), 1);
    EXPECT_TRUE(Shown(menu.HighlightImage()));
    float bx, by, px, py;
    panelManager.GetImagePosition(menu.ListPanel(), menu.HighlightImage(), bx, by);
    panelManager.GetImagePosition(menu.ListPanel(), menu.PlateImage(1), px, py);
    EXPECT_EQ(std::make_pair(bx, by), std::make_pair(px, py));

    PointAt(2);
    Frame();
    EXPECT_EQ(menu.PointedRow(), 2);
    EXPECT_EQ(Alpha(menu.HighlightImage()), 0) << "the pulse starts again on a new row";

    in.mouseX = in.mouseY = 5;  // beside the menu
    Frame();
    EXPECT_EQ(menu.PointedRow(), -1);
    EXPECT_FALSE(Shown(menu.HighlightImage()));
}

TEST_F(ListMenuTest, PulseRisesPeaksAndFallsOver128Frames) {
    PointAt(0);
    std::vector<int> alphas;
    for (int i = 0; i < 130; ++i) {
        Frame();
        alphas.push_back(Alpha(menu.HighlightImage()));
    }
    // Entry i is pulse step i. Rising, it is 4 * i: 252 at 63, and 256 cut to 255 at 64. Falling,
    // it is 4 * (128 - i): 252 at 65, 4 at 127, and step 128 starts over at 0.
    EXPECT_EQ(alphas[63], 252);
    EXPECT_EQ(alphas[64], 255);
    EXPECT_EQ(alphas[65], 252);
    EXPECT_EQ(alphas[127], 4);
    EXPECT_EQ(alphas[128], 0);
}

TEST_F(ListMenuTest, ClicksEnterAndCancel) {
    PointAt(2);
    EXPECT_EQ(Frame({}, {}, {0}), 2) << "a click on a row reports it";
    EXPECT_EQ(Frame({}, {KeyEnter}), 2) << "Enter confirms the pointed row";
    EXPECT_EQ(Frame({}, {}, {1}), ListMenu::Cancelled) << "right click or Escape";
    in.mouseX = in.mouseY = 5;
    EXPECT_EQ(Frame({}, {}, {0}), -1) << "a click beside every row";
    EXPECT_EQ(Frame({}, {KeyEnter}), -1) << "Enter with nothing pointed";
    EXPECT_TRUE(in.sounds.empty()) << "the owner plays the sounds";
}

TEST_F(ListMenuTest, UpAndDownMoveTheSelectionAndThePointer) {
    in.mouseX = in.mouseY = 5;
    Frame({KeyDown});
    EXPECT_EQ(menu.PointedRow(), 0) << "Down with nothing pointed takes the first row";
    // Update looks up the row under the pointer, so a key must bring the pointer along; left at
    // (5, 5), the next frame would drop the selection.
    EXPECT_EQ(std::make_pair(in.mouseX, in.mouseY), RowCentre(0));
    Frame();  // the pointer has followed: the row stays
    EXPECT_EQ(menu.PointedRow(), 0);
    Frame({KeyDown});
    Frame({KeyDown});
    Frame({KeyDown});
    EXPECT_EQ(menu.PointedRow(), 2) << "Down stops at the last row";
    EXPECT_EQ(std::make_pair(in.mouseX, in.mouseY), RowCentre(2));
    Frame({KeyUp});
    EXPECT_EQ(menu.PointedRow(), 1);
    EXPECT_EQ(Frame({}, {KeyEnter}), 1);
    Frame({KeyUp});
    Frame({KeyUp});
    EXPECT_EQ(menu.PointedRow(), 0) << "Up stops at the first row";
}

TEST_F(ListMenuTest, SlideStopsWithTheTopEdgeOnTheStopLine) {
    float w, h;
    panelManager.GetPanelSize(menu.ListPanel(), w, h);
    // The place is the panel's centre, so with a height of 128 the top edge starts at -64 and has
    // 264 to go to the stop line. That must fit in at most 100 calls, so the list moves more than
    // a pixel a call on average although the step passed is 1.
    menu.MoveTo(320, 0);
    int frames = 0, stops = 0;
    std::int16_t r = 0;
    while (r == 0 && frames < 100) {
        r = menu.SlideList(0, 1, 200);
        ++frames;
        if (r == -1) ++stops;
    }
    ASSERT_EQ(r, -1);
    std::int32_t px, py;
    panelManager.GetPanelPosition(menu.ListPanel(), px, py);
    EXPECT_EQ(px, 320);
    EXPECT_EQ(py - static_cast<int>(h) / 2, 200);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(menu.SlideList(0, 0, 200), 0) << "at rest it reports nothing";
    // Sliding back up stops on a line above.
    while ((r = menu.SlideList(0, -2, 100)) == 0) {
    }
    panelManager.GetPanelPosition(menu.ListPanel(), px, py);
    EXPECT_EQ(py - static_cast<int>(h) / 2, 100);
}

TEST_F(ListMenuTest, ScaleStepsStopAtZeroAndAtTheLimit) {
    // StepListScale returns 0 until it gets to the limit. The end value is compared exactly: ten
    // steps of 0.1f do not add up to exactly 1 in floating point, so the last step has to land on
    // the limit itself.
    int steps = 0;
    while (menu.StepListScale(-0.1f, 0) == 0 && steps < 50) ++steps;
    EXPECT_EQ(menu.ListScale(), 0);
    EXPECT_EQ(panelManager.PanelAt(menu.ListPanel())->scaleX, 0);
    steps = 0;
    while (menu.StepListScale(0.1f, 1) == 0 && steps < 50) ++steps;
    EXPECT_EQ(menu.ListScale(), 1);
    EXPECT_EQ(panelManager.PanelAt(menu.ListPanel())->scaleY, 1);
}

TEST_F(ListMenuTest, TitleSitsAboveTheList) {
    menu.CreateTitle({80, 16, 0, 0, 0, 0, 500});
    menu.MoveTo(320, 240);
    float tw, th, lw, lh;
    menu.GetTitleSize(tw, th);
    panelManager.GetPanelSize(menu.ListPanel(), lw, lh);
    EXPECT_EQ(tw, 24 + 88 + 24);
    std::int32_t x, y;
    panelManager.GetPanelPosition(menu.TitlePanel(), x, y);
    EXPECT_EQ(x, 320);
    // The title's y is its top edge: its bottom ends 8 above the list's top, which is 240 - 64 =
    // 176.
    EXPECT_EQ(y, static_cast<int>(240 - lh / 2 - th - 8));
    menu.Hide();
    EXPECT_EQ(panelManager.PanelAt(menu.TitlePanel())->visible, 0);
}

TEST_F(ListMenuTest, HighlightBlinkSweepsUntilStopped) {
    const std::int16_t bar = menu.HighlightImage();
    // Five frames per sweep, -1 for no end, from 255 down to 0: each frame changes the alpha by
    // 255 / 5 = 51, and the direction turns at both ends. The first frame already takes a step, so
    // it shows 204.
    menu.StartHighlightBlink(5, -1, 255, 0);
    std::vector<int> alphas;
    for (int i = 0; i < 12; ++i) {
        taskScheduler.RunFrame();
        alphas.push_back(Alpha(bar));
    }
    EXPECT_EQ(alphas, (std::vector<int>{204, 153, 102, 51, 0, 51, 102, 153, 204, 255, 204, 153}));
    const std::int16_t id = menu.BlinkTaskId();
    menu.StopHighlightBlink();
    EXPECT_FALSE(taskScheduler.InUse(id));
    EXPECT_EQ(menu.BlinkTaskId(), -1);
    // The sweep stood at 153; stopping restores full alpha.
    EXPECT_EQ(Alpha(bar), 255);
    // Without a running blink nothing happens.
    panelManager.SetImageAlpha(menu.ListPanel(), bar, 40);
    menu.StopHighlightBlink();
    EXPECT_EQ(Alpha(bar), 40);
}

TEST_F(ListMenuTest, BlinkWithALimitEndsItselfAndStopLeavesTheNodesNextTaskAlone) {
    const std::int16_t bar = menu.HighlightImage();
    menu.StartHighlightBlink(2, 2, 0, 255);
    for (int i = 0; i < 10; ++i) taskScheduler.RunFrame();
    const std::int16_t id = menu.BlinkTaskId();
    // The blink has ended, but BlinkTaskId still gives its old number, which the scheduler is free
    // to hand out again. Stopping by number alone would remove a stranger's task.
    EXPECT_FALSE(taskScheduler.InUse(id));
    EXPECT_EQ(Alpha(bar), 255);
    // Another task now takes the freed node; stopping the old blink must not remove it.
    const std::int16_t other = taskScheduler.Create([] {}, 8);
    ASSERT_EQ(other, id);
    menu.StopHighlightBlink();
    EXPECT_TRUE(taskScheduler.InUse(other));
}

TEST_F(ListMenuTest, BlinkOfNoFramesDoesNotDivideByZero) {
    menu.StartHighlightBlink(0, 3, 255, 0);
    for (int i = 0; i < 5; ++i) taskScheduler.RunFrame();
    EXPECT_EQ(Alpha(menu.HighlightImage()), 255);
}

TEST_F(ListMenuTest, CursorSoundTrackerPlaysOnChangeOnly) {
    CursorSoundTracker tracker;
    tracker.Reset();
    int a = 0, b = 0;
    // The tracker goes by address: a and b are both 0, yet the step from a to b sounds. The first
    // Update sounds as nothing is current after Reset, the repeat is silent, and SetCurrent
    // changes the item without a sound, so two sounds are left.
    tracker.Update(&a, 255);
    tracker.Update(&a, 255);
    tracker.Update(&b, 255);
    tracker.SetCurrent(&a);
    tracker.Update(&a, 255);
    EXPECT_EQ(in.sounds, (std::vector<std::int16_t>{255, 255}));
    EXPECT_TRUE(tracker.IsCurrent(&a));
    tracker.Reset();
    EXPECT_FALSE(tracker.IsCurrent(&a));
}

}  // namespace
