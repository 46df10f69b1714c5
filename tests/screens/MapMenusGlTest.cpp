// The map command menu's popups drawn by the real GL device over the demo map, on the demo data
// set next to the program: the popup menu opened by a click on open ground with an item under
// the pointer, the info popup of a finished facility, and the rest prompt's question.
#include <gtest/gtest.h>

#include <vector>

#include "DemoGameGl.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/os/MessageBox.h"
#include "screens/MapCommandMenu.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"

namespace {

// The castle the demo story sends the army to, with the story's squad lines.
constexpr std::int16_t Castle = 40;
constexpr std::int16_t Members[] = {3, 7, 5};

class MapMenusGlTest : public DemoGameGl {
  protected:
    MapMenusGlTest() : DemoGameGl("map menus") {}
    void SetUp() override {
        DemoGameGl::SetUp();
        if (HasFatalFailure()) return;
        // The story's squad lines at the castle, the view on it.
        for (std::int16_t c : Members) gameState.AddCharacterToSquad(c, -1);
        gameState.SetSquadNode(0, Castle);
        std::int32_t castle[2];
        gameState.MapNodePosition(Castle, castle);
        gameState.SetMapViewPosition(static_cast<std::int16_t>(castle[0]),
                                     static_cast<std::int16_t>(castle[1]));
        StartStrategyMapScene();
        map_ = StrategyMap::FromTask(0);
        ASSERT_NE(map_, nullptr);
        menu_ = static_cast<MapCommandMenu*>(map_->CommandMenu());
        ASSERT_NE(menu_, nullptr);
        game_->Steps(12);  // past the lead-in
        // The player's phase waits for input: the phase start has been taken already.
        gameState.ClearPhaseStart();
        map_->RequestMode(MAP_MODE_TURN);
        game_->Step();
        host::TakeRecordedBoxes();
    }
    // A step with a frame drawn, so that the map reads the pointer through the view shown.
    void StepDrawn(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game_->Step();
            modelLayer.RenderFrame();
        }
    }
    static int Brightness(std::uint32_t c) {
        return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    }
    // The mean brightness of a box of the frame.
    static int MeanIn(const std::vector<std::uint32_t>& frame, int x0, int y0, int x1, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += Brightness(frame[y * 640 + x]);
        return n ? static_cast<int>(sum / n) : 0;
    }

    StrategyMap* map_ = nullptr;
    MapCommandMenu* menu_ = nullptr;
};

TEST_F(MapMenusGlTest, TheMainMenuStandsOverTheMapAtTheClickWithItsItemLit) {
    const std::vector<std::uint32_t> before = Render("map-before-menu.png");
    // A click on open ground opens the main menu there.
    int x = 0, y = 0;
    for (int sy = 100; sy < 300 && x == 0; sy += 20)
        for (int sx = 100; sx < 400 && x == 0; sx += 20) {
            game_->SetPointer(sx, sy);
            StepDrawn(2);
            if (map_->HoveredSquad() == -1 && map_->HoveredLocation() == 0 &&
                !map_->IsSquadPanelShown() && !map_->IsLocationPanelShown()) {
                x = sx;
                y = sy;
            }
        }
    ASSERT_GT(x, 0) << "open ground in view";
    game_->Click(x, y);
    StepDrawn(8);
    ASSERT_EQ(menu_->State(), MenuState::PopupMenus);
    ASSERT_EQ(menu_->GetMenuMode(), MapCommandMenu::MenuMain);
    const PopupMenu& m = menu_->Popup(MapCommandMenu::MenuMain);
    // The pointer on the second item lights it.
    float ix = 0, iy = 0, w = 0, h = 0;
    panelManager.GetImageScreenPosition(m.panel, m.backImages[1], ix, iy);
    panelManager.GetImageSize(m.panel, m.backImages[1], w, h);
    game_->SetPointer(static_cast<int>(ix + w / 2), static_cast<int>(iy + h / 2));
    StepDrawn(6);
    EXPECT_EQ(m.hovered, 1);
    const std::vector<std::uint32_t> frame = Render("popup-menu.png");

    std::int32_t px = 0, py = 0;
    panelManager.GetPanelPosition(m.panel, px, py);
    EXPECT_EQ(px, x) << "placed at the click";
    EXPECT_EQ(py, y);
    // Each shown item: its back plate with its name in light letters; the lit one stands out.
    auto itemBox = [&](int item, int& x0, int& y0, int& x1, int& y1) {
        float bx = 0, by = 0, bw = 0, bh = 0;
        panelManager.GetImageScreenPosition(m.panel, m.backImages[item], bx, by);
        panelManager.GetImageSize(m.panel, m.backImages[item], bw, bh);
        x0 = static_cast<int>(bx) + 2;
        y0 = static_cast<int>(by) + 2;
        x1 = static_cast<int>(bx + bw) - 2;
        y1 = static_cast<int>(by + bh) - 2;
    };
    int lit = 0, plain = 0;
    for (int item : {0, 1, 3}) {
        SCOPED_TRACE(item);
        int x0, y0, x1, y1;
        itemBox(item, x0, y0, x1, y1);
        int letters = 0;
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) letters += Brightness(frame[yy * 640 + xx]) > 600;
        EXPECT_GT(letters, 20) << "the item's name";
        (item == 1 ? lit : plain) = MeanIn(frame, x0, y0, x1, y1);
    }
    EXPECT_GT(lit, plain + 30) << "the item under the pointer is lit";
    // Beside the menu the map stays in view.
    const int right = px + 160;
    EXPECT_GT(MeanIn(before, right, 300, right + 120, 380), 60);
    EXPECT_GT(MeanIn(frame, right, 300, right + 120, 380), 60);
}

// The plate and the band are drawn from the popup's own sheet, with its letters, not left blank.
TEST_F(MapMenusGlTest, TheInfoPopupOfAFinishedFacilitySpinsOpenOverTheMap) {
    // Kind 4 at level 1 finished at base 16 by crew 1, as the phase start reports it.
    const std::int16_t p[5] = {2, 4, 1, 16, 1};
    map_->RequestModeFromEvent(MAP_MODE_INFO_POPUP, p);
    StepDrawn(40);
    const std::vector<std::uint32_t> frame = Render("info-popup.png");
    auto letters = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Brightness(frame[y * 640 + x]) > 600;
        return n;
    };
    // The title band at (192, 54), 256 x 33: its lettering on the lit band.
    EXPECT_LT(MeanIn(frame, 200, 58, 440, 84), 600);
    EXPECT_GT(letters(200, 58, 440, 84), 20);
    // The main plate at (166, 42) from the panel's corner (113, 145): dark, with its captions,
    // the base's and the crew's names in light letters.
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(menu_->Info().Ids().panel, menu_->Info().Ids().mainPlate, x,
                                        y);
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    EXPECT_LT(MeanIn(frame, px + 4, py + 4, px + 220, py + 88), 300);
    EXPECT_GT(letters(px + 4, py + 4, px + 220, py + 88), 100);
    // The facility's picture beside it.
    panelManager.GetImageScreenPosition(menu_->Info().Ids().panel, menu_->Info().Ids().picture, x,
                                        y);
    EXPECT_GT(MeanIn(frame, static_cast<int>(x) + 40, static_cast<int>(y) + 60,
                     static_cast<int>(x) + 90, static_cast<int>(y) + 100),
              200);
}

TEST_F(MapMenusGlTest, TheRestPromptAsksItsQuestionOverTheMap) {
    map_->RequestMode(MAP_MODE_REST, 0, 5);
    for (int i = 0; i < 60 && confirmDialog.State() != ConfirmDialog::StateInput; ++i) StepDrawn();
    ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
    const std::vector<std::uint32_t> frame = Render("rest-prompt.png");
    // The question's letters in the dialog's message picture.
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(confirmDialog.PanelId(), confirmDialog.MessageImage(), x,
                                        y);
    int letters = 0;
    for (int yy = static_cast<int>(y); yy < static_cast<int>(y) + 60; ++yy)
        for (int xx = static_cast<int>(x); xx < static_cast<int>(x) + 256; ++xx)
            letters += Brightness(frame[yy * 640 + xx]) > 600;
    EXPECT_GT(letters, 100);
}

}  // namespace
