// The command menu's rules over the demo map, driven by clicks and keys: where the popup menus
// stand, which items the game's rules refuse, the keys that move the pointer over the items,
// the battle menu of a forced battle, the two questions, a picked squad member under a right
// click, the list arrows of every list screen, and the squad transfer's screens.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "MapSceneFixture.h"
#include "engine/SceneId.h"
#include "game/InterfaceSound.h"
#include "ui/ConfirmDialog.h"
#include "ui/UiServices.h"

namespace {

constexpr std::uint8_t KeyUp = 200, KeyDown = 208;
constexpr std::int16_t HomeBase = 1, HillFort = 16;  // owned in the demo's first stage
constexpr std::int16_t Crossing = 29;                // a base with facilities in the first view
constexpr std::int16_t TransferIn = 10, TransferOut = 11;
using M = MapCommandMenu;

class MapMenuRulesTest : public MapSceneFixture {
  protected:
    void ClickImage(std::int16_t panel, std::int16_t image) {
        PointAtImage(panel, image);
        float x = 0, y = 0, w = 0, h = 0;
        panelManager.GetImageScreenPosition(panel, image, x, y);
        panelManager.GetImageSize(panel, image, w, h);
        game().Click(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
        game().Step();
    }
    void PointAtImage(std::int16_t panel, std::int16_t image) {
        float x = 0, y = 0, w = 0, h = 0;
        panelManager.GetImageScreenPosition(panel, image, x, y);
        panelManager.GetImageSize(panel, image, w, h);
        game().SetPointer(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
        game().Steps(2);
    }
    void Item(M::Menu m, std::int16_t item) {
        ClickImage(menu->menus[m].panel, menu->menus[m].backImages[item]);
        game().Steps(2);
    }
    // A click on visible row r of the list.
    void Row(int r) {
        game().Click(ScrollList::WarpX, ScrollList::WarpY + ScrollList::RowStep * r);
        game().Steps(2);
    }
    void RightClick() {
        game().Steps(6);  // past the guard of a state change
        game().Click(620, 10, 1);
        game().Step();
    }
    // Puts the pointer on the node of base b, which must stand in the map's view.
    void PointAtBase(std::int16_t b) {
        std::int32_t at[2] = {};
        map->NodePagePosition(gameState.BaseNode(b), at);
        int x = 0, y = 0;
        ASSERT_TRUE(PointAt(at[0], at[1], x, y)) << "base " << b << " in view";
        game().Steps(2);
        ASSERT_EQ(gameState.BaseAtNode(map->hoveredLocation), b);
    }
    // Opens the popup menus with a click where the pointer stands, or over what is asked for.
    void OpenHere() {
        std::int32_t x = 0, y = 0;
        gameState.GetMousePosition(x, y);
        game().Click(x, y);
        game().Steps(7);
        ASSERT_EQ(menu->CurrentState(), 1);
    }
    void OpenOn(Under under) {
        int x = 0, y = 0;
        ASSERT_TRUE(FindPointer(under, x, y));
        OpenHere();
    }
    void OpenOnBase(std::int16_t b) {
        PointAtBase(b);
        if (HasFatalFailure()) return;
        OpenHere();
    }
    bool MenuShown(M::Menu m) const { return Shown(menu->menus[m].panel); }
    // Both transfer facilities among the player's bases, and the first squad at the source.
    void ReadyTransfer() {
        gameState.AddFacility(HillFort, TransferOut, 1);
        gameState.AddFacility(HomeBase, TransferIn, 1);
        map->MoveSquadToNode(0, gameState.BaseNode(HillFort));
        map->LayoutSquadMarkers();
    }
    int RowOf(const std::int16_t* ids, std::int16_t count, std::int16_t id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return i - menu->list.top;
        return -1;
    }
    void Answer(bool yes) {
        for (int i = 0; i < 60 && confirmDialog.State() != ConfirmDialog::StateInput; ++i)
            game().Step();
        ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
        ClickImage(confirmDialog.PanelId(), confirmDialog.ButtonImage(yes ? 0 : 2));
        for (int i = 0; i < 60 && confirmDialog.State() != ConfirmDialog::StateIdle; ++i)
            game().Step();
    }
    const PanelImage& ImageOf(std::int16_t panel, std::int16_t image) const {
        return panelManager.PanelAt(panel)->images[image];
    }
};

TEST_F(MapMenuRulesTest, TheMenusStandClearOfTheScreensRightAndBottomEdges) {
    // h(n) = 30 n + 42: the nine-row main menu must start above 480 - 312.
    const struct {
        int x, y;
        std::int32_t mainX, mainY, subX, subY, systemY;
    } cases[] = {
        {200, 100, 200, 100, 264, 164, 164},  // room on every side
        {480, 400, 480, 167, 416, 231, 167},  // the sub-menus go left; the main menu moves up
        {540, 440, 499, 167, 435, 231, 167},  // x kept below 500 as well
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a click at " << c.x << ", " << c.y);
        game().SetPointer(c.x, c.y);
        game().Steps(2);
        ASSERT_EQ(map->hoveredLocation, 0) << "empty ground";
        ASSERT_EQ(map->hoveredSquad, -1);
        OpenHere();
        std::int32_t x = 0, y = 0;
        panelManager.GetPanelPosition(menu->menus[M::MenuMain].panel, x, y);
        EXPECT_EQ(x, c.mainX);
        EXPECT_EQ(y, c.mainY);
        Item(M::MenuMain, 0);
        ASSERT_TRUE(MenuShown(M::MenuFacilities));
        panelManager.GetPanelPosition(menu->menus[M::MenuFacilities].panel, x, y);
        EXPECT_EQ(x, c.subX);
        EXPECT_EQ(y, c.subY);
        // The system menu is taller: it is lowered no further than its own height allows.
        panelManager.GetPanelPosition(menu->menus[M::MenuSystem].panel, x, y);
        EXPECT_EQ(x, c.subX);
        EXPECT_EQ(y, c.systemY);
        RightClick();
        RightClick();
        ASSERT_EQ(menu->CurrentState(), 0);
    }
}

TEST_F(MapMenuRulesTest, TheCommandLimitRefusesItsItemsWhichNeitherLightNorAct) {
    // The transfer item shows once both transfer facilities stand in the player's bases.
    gameState.AddFacility(HillFort, TransferOut, 1);
    gameState.AddFacility(HomeBase, TransferIn, 1);
    gameState.GainBase(Crossing, 1);
    gameState.JoinArmy(15);  // a unit that may be released
    enum Where { Ground, Units, Base, Squad };
    struct Case {
        std::int16_t limit;
        Where where;
        std::int16_t item;
        bool refused;
    };
    const Case cases[] = {
        // The base's demolish item stands for the base menu: without a limit it is open.
        {0, Ground, 0, false}, {0, Ground, 2, false}, {0, Units, 1, false}, {0, Base, 1, false},
        {0, Squad, 1, false},  {2, Ground, 0, true},  {2, Ground, 1, false}, {2, Ground, 2, false},
        {2, Units, 1, true},   {2, Base, 1, true},    {2, Squad, 1, false},  {1, Ground, 0, true},
        {1, Ground, 1, true},  {1, Ground, 2, true},  {1, Base, 1, true},    {1, Squad, 1, true},
        {1, Ground, 7, false},
        {1, Squad, 0, false},  // last: the squad sets off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "limit " << c.limit << " place " << c.where << " item " << c.item);
        gameState.SetCommandMenuLimit(c.limit);
        M::Menu m = M::MenuMain;
        switch (c.where) {
            case Ground:
            case Units:
                OpenOn(Under::Nothing);
                if (c.where == Units) {
                    Item(M::MenuMain, 1);
                    m = M::MenuUnits;
                }
                break;
            case Base:
                OpenOnBase(Crossing);
                m = M::MenuBase;
                break;
            case Squad:
                OpenOn(Under::Squad);
                m = M::MenuSquad;
                break;
        }
        if (HasFatalFailure()) return;
        ASSERT_EQ(menu->GetMenuMode(), m);
        const PopupMenu& popup = menu->menus[m];
        PointAtImage(popup.panel, popup.backImages[c.item]);
        EXPECT_EQ(popup.hovered, c.refused ? -1 : c.item) << "the hover look";
        ClickImage(popup.panel, popup.backImages[c.item]);
        const bool acted = menu->CurrentState() != 1 || menu->GetMenuMode() != m;
        EXPECT_EQ(acted, !c.refused);
        menu->Close();
        game().Steps(2);
    }
    gameState.SetCommandMenuLimit(0);
}

TEST_F(MapMenuRulesTest, UpAndDownMoveThePointerFromItemToItem) {
    game().FollowCursorMoves();
    auto key = [&](std::uint8_t code) {
        game().HoldKey(code, true);
        game().Step();
        game().HoldKey(code, false);
        game().Steps(2);  // the pointer moves at the next step, the hover follows it
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> keys;
        std::vector<std::int16_t> hovered;
    };
    const Case cases[] = {
        {"without the transfer item the hidden row is stepped over",
         {KeyDown, KeyDown, KeyDown, KeyUp, KeyUp, KeyUp},
         {0, 1, 3, 1, 0, 0}},
        {"with it every item is a stop", {KeyDown, KeyDown, KeyDown, KeyUp}, {0, 1, 2, 1}},
        {"down stops at the last item",
         {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown},
         {0, 1, 2, 3, 4, 5, 6, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hovered[2] == 2 && gameState.OwnedBasesHaveKinds10And11() == 0) {
            gameState.AddFacility(HillFort, TransferOut, 1);
            gameState.AddFacility(HomeBase, TransferIn, 1);
        }
        game().SetPointer(200, 100);
        game().Steps(2);
        OpenHere();
        const PopupMenu& popup = menu->menus[M::MenuMain];
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            key(c.keys[k]);
            EXPECT_EQ(popup.hovered, c.hovered[k]) << "key " << k;
        }
        menu->Close();
        game().Steps(2);
    }
}

TEST_F(MapMenuRulesTest, AForcedBattleOpensTheBattleMenuEvenOnABaseWithoutSaveOrLoad) {
    gameState.SetForcedBattle(1);
    int x = 0, y = 0;
    ASSERT_TRUE(FindPointer(Under::Base, x, y));
    OpenHere();
    EXPECT_EQ(menu->GetMenuMode(), M::MenuBattle);
    EXPECT_TRUE(MenuShown(M::MenuBattle));
    EXPECT_FALSE(MenuShown(M::MenuBase));
    Item(M::MenuBattle, 2);
    ASSERT_EQ(menu->GetMenuMode(), M::MenuSystem);
    for (std::int16_t item : {0, 1}) {
        const PopupMenu& system = menu->menus[M::MenuSystem];
        ClickImage(system.panel, system.backImages[item]);
        EXPECT_EQ(menu->CurrentState(), 1) << "item " << item << " stays refused";
        EXPECT_EQ(menu->saveLoadWaiting, 0);
    }
    // A right click leaves the system menu for the battle menu, not the main one.
    RightClick();
    EXPECT_EQ(menu->GetMenuMode(), M::MenuBattle);
    EXPECT_FALSE(MenuShown(M::MenuSystem));
    EXPECT_TRUE(MenuShown(M::MenuBattle));
    // Its first item closes the menu and asks the map for the battle set-up.
    Item(M::MenuBattle, 0);
    EXPECT_EQ(menu->CurrentState(), 0);
    EXPECT_EQ(map->mode, MAP_MODE_BATTLE_SETUP);
    gameState.SetForcedBattle(0);
}

TEST_F(MapMenuRulesTest, TheReturnToTitleQuestionLeavesTheMapOnlyOnYes) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        if (menu->CurrentState() == 0) {
            game().SetPointer(200, 100);
            game().Steps(2);
            OpenHere();
        }
        Item(M::MenuMain, 6);
        Item(M::MenuSystem, 5);
        EXPECT_EQ(menu->popupDialog, 2);
        Answer(yes);
        game().Steps(2);
        EXPECT_EQ(menu->popupDialog, 0);
        EXPECT_EQ(menu->CurrentState(), yes ? 0 : 1);
        EXPECT_EQ(gameState.PendingScene(), yes ? SceneTitle : -1);
    }
}

TEST_F(MapMenuRulesTest, ARightClickWithAMemberPickedCancelsThePickWhereverThePointerIs) {
    OpenOn(Under::Squad);
    ASSERT_EQ(menu->GetMenuMode(), M::MenuSquad);
    const BattleSetupSide& side = menu->sides[0];
    const PopupMenu& squadMenu = menu->menus[M::MenuSquad];
    struct Case {
        const char* what;
        bool overItem;
    };
    for (const Case& c : {Case{"the pointer over a menu item", true},
                          Case{"the pointer on the map", false}}) {
        SCOPED_TRACE(c.what);
        ClickImage(side.panel, side.highlightImages[0]);
        ASSERT_EQ(menu->pickActive, 1);
        if (c.overItem) {
            PointAtImage(squadMenu.panel, squadMenu.backImages[2]);
            ASSERT_EQ(squadMenu.hovered, 2);
        }
        sound.TakeEffects();
        RightClick();
        EXPECT_EQ(menu->pickActive, 0);
        const std::vector<int> played = sound.TakeEffects();
        EXPECT_NE(std::find(played.begin(), played.end(), SeCancel), played.end());
        EXPECT_EQ(menu->CurrentState(), 1) << "the menu stays";
        EXPECT_TRUE(MenuShown(M::MenuSquad));
    }
    // Without a pick the right click closes the menu.
    RightClick();
    EXPECT_EQ(menu->CurrentState(), 0);
}

}  // namespace
