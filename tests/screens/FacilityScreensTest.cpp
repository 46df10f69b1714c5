// The command menu's facility screens on the map of a new game, driven through the popup menus
// by clicks: a build order from the base list through the crews, kinds and the level chooser;
// the demolish list's refund; the information menu's view-only screens; the base overview's
// scrolling.
#include <algorithm>
#include <vector>

#include "MapSceneFixture.h"
#include "devkit/lib/DemoMapNumbers.h"
#include "game/BuiltInTables.h"
#include "game/InterfaceSound.h"
#include "game/OrderQueues.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MenuScreens.h"
#include "support/Process.h"
#include "ui/ConfirmDialog.h"
#include "ui/UiServices.h"

namespace {

constexpr std::int16_t Outpost = demo::Outpost, HomeFort = demo::HomeBase;  // owned in a new game

class FacilityScreensTest : public MapSceneFixture {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        std::string error;
        std::map<int, std::vector<std::uint8_t>> pictures = devkit::DemoMapPanelPictures(&error);
        ASSERT_FALSE(pictures.empty()) << error;
        for (auto& [n, png] : devkit::DemoFacilityScreenPictures(&error)) pictures[n] = png;
        data_ = std::make_unique<TestData>(
            std::map<int, TestData::Solid>{{8979, {256, 256, 0xFF406080u}},
                                           {23261, {128, 128, 0xFF806040u}}},
            pictures);
    }

    void SetUp() override {
        MapSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        for (std::int16_t c : {1, 2}) gameState.UnlockBuildCrew(c);
        gameState.AddMana(100000);
    }

    // Clicks on empty ground: the main menu opens there.
    void OpenMainMenu() {
        int x = 0, y = 0;
        ASSERT_TRUE(FindPointer(Under::Nothing, x, y));
        game().Click(x, y);
        game().Steps(7);
        ASSERT_EQ(menu->State(), MenuState::PopupMenus);
        ASSERT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuMain);
    }
    void ClickImage(std::int16_t panel, std::int16_t image) {
        float fx = 0, fy = 0, w = 0, h = 0;
        panelManager.GetImageScreenPosition(panel, image, fx, fy);
        panelManager.GetImageSize(panel, image, w, h);
        game().Click(static_cast<int>(fx + w / 2), static_cast<int>(fy + h / 2));
        game().Step();
    }
    // Item i of popup menu m, then a sub-menu's item when given.
    void PickItems(std::int16_t m, std::int16_t item, std::int16_t sub = -1,
                   std::int16_t subItem = -1) {
        ClickImage(menu->Popup(m).panel, menu->Popup(m).backImages[item]);
        if (sub < 0) return;
        game().Steps(2);
        ClickImage(menu->Popup(sub).panel, menu->Popup(sub).backImages[subItem]);
    }
    // A click on visible row r of the list.
    void PickRow(int r) {
        game().Click(100, 101 + ScrollList::RowStep * r + 12);
        game().Step();
    }
    // The list row of an entry id of the current list.
    int RowOf(const std::int16_t* ids, std::int16_t count, std::int16_t id) const {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id) return i - menu->Context().list.Top();
        return -1;
    }
    // Answers the yes / no dialog with yes and waits until it has closed.
    void AnswerYes() {
        for (int i = 0; i < 60 && confirmDialog.State() != ConfirmDialog::StateInput; ++i)
            game().Step();
        ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
        ClickImage(confirmDialog.PanelId(), confirmDialog.ButtonImage(0));
        for (int i = 0; i < 60 && menu->ConfirmPending(); ++i) game().Step();
        ASSERT_EQ(menu->ConfirmPending(), 0);
    }
    bool Played(const std::vector<int>& effects, int se) const {
        return std::find(effects.begin(), effects.end(), se) != effects.end();
    }
    // Through the facilities menu to the base list (build or demolish), and a base picked.
    void OpenBaseList(bool demolish, std::int16_t base) {
        OpenMainMenu();
        PickItems(MapCommandMenu::MenuMain, 0, MapCommandMenu::MenuFacilities, demolish ? 1 : 0);
        ASSERT_EQ(menu->State(), MenuState::Bases);
        game().Steps(2);
        const int row =
            RowOf(menu->ListIds(MenuState::Bases).data(), menu->ListCount(MenuState::Bases), base);
        ASSERT_GE(row, 0);
        PickRow(row);
    }
};

TEST_F(FacilityScreensTest, ABuildOrderGoesFromTheBaseListToTheQueue) {
    struct Case {
        const char* what;
        std::int16_t kind, raises;  // the level chooser's up arrow clicks
        std::int32_t mana;          // the mana left before the order
        bool placed;
        std::int16_t level;
    };
    // The home fort's magic tower (kind 3) is at level 1: other kinds stop at level 4.
    const Case cases[] = {
        {"a farm at level 1", 5, 0, 100000, true, 1},
        {"a market raised to level 2 by the arrow", 4, 1, 100000, true, 2},
        {"a market raised past the magic towers' cap", 4, 6, 100000, true, 4},
        {"a farm that costs more than the mana", 5, 0, 100, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameState.CancelConstruction(Outpost);
        gameState.AddMana(c.mana - gameState.Mana());
        OpenBaseList(false, Outpost);
        ASSERT_EQ(menu->State(), MenuState::BuildCrews) << "the crews follow the base";
        EXPECT_EQ(menu->Context().selectedBase, Outpost - 1);
        game().Steps(2);
        PickRow(RowOf(menu->ListIds(MenuState::BuildCrews).data(),
                      menu->ListCount(MenuState::BuildCrews), 2));
        ASSERT_EQ(menu->State(), MenuState::FacilityKinds) << "the kinds follow the crew";
        EXPECT_EQ(menu->Context().selectedCrew, 1);
        game().Steps(2);
        PickRow(RowOf(menu->ListIds(MenuState::FacilityKinds).data(),
                      menu->ListCount(MenuState::FacilityKinds), c.kind));
        if (!c.placed) {
            // The kind row is grey and cannot be decided: the list stays.
            EXPECT_EQ(menu->State(), MenuState::FacilityKinds);
            EXPECT_TRUE(Played(sound.TakeEffects(), SeUnavailable));
            EXPECT_FALSE(gameState.BaseHasOrder(Outpost));
            menu->Close();
            game().Step();
            continue;
        }
        ASSERT_EQ(menu->State(), MenuState::LevelPanel) << "the level chooser over the kinds";
        game().Steps(2);
        for (int i = 0; i < c.raises; ++i)
            ClickImage(menu->Screens().level.Panel(), menu->Screens().level.Arrow(0));
        const std::int16_t level = c.level;
        EXPECT_EQ(menu->Screens().level.Level(), level);
        const std::int16_t duration = FacilityRules::ConstructionDuration(c.kind, 1, level);
        const std::int32_t cost = FacilityLevelOf(c.kind, level)->cost;
        sound.TakeEffects();
        ClickImage(menu->Screens().level.Panel(), menu->Screens().level.DecideButton());
        EXPECT_EQ(menu->ConfirmPending(), 1);
        AnswerYes();
        const std::vector<int> played = sound.TakeEffects();
        EXPECT_TRUE(Played(played, SeDone));
        EXPECT_EQ(menu->State(), MenuState::Closed) << "the menu closes";
        ASSERT_EQ(gameState.BaseHasOrder(Outpost), 1);
        const ConstructionOrder* order =
            gameState.ConstructionOrderAt(gameState.BaseOrderIndex(Outpost));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->kind, c.kind);
        EXPECT_EQ(order->level, level);
        EXPECT_EQ(order->crew, 2);
        EXPECT_EQ(order->duration, duration);
        EXPECT_EQ(gameState.Mana(), c.mana - cost);
        EXPECT_EQ(gameState.IsBuildCrewBusy(2), 1);

        // The base list now shows the order as the base's last facility row, and the base
        // cannot take another.
        game().Steps(2);
        OpenMainMenu();
        PickItems(MapCommandMenu::MenuMain, 0, MapCommandMenu::MenuFacilities, 0);
        game().Steps(2);
        game().SetPointer(
            100, 101 +
                     ScrollList::RowStep * RowOf(menu->ListIds(MenuState::Bases).data(),
                                                 menu->ListCount(MenuState::Bases), Outpost) +
                     12);
        game().Steps(2);
        const std::int16_t facilities = gameState.FacilityCount(Outpost);
        EXPECT_EQ(menu->Screens().rows.Count(), facilities + 1);
        EXPECT_EQ(menu->Screens().rows.Row(facilities).underConstruction, 1);
        EXPECT_EQ(menu->Context().canAct[4], 0);
        menu->Close();
        game().Step();
    }
    gameState.CancelConstruction(Outpost);
}

TEST_F(FacilityScreensTest, ACrewsShortfallAddsFourTurnsAPoint) {
    // Demo crew 2: A 3, B 4, C 5. Requirement 1 is met by B, 2 by A, 3 by C.
    std::int16_t a = 0, b = 0, c = 0;
    FacilityRules::CrewAbilities(2, a, b, c);
    ASSERT_EQ(a, 3);
    ASSERT_EQ(b, 4);
    ASSERT_EQ(c, 5);
    const struct {
        std::int16_t kind, level, turns, highest;
    } cases[] = {
        {1, 1, 8, 3},    // requirements 2, 2, 1 met: the base duration; level 4 asks A 4
        {1, 10, 64, 3},  // 9 vs B 4 and 10 vs A 3: 5 + 7 points short
        {9, 3, 42, 2},   // 8 vs B 4 and 8 vs C 5: 4 + 3 points short
        {2, 2, -1, 1},   // the training ground has one level
        {12, 1, -1, 0},  // no such kind
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << " level " << k.level);
        EXPECT_EQ(FacilityRules::ConstructionDuration(k.kind, 1, k.level), k.turns);
        if (k.kind <= FacilityRules::KindCount) {
            EXPECT_EQ(FacilityRules::HighestBuildableLevel(k.kind, b, a, c) - 1, k.highest);
        }
    }
}

TEST_F(FacilityScreensTest, TheDemolishListRemovesAnActiveFacilityWithItsRefund) {
    struct Case {
        const char* what;
        std::int16_t base;
        bool removed;
    };
    // The outpost's market is active; the home fort's facilities are stored inactive.
    const Case cases[] = {{"an active market", Outpost, true},
                          {"an inactive facility", HomeFort, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t before = gameState.FacilityCount(c.base);
        const std::int16_t slot = 0;
        const std::int16_t kind = gameState.FacilityKind(c.base, slot);
        ASSERT_NE(kind, 0);
        const std::int32_t refund =
            FacilityLevelOf(kind, gameState.FacilityLevel(c.base, slot))->cost;
        const std::int32_t reserve = gameState.ManaReserve();
        OpenBaseList(true, c.base);
        ASSERT_EQ(menu->State(), MenuState::DemolishList);
        game().Steps(2);
        // The detail tells the refund that the removal pays.
        PickRow(0);
        EXPECT_EQ(panelManager.LabelAt(menu->Screens().detail.Label(12))->visible, 1);
        if (!c.removed) {
            EXPECT_TRUE(Played(sound.TakeEffects(), SeUnavailable));
            EXPECT_EQ(menu->ConfirmPending(), 0);
            EXPECT_EQ(gameState.FacilityCount(c.base), before);
            menu->Close();
            game().Step();
            continue;
        }
        AnswerYes();
        EXPECT_TRUE(Played(sound.TakeEffects(), SeDemolished));
        EXPECT_EQ(menu->State(), MenuState::Closed);
        EXPECT_EQ(gameState.FacilityKind(c.base, slot), 0);
        EXPECT_EQ(gameState.FacilityCount(c.base), before - 1);
        EXPECT_EQ(gameState.ManaReserve(), reserve + refund);
    }
}

TEST_F(FacilityScreensTest, TheInformationMenusScreensRefuseEveryOrder) {
    // Through the information menu: the crews, the kinds with the level chooser, the overview.
    OpenMainMenu();
    PickItems(MapCommandMenu::MenuMain, 4, MapCommandMenu::MenuInformation, 3);
    ASSERT_EQ(menu->State(), MenuState::BuildCrews);
    game().Steps(2);
    PickRow(0);
    EXPECT_EQ(menu->State(), MenuState::BuildCrews) << "no crew is picked";
    game().Steps(6);
    game().Click(600, 20, 1);
    ASSERT_EQ(menu->State(), MenuState::PopupMenus) << "a cancel goes straight back to the menus";
    menu->Close();
    game().Steps(2);

    OpenMainMenu();
    PickItems(MapCommandMenu::MenuMain, 4, MapCommandMenu::MenuInformation, 2);
    ASSERT_EQ(menu->State(), MenuState::FacilityKinds);
    EXPECT_EQ(menu->ListCount(MenuState::FacilityKinds), 9)
        << "kinds 1..9 without a kind 11 facility";
    game().Steps(2);
    PickRow(0);
    ASSERT_EQ(menu->State(), MenuState::LevelPanel) << "every kind row is open for reading";
    EXPECT_EQ(panelManager.IsImageShown(menu->Screens().level.Panel(),
                                        menu->Screens().level.DecideButton()),
              0);
    game().Steps(2);
    // The level rises to the kind's own highest level, not capped by the kind 3 facilities.
    for (int i = 0; i < 12; ++i)
        ClickImage(menu->Screens().level.Panel(), menu->Screens().level.Arrow(0));
    EXPECT_EQ(menu->Screens().level.Level(), FacilityRules::MaxLevel[1]);
    ClickImage(menu->Screens().level.Panel(), menu->Screens().level.CancelButton());
    EXPECT_EQ(menu->State(), MenuState::FacilityKinds);
    EXPECT_EQ(gameState.BaseHasOrder(Outpost), 0);
    EXPECT_EQ(menu->ConfirmPending(), 0);
    // The description button opens the highlighted kind's page over the list; its close
    // button returns.
    game().Steps(2);
    PickRow(2);  // no pick follows: the level chooser opens again
    ASSERT_EQ(menu->State(), MenuState::LevelPanel);
    ClickImage(menu->Screens().level.Panel(), menu->Screens().level.CancelButton());
    game().SetPointer(100, 101 + ScrollList::RowStep * 2 + 12);
    game().Steps(2);
    ClickImage(menu->Context().detailPanel, menu->Screens().detail.DescribeButton());
    ASSERT_EQ(menu->State(), MenuState::FacilityPage);
    EXPECT_EQ(menu->Context().selectedKind, menu->ListIds(MenuState::FacilityKinds)[2] - 1);
    EXPECT_TRUE(Shown(menu->Screens().page.Panel()));
    EXPECT_TRUE(Shown(menu->Context().detailPanel)) << "drawn over the kinds";
    ClickImage(menu->Screens().page.Panel(), menu->Screens().page.CloseButton());
    EXPECT_EQ(menu->State(), MenuState::FacilityKinds);
    EXPECT_FALSE(Shown(menu->Screens().page.Panel()));
    menu->Close();
    game().Step();
}

TEST_F(FacilityScreensTest, TheOverviewScrollsOnlyPastElevenBases) {
    struct Case {
        int extraBases, clicks;
        std::int16_t top;
    };
    // Three bases in a new game; ten more make thirteen, whose top runs 0..2.
    const Case cases[] = {{0, 3, 0}, {10, 1, 1}, {10, 5, 2}};
    std::int16_t gained = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.extraBases << " more bases, " << c.clicks << " clicks");
        for (std::int16_t b = 2; b <= 36 && gained < c.extraBases; ++b)
            if (!gameState.IsBaseOwned(b)) {
                gameState.GainBase(b, 1);
                ++gained;
            }
        OpenMainMenu();
        PickItems(MapCommandMenu::MenuMain, 4, MapCommandMenu::MenuInformation, 0);
        ASSERT_EQ(menu->State(), MenuState::BaseOverview);
        const BaseOverviewScreen& overview = menu->Screens().overview;
        EXPECT_EQ(overview.BaseCount(), 3 + c.extraBases);
        for (int i = 0; i < c.clicks; ++i) ClickImage(overview.Panel(), overview.Arrow(1));
        EXPECT_EQ(overview.Top(), c.top);
        // The top stays where it was left; the up arrow brings it back.
        for (int i = 0; i < c.clicks; ++i) ClickImage(overview.Panel(), overview.Arrow(0));
        EXPECT_EQ(overview.Top(), 0);
        menu->Close();
        game().Step();
    }
}

}  // namespace

namespace {

// The screens drawn by the real GL device in a headless window, on the demo data set next to
// the program, from a new game.
class FacilityScreensGlTest : public FacilityScreensTest {
  protected:
    bool UsesGl() const override { return true; }
    // The demo data set next to the program: no data folder of the suite's own.
    static void SetUpTestSuite() {}
    void SetUp() override {
        DemoGameOptions options;
        options.glCaption = "facility screens";
        options.textures32 = true;
        options.newGame = true;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(BuildDataFolder(), options));
        StartStrategyMapScene();
        map = StrategyMap::FromTask(0);
        ASSERT_NE(map, nullptr);
        menu = static_cast<MapCommandMenu*>(map->CommandMenu());
        ASSERT_NE(menu, nullptr);
        game().Steps(12);
        gameState.ClearPhaseStart();
        map->RequestMode(MAP_MODE_TURN);
        game().Step();
        // The demo stage's rules give the player two build crews and mana to build with.
        EXPECT_EQ(gameState.IsBuildCrewUnlocked(1), 1);
        EXPECT_EQ(gameState.IsBuildCrewUnlocked(2), 1);
        EXPECT_GE(gameState.Mana(), 1000);
        sound.TakeEffects();
        host::TakeRecordedBoxes();
    }
};

TEST_F(FacilityScreensGlTest, TheBuildScreensDrawTheirPanels) {
    OpenBaseList(false, Outpost);
    ASSERT_EQ(menu->State(), MenuState::BuildCrews);
    game().Steps(2);
    Render("facility-crews");
    PickRow(RowOf(menu->ListIds(MenuState::BuildCrews).data(),
                  menu->ListCount(MenuState::BuildCrews), 1));
    ASSERT_EQ(menu->State(), MenuState::FacilityKinds);
    game().Steps(2);
    Render("facility-kinds");
    PickRow(0);
    ASSERT_EQ(menu->State(), MenuState::LevelPanel);
    game().Steps(2);
    Render("facility-level");
    menu->Close();
    game().Step();
    OpenMainMenu();
    PickItems(MapCommandMenu::MenuMain, 0, MapCommandMenu::MenuFacilities, 0);
    game().SetPointer(100, 101 + ScrollList::RowStep * 1 + 12);
    game().Steps(2);
    Render("facility-bases");
    menu->Close();
    game().Step();
    OpenMainMenu();
    PickItems(MapCommandMenu::MenuMain, 4, MapCommandMenu::MenuInformation, 0);
    game().Steps(2);
    Render("facility-overview");
    for (const auto& box : host::TakeRecordedBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST_F(FacilityScreensGlTest, TheLastBasesNamesAreDrawnWhole) {
    for (std::int16_t b = 33; b <= 36; ++b) gameState.GainBase(b, 1);
    OpenMainMenu();
    PickItems(MapCommandMenu::MenuMain, 0, MapCommandMenu::MenuFacilities, 0);
    ASSERT_EQ(menu->State(), MenuState::Bases);
    game().SetPointer(600, 60);  // off the list, which keeps the highlight where it was
    game().Steps(2);
    const std::vector<std::uint32_t> frame = Render("facility-last-bases");
    // Ink past the name column's 76th pixel: base 35's short name has none, base 36's long
    // one runs on to its cell's 142nd.
    const auto inkBeyond = [&](std::int16_t base, int from, int to) {
        const int row =
            RowOf(menu->ListIds(MenuState::Bases).data(), menu->ListCount(MenuState::Bases), base);
        EXPECT_GE(row, 1);
        const int top = 101 + ScrollList::RowStep * row;
        int n = 0;
        for (int y = top + 3; y < top + 19; ++y)
            for (int x = 51 + from; x < 51 + to; ++x)
                if ((frame[static_cast<std::size_t>(y) * 640 + x] & 0xFF) > 0xC0) ++n;
        return n;
    };
    EXPECT_EQ(inkBeyond(35, 76, 90), 0);
    EXPECT_GT(inkBeyond(36, 76, 90), 10);
    EXPECT_GT(inkBeyond(36, 90, 142), 10);
}

}  // namespace
