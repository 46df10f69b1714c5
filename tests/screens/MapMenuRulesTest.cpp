// The command menu's rules over the demo map, driven by clicks and keys: where the popup menus
// stand, which items the game's rules refuse, the keys that move the pointer over the items,
// the battle menu of a forced battle, the two questions, a picked squad member under a right
// click, the list arrows of every list screen, and the squad transfer's screens.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "MapSceneFixture.h"
#include "devkit/lib/DemoMapNumbers.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "game/BuiltInTables.h"
#include "game/InterfaceSound.h"
#include "screens/MenuScreens.h"
#include "strategy/StrategyMapTestPeer.h"
#include "ui/ConfirmDialog.h"
#include "ui/UiServices.h"

namespace {

constexpr std::int16_t HomeBase = demo::HomeBase, HillFort = demo::HillFortBase;
constexpr std::int16_t Crossing = 29;  // a base with facilities in the first view
constexpr std::int16_t TransferIn = FacilityTransferIn, TransferOut = FacilityTransferOut;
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
        ClickImage(menu->Popup(m).panel, menu->Popup(m).backImages[item]);
        game().Steps(2);
    }
    // A click on visible row r of the list.
    void Row(int r) {
        game().Click(ScrollList::WarpX, ScrollList::WarpY + ScrollList::RowStep * r);
        game().Steps(2);
    }
    // A right click where the pointer stands, past the guard of a state change.
    void RightClick() {
        game().Steps(6);
        std::int32_t x = 0, y = 0;
        gameState.GetMousePosition(x, y);
        game().Click(x, y, 1);
        game().Step();
    }
    // Puts the pointer on the node of base b, which must stand in the map's view.
    void PointAtBase(std::int16_t b) {
        std::int32_t at[2] = {};
        map->NodePagePosition(gameState.BaseNode(b), at);
        int x = 0, y = 0;
        ASSERT_TRUE(PointAt(at[0], at[1], x, y)) << "base " << b << " in view";
        game().Steps(2);
        ASSERT_EQ(gameState.BaseAtNode(map->HoveredLocation()), b);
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
    bool MenuShown(M::Menu m) const { return Shown(menu->Popup(m).panel); }
    // Both transfer facilities among the player's bases, and the first squad at the source.
    void ReadyTransfer() {
        gameState.AddFacility(HillFort, TransferOut, 1);
        gameState.AddFacility(HomeBase, TransferIn, 1);
        map->MoveSquadToNode(0, gameState.BaseNode(HillFort));
        map->LayoutSquadMarkers();
    }
    int RowOf(const std::int16_t* ids, std::int16_t count, std::int16_t id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return i - menu->Context().list.Top();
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
        ASSERT_EQ(map->HoveredLocation(), 0) << "empty ground";
        ASSERT_EQ(map->HoveredSquad(), -1);
        OpenHere();
        std::int32_t x = 0, y = 0;
        panelManager.GetPanelPosition(menu->Popup(M::MenuMain).panel, x, y);
        EXPECT_EQ(x, c.mainX);
        EXPECT_EQ(y, c.mainY);
        Item(M::MenuMain, 0);
        ASSERT_TRUE(MenuShown(M::MenuFacilities));
        panelManager.GetPanelPosition(menu->Popup(M::MenuFacilities).panel, x, y);
        EXPECT_EQ(x, c.subX);
        EXPECT_EQ(y, c.subY);
        // The system menu is taller: it is lowered no further than its own height allows.
        panelManager.GetPanelPosition(menu->Popup(M::MenuSystem).panel, x, y);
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
        {0, Ground, 0, false}, {0, Ground, 2, false}, {0, Units, 1, false},  {0, Base, 1, false},
        {0, Squad, 1, false},  {2, Ground, 0, true},  {2, Ground, 1, false}, {2, Ground, 2, false},
        {2, Units, 1, true},   {2, Base, 1, true},    {2, Squad, 1, false},  {1, Ground, 0, true},
        {1, Ground, 1, true},  {1, Ground, 2, true},  {1, Base, 1, true},    {1, Squad, 1, true},
        {1, Ground, 7, false}, {1, Squad, 0, false},  // last: the squad sets off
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
        const PopupMenu& popup = menu->Popup(m);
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
    // A base of the player's with room to build and a facility to demolish.
    gameState.GainBase(Crossing, 1);
    gameState.RemoveFacility(Crossing, 0, 0);
    struct Case {
        const char* what;
        bool onBase;
        std::vector<std::uint8_t> keys;
        std::vector<std::int16_t> hovered;
    };
    const Case cases[] = {
        {"without the transfer item the hidden row is stepped over",
         false,
         {KeyDown, KeyDown, KeyDown, KeyUp, KeyUp, KeyUp},
         {0, 1, 3, 1, 0, 0}},
        {"the base menu steps over its hidden row too",
         true,
         {KeyDown, KeyDown, KeyDown, KeyUp},
         {0, 1, 3, 1}},
        {"with the transfer item every item is a stop",
         false,
         {KeyDown, KeyDown, KeyDown, KeyUp},
         {0, 1, 2, 1}},
        {"down stops at the last item",
         false,
         {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown},
         {0, 1, 2, 3, 4, 5, 6, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hovered[2] == 2 && gameState.OwnedBasesHaveKinds10And11() == 0) {
            gameState.AddFacility(HillFort, TransferOut, 1);
            gameState.AddFacility(HomeBase, TransferIn, 1);
        }
        if (c.onBase) {
            OpenOnBase(Crossing);
        } else {
            game().SetPointer(200, 100);
            game().Steps(2);
            OpenHere();
        }
        if (HasFatalFailure()) return;
        const PopupMenu& popup = menu->Popup(c.onBase ? M::MenuBase : M::MenuMain);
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
        const PopupMenu& system = menu->Popup(M::MenuSystem);
        ClickImage(system.panel, system.backImages[item]);
        EXPECT_EQ(menu->CurrentState(), 1) << "item " << item << " stays refused";
        EXPECT_EQ(menu->SaveLoadWaiting(), 0);
    }
    // A right click leaves the system menu for the battle menu, not the main one.
    RightClick();
    EXPECT_EQ(menu->GetMenuMode(), M::MenuBattle);
    EXPECT_FALSE(MenuShown(M::MenuSystem));
    EXPECT_TRUE(MenuShown(M::MenuBattle));
    // Its first item closes the menu and asks the map for the battle set-up.
    Item(M::MenuBattle, 0);
    EXPECT_EQ(menu->CurrentState(), 0);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_BATTLE_SETUP);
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
        EXPECT_EQ(menu->PopupDialog(), 2);
        Answer(yes);
        game().Steps(2);
        EXPECT_EQ(menu->PopupDialog(), 0);
        EXPECT_EQ(menu->CurrentState(), yes ? 0 : 1);
        EXPECT_EQ(gameState.PendingScene(), yes ? SceneTitle : -1);
    }
}

TEST_F(MapMenuRulesTest, ARightClickWithAMemberPickedCancelsThePickWhereverThePointerIs) {
    OpenOn(Under::Squad);
    ASSERT_EQ(menu->GetMenuMode(), M::MenuSquad);
    const BattleSetupSide& side = menu->Setup().Side(0);
    const PopupMenu& squadMenu = menu->Popup(M::MenuSquad);
    struct Case {
        const char* what;
        bool overItem;
    };
    for (const Case& c :
         {Case{"the pointer over a menu item", true}, Case{"the pointer on the map", false}}) {
        SCOPED_TRACE(c.what);
        ClickImage(side.panel, side.highlightImages[0]);
        ASSERT_EQ(menu->Setup().PickActive(), 1);
        if (c.overItem) {
            PointAtImage(squadMenu.panel, squadMenu.backImages[2]);
            ASSERT_EQ(squadMenu.hovered, 2);
        }
        sound.TakeEffects();
        RightClick();
        EXPECT_EQ(menu->Setup().PickActive(), 0);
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

namespace {

TEST_F(MapMenuRulesTest, EachItemOpensItsListWithArrowsSetByThatListsOwnCount) {
    for (std::int16_t c = 1; c <= TrainingRules::RosterSize; ++c) gameState.JoinArmy(c);
    for (std::int16_t n : {1, 2}) gameState.UnlockTrainingCourse(n);
    ReadyTransfer();
    gameState.GainBase(Crossing, 1);
    struct Case {
        const char* what;
        bool onBase;
        std::vector<std::pair<M::Menu, std::int16_t>> items;
        // A row picked after the items: the entry id in the list that the items opened.
        MenuState pickList;
        std::int16_t pickId;
        std::int16_t state, menuMode;
        MenuState list;
    };
    const Case cases[] = {
        {"facility kinds",
         false,
         {{M::MenuMain, 4}, {M::MenuInformation, 2}},
         MenuState::Closed,
         0,
         2,
         M::MenuInformation,
         MenuState::FacilityKinds},
        {"build crews",
         false,
         {{M::MenuMain, 4}, {M::MenuInformation, 3}},
         MenuState::Closed,
         0,
         3,
         M::MenuInformation,
         MenuState::BuildCrews},
        {"training courses",
         false,
         {{M::MenuMain, 4}, {M::MenuInformation, 4}},
         MenuState::Closed,
         0,
         4,
         M::MenuInformation,
         MenuState::TrainingCourses},
        {"replays",
         false,
         {{M::MenuMain, 4}, {M::MenuInformation, 6}},
         MenuState::Closed,
         0,
         16,
         M::MenuInformation,
         MenuState::ReplayList},
        {"bases to build in",
         false,
         {{M::MenuMain, 0}, {M::MenuFacilities, 0}},
         MenuState::Closed,
         0,
         5,
         M::MenuFacilities,
         MenuState::Bases},
        {"facilities to demolish",
         false,
         {{M::MenuMain, 0}, {M::MenuFacilities, 1}},
         MenuState::Bases,
         HomeBase,
         8,
         M::MenuDemolish,
         MenuState::DemolishList},
        {"units to train",
         false,
         {{M::MenuMain, 1}, {M::MenuUnits, 0}},
         MenuState::Closed,
         0,
         7,
         M::MenuUnits,
         MenuState::UnitList},
        {"units to release",
         false,
         {{M::MenuMain, 1}, {M::MenuUnits, 1}},
         MenuState::Closed,
         0,
         9,
         M::MenuUnits,
         MenuState::ReleaseList},
        {"transfer sources",
         false,
         {{M::MenuMain, 2}},
         MenuState::Closed,
         0,
         11,
         M::MenuMain,
         MenuState::TransferBases},
        {"squads at the source",
         false,
         {{M::MenuMain, 2}},
         MenuState::TransferBases,
         HillFort - 1,
         10,
         M::MenuMain,
         MenuState::SquadsAtBase},
        {"the base's facilities",
         true,
         {{M::MenuBase, 1}},
         MenuState::Closed,
         0,
         8,
         M::MenuBase,
         MenuState::DemolishList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // First the unit list, long enough to light its arrows.
        game().SetPointer(200, 100);
        game().Steps(2);
        OpenHere();
        Item(M::MenuMain, 4);
        Item(M::MenuInformation, 1);
        ASSERT_EQ(menu->CurrentState(), 7);
        ASSERT_GE(menu->ListCount(MenuState::UnitList), 11);
        ASSERT_EQ(menu->Context().list.ArrowLook(1), 2);
        RightClick();
        RightClick();
        ASSERT_EQ(menu->CurrentState(), 0);

        if (c.onBase)
            OpenOnBase(Crossing);
        else
            OpenHere();
        if (HasFatalFailure()) return;
        for (const auto& [m, item] : c.items) Item(m, item);
        if (c.pickList != MenuState::Closed) {
            const auto ids = menu->ListIds(c.pickList);
            const int row = RowOf(ids.data(), static_cast<std::int16_t>(ids.size()), c.pickId);
            ASSERT_GE(row, 0);
            Row(row);
        }
        EXPECT_EQ(menu->CurrentState(), c.state);
        EXPECT_EQ(menu->GetMenuMode(), c.menuMode);
        const std::int16_t count = menu->ListCount(c.list);
        EXPECT_GT(count, 0);
        for (int arrow = 0; arrow < 2; ++arrow)
            EXPECT_EQ(menu->Context().list.ArrowLook(arrow), count < 11 ? 1 : 2)
                << count << " entries, arrow " << arrow;
        menu->Close();
        game().Steps(2);
    }
}

TEST_F(MapMenuRulesTest, TheTransferBaseListShowsTheHoveredBaseAsTheBaseListDoes) {
    ReadyTransfer();
    // A base hovered on the map leaves its facility icons in the location panel.
    int x = 0, y = 0;
    ASSERT_TRUE(FindPointer(Under::Base, x, y));
    ASSERT_GT(menu->Location().IconCount(), 0);
    const float iconX = 32 + 16, iconY = 152 + 16;  // the first icon's middle in the panel

    game().SetPointer(200, 100);
    game().Steps(2);
    OpenHere();
    Item(M::MenuMain, 2);
    ASSERT_EQ(menu->CurrentState(), 11);
    EXPECT_EQ(menu->Location().IconCount(), 0);
    std::int32_t px = 0, py = 0;
    panelManager.GetPanelPosition(menu->Context().upperPanel, px, py);
    EXPECT_EQ(px, 309);
    EXPECT_EQ(py, 61);
    // Where the map's icon stood nothing answers the pointer.
    game().SetPointer(static_cast<int>(px + iconX), static_cast<int>(py + iconY));
    game().Steps(2);
    EXPECT_FALSE(Shown(menu->Location().NamePlatePanel()));

    // The hovered base's facility rows fill the lower panel.
    for (std::int16_t base : {HomeBase, HillFort}) {
        SCOPED_TRACE(testing::Message() << "base " << base);
        const int row =
            RowOf(menu->ListIds(MenuState::TransferBases).data(),
                  menu->ListCount(MenuState::TransferBases), static_cast<std::int16_t>(base - 1));
        ASSERT_GE(row, 0);
        game().SetPointer(ScrollList::WarpX, ScrollList::WarpY + ScrollList::RowStep * row);
        game().Steps(2);
        EXPECT_TRUE(Shown(menu->Context().lowerPanel));
        EXPECT_EQ(menu->Screens().rows.Count(), gameState.FacilityCount(base));
        int cells = 0;
        for (std::int16_t cell : menu->Screens().rows.CapacityCells())
            cells += panelManager.IsImageShown(menu->Context().lowerPanel, cell) ? 1 : 0;
        EXPECT_EQ(cells, gameState.BaseCapacity(base));
    }

    // The source picked, the squad panel stands in the wider frame beside the list.
    Row(RowOf(menu->ListIds(MenuState::TransferBases).data(),
              menu->ListCount(MenuState::TransferBases), HillFort - 1));
    ASSERT_EQ(menu->CurrentState(), 10);
    const BattleSetupSide& side = menu->Setup().Side(0);
    ASSERT_TRUE(Shown(side.panel));
    panelManager.GetPanelPosition(side.panel, px, py);
    EXPECT_EQ(px, 309);
    EXPECT_EQ(py, 61);
    EXPECT_EQ(ImageOf(side.panel, side.headerImages[0]).x, 28 + 28);
    EXPECT_EQ(ImageOf(side.panel, side.rows[0].nameImage).x, 34 + 28);
    EXPECT_EQ(ImageOf(side.panel, side.skillImages[0]).x, 68 + 28);
    EXPECT_EQ(panelManager.LabelAt(side.rows[0].level)->x, 160 + 28);
    EXPECT_EQ(panelManager.LabelAt(side.rows[0].maxUses)->x, 254 + 28);
    EXPECT_TRUE(panelManager.IsImageShown(side.panel, side.rows[0].nameImage));
    EXPECT_FALSE(Shown(menu->Context().lowerPanel));
}

TEST_F(MapMenuRulesTest, ASquadStandingInTheSourceBaseUndeployedCanBeTransferred) {
    // A second squad of the player's in the hill fort, brought onto the map by its next start,
    // then not deployed.
    std::int16_t member = 0;
    for (std::int16_t c = 1; c < 200 && member == 0; ++c)
        if (gameState.CharacterInPlay(c) > 0 && gameState.CharacterSquad(c) < 0) member = c;
    ASSERT_GT(member, 0);
    gameState.Squads().squads[1].exists = 1;
    gameState.AssignToSquad(1, 0, member);
    gameState.SetSquadNode(1, gameState.BaseNode(HillFort));
    ASSERT_NO_FATAL_FAILURE(ReenterMap());
    ASSERT_EQ(map->Squad(1).exists, 1);
    gameState.SetSquadDeployed(1, 0);
    StrategyMapTestPeer::HidePlayerSquad(*map, 1);
    ReadyTransfer();

    game().SetPointer(200, 100);
    game().Steps(2);
    OpenHere();
    Item(M::MenuMain, 2);
    Row(RowOf(menu->ListIds(MenuState::TransferBases).data(),
              menu->ListCount(MenuState::TransferBases), HillFort - 1));
    ASSERT_EQ(menu->CurrentState(), 10);
    ASSERT_EQ(std::vector<std::int16_t>(menu->ListIds(MenuState::SquadsAtBase).data(),
                                        menu->ListIds(MenuState::SquadsAtBase).data() +
                                            menu->ListCount(MenuState::SquadsAtBase)),
              (std::vector<std::int16_t>{0, 1}));
    EXPECT_EQ(menu->Context().list.RowEnabled(1), 1);
    EXPECT_EQ(menu->Context().list.RowMark(1), 0);
    Row(1);
    EXPECT_EQ(menu->CurrentState(), 11);
    EXPECT_EQ(menu->Context().transferStep, 2);
    EXPECT_EQ(menu->Context().transferSquad, 1);
}

TEST_F(MapMenuRulesTest, TheLastBasesShowTheirWholeNames) {
    for (std::int16_t b = 33; b <= 36; ++b) gameState.GainBase(b, 1);
    game().SetPointer(200, 100);
    game().Steps(2);
    OpenHere();
    Item(M::MenuMain, 0);
    Item(M::MenuFacilities, 0);
    ASSERT_EQ(menu->CurrentState(), 5);
    const struct {
        std::int16_t base;
        float width;
    } cases[] = {{HomeBase, 90}, {33, 90}, {35, 90}, {36, 142}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base);
        const PanelImage& image =
            ImageOf(menu->Context().list.Panel(), menu->Screens().bases.NameImage(c.base));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.slot,
                  c.base <= 22 ? menu->Context().listImageSlot : menu->Context().listSheetSlots[0]);
        // The location panel beside the list names the hovered base as wide.
        const int row = RowOf(menu->ListIds(MenuState::Bases).data(),
                              menu->ListCount(MenuState::Bases), c.base);
        ASSERT_GE(row, 0);
        game().SetPointer(ScrollList::WarpX, ScrollList::WarpY + ScrollList::RowStep * row);
        game().Steps(2);
        EXPECT_EQ(ImageOf(menu->Context().upperPanel, menu->Location().BaseNameImage()).width,
                  c.width);
    }
}

}  // namespace
