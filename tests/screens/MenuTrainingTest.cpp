// The command menu's training, release, squad transfer and replay screens on the map as a new
// game starts it, driven by clicks: from the popup menus through the lists and the yes / no
// dialog to what the game object and the map are left with.
#include <algorithm>
#include <iterator>
#include <vector>

#include "MapSceneFixture.h"
#include "devkit/lib/DemoMapNumbers.h"
#include "game/BuiltInTables.h"
#include "game/InterfaceSound.h"
#include "game/OrderQueues.h"
#include "screens/MenuScreens.h"
#include "ui/ConfirmDialog.h"
#include "ui/UiServices.h"

namespace {

// Character numbers count from 1, but the unit lists hold the number minus 1, so this unit is
// looked for as id 14.
constexpr std::int16_t Reserve = 15;   // a unit of the army in no squad
constexpr std::int16_t Reserve2 = 16;  // another, put in a squad by the cases that need it
constexpr std::int16_t HomeBase = demo::HomeBase, HillFort = demo::HillFortBase;
constexpr std::int16_t TransferIn = FacilityTransferIn, TransferOut = FacilityTransferOut;
// The facility kind that lets a base train units, as AddFacility takes it.
constexpr std::int16_t TrainingGround = 2;

// Drives the command menu through the same clicks a player makes, starting from the waiting map
// the base fixture leaves. A case opens the popups with OpenMenu, goes down through them with
// PickItem, chooses list rows with PickRow and settles the yes / no dialog with Answer. The order
// matters, since each helper clicks on what the one before has brought up. Menu states are
// compared as plain numbers: 0 closed, 1 popup menus, 4 courses, 7 units, 9 release, 10 squads at
// a base, 11 transfer bases, 16 replay.
class MenuTrainingTest : public MapSceneFixture {
  protected:
    // The base set-up starts the game and the map, so the army, mana and courses can be changed
    // only after it. The large mana stock keeps the price of an order from deciding a case.
    void SetUp() override {
        MapSceneFixture::SetUp();
        gameState.AddMana(100000);
        gameState.JoinArmy(Reserve);
        for (std::int16_t n : {1, 2}) gameState.UnlockTrainingCourse(n);
    }
    // Clicks the centre of a panel image, worked out from its present position and size, so the
    // cases need no layout coordinates of their own.
    void ClickImage(std::int16_t panel, std::int16_t image) {
        float x = 0, y = 0, w = 0, h = 0;
        panelManager.GetImageScreenPosition(panel, image, x, y);
        panelManager.GetImageSize(panel, image, w, h);
        game().Click(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
    }
    // Opens the main menu on empty ground (or the base menu on a base) and waits out the
    // guard frames of the state change.
    void OpenMenu(Under under = Under::Nothing) {
        int x = 0, y = 0;
        ASSERT_TRUE(FindPointer(under, x, y));
        game().Click(x, y);
        game().Steps(7);
        ASSERT_EQ(menu->CurrentState(), 1);
    }
    // The item number indexes the popup's background images. The popup must already be on screen,
    // so a sub-menu item is picked after the main menu item that opens it.
    void PickItem(MapCommandMenu::Menu m, std::int16_t item) {
        ClickImage(menu->Popup(m).panel, menu->Popup(m).backImages[item]);
        game().Steps(2);
    }
    // A click on visible row r of the list.
    void PickRow(int r) {
        // The row is counted from the top of the visible part. An index found in ListIds can be
        // passed as it is only while the list is not scrolled.
        game().Click(ScrollList::WarpX, ScrollList::WarpY + ScrollList::RowStep * r);
        game().Step();
    }
    // Waits for the yes / no dialog and answers it.
    void Answer(bool yes) {
        // The frame limit turns a dialog that never opens into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 40 && confirmDialog.State() != ConfirmDialog::StateInput; ++i)
            game().Step();
        ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
        // Button 0 is yes and button 2 is no.
        ClickImage(confirmDialog.PanelId(), confirmDialog.ButtonImage(yes ? 0 : 2));
        // The answer takes effect some frames after the click; waiting for the pending flag to
        // drop lets the caller check the result at once.
        for (int i = 0; i < 40 && menu->ConfirmPending(); ++i) game().Step();
    }
    bool Played(const std::vector<int>& sounds, int se) {
        return std::find(sounds.begin(), sounds.end(), se) != sounds.end();
    }
    std::vector<std::int16_t> Ids(const std::int16_t* ids, std::int16_t count) {
        return std::vector<std::int16_t>(ids, ids + count);
    }
};

// Each case picks a unit, then the first course, then yes, and checks the queue entry, the price
// and the squad's acted mark. The refused case stops at the unit list.
TEST_F(MenuTrainingTest, ATrainingOrderMarksTheSquadActedAndQueuesTheCourse) {
    struct Case {
        const char* name;
        std::int16_t character;
        std::int16_t squadNode;  // squad 0's node
        bool trains;
        std::int16_t base;  // where the order is queued
    };
    const std::int16_t home = gameState.BaseNode(HomeBase);
    // The hill fort gets a training ground of its own.
    gameState.AddFacility(HillFort, TrainingGround, 1);
    // Character 3 belongs to squad 0, so the squad's node decides where he can train. In the first
    // case that squad is on the road too, but the reserve is in no squad and goes to the home
    // castle regardless.
    const Case cases[] = {
        {"a unit in no squad trains at the home castle", Reserve, FirstViewNode, true, HomeBase},
        {"a squad member trains at its squad's base", 3, home, true, HomeBase},
        {"a squad member in the hill fort trains there", 3, gameState.BaseNode(HillFort), true,
         HillFort},
        {"a squad on a road cannot train", 3, FirstViewNode, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map->MoveSquadToNode(0, c.squadNode);
        // An accepted order for a squad member leaves the squad marked as acted, which would carry
        // over into the next case.
        map->UnmarkSquadActed(0);
        OpenMenu();
        PickItem(MapCommandMenu::MenuMain, 1);
        PickItem(MapCommandMenu::MenuUnits, 0);
        ASSERT_EQ(menu->CurrentState(), 7);
        const std::vector<std::int16_t> ids =
            Ids(menu->ListIds(MenuState::UnitList).data(), menu->ListCount(MenuState::UnitList));
        const auto at = std::find(ids.begin(), ids.end(), c.character - 1);
        ASSERT_NE(at, ids.end());
        const std::int32_t mana = gameState.Mana();
        // The price is read from the unit's record, not from the course.
        const std::int32_t cost = gameState.CharacterRecord(c.character)->trainingCost;
        // Drops the sounds of opening the menus, so that what is taken next comes from the pick.
        sound.TakeEffects();
        PickRow(static_cast<int>(at - ids.begin()));
        if (!c.trains) {
            EXPECT_TRUE(Played(sound.TakeEffects(), SeUnavailable));
            EXPECT_EQ(menu->CurrentState(), 7);
            menu->Close();
            game().Step();
            continue;
        }
        ASSERT_EQ(menu->CurrentState(), 4);
        game().Steps(2);
        PickRow(0);
        ASSERT_EQ(menu->ConfirmPending(), 1);
        sound.TakeEffects();
        Answer(true);
        EXPECT_EQ(menu->CurrentState(), 0);
        EXPECT_TRUE(Played(sound.TakeEffects(), SeDone));
        EXPECT_EQ(gameState.IsInTraining(c.character), 1);
        const auto& orders = gameState.Queues().training;
        // A queue entry counts only while it is active, so the character number alone is not
        // enough to find the order.
        const auto order = std::find_if(std::begin(orders), std::end(orders), [&](const auto& o) {
            return o.active != 0 && o.character == c.character;
        });
        ASSERT_NE(order, std::end(orders));
        EXPECT_EQ(order->base, c.base);
        EXPECT_EQ(gameState.Mana(), mana - cost);
        // A negative squad means the unit is in none; its training must then leave squad 0 free to
        // act.
        const bool inSquad = gameState.CharacterSquad(c.character) >= 0;
        EXPECT_EQ(gameState.SquadActed(0), inSquad ? 1 : 0);
        EXPECT_EQ(map->Squad(0).acted, inSquad ? 1 : 0);
        // Character 3 is used by several cases and must be out of training before the next one.
        gameState.CancelTraining(c.character);
    }
}

// The level must be below the cap: type 1 has cap 19, so level 18 is allowed and 19 is not; type 3
// has cap 16, so 15 passes and 16 fails.
TEST_F(MenuTrainingTest, ACourseMeasuresACharacterByTheCapOfItsType) {
    // The demo's course 1 caps levels at 15, 16, 17, 18, 19 for types 2, 3, 4, 5 and 1.
    const struct {
        std::int16_t type, level;
        std::int16_t allowed;
    } cases[] = {{1, 18, 1}, {1, 19, 0}, {3, 15, 1}, {3, 16, 0}, {2, 14, 1}, {5, 18, 0}};
    ::CharacterRecord* r = gameState.CharacterRecord(Reserve);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        r->type = c.type;
        r->level = c.level;
        // Courses are indexed from 0 here, so 0 is the demo's course 1.
        EXPECT_EQ(TrainingRules::CourseAllows(0, Reserve), c.allowed);
    }
}

TEST_F(MenuTrainingTest, AReleaseIsConfirmedAndDismissesTheUnit) {
    gameState.JoinArmy(Reserve2);
    // Puts the second unit in slot 0 of squad 1. It is still listed for release, as row 1.
    gameState.AssignToSquad(1, 0, Reserve2);
    OpenMenu();
    PickItem(MapCommandMenu::MenuMain, 1);
    PickItem(MapCommandMenu::MenuUnits, 1);
    ASSERT_EQ(menu->CurrentState(), 9);
    EXPECT_EQ(
        Ids(menu->ListIds(MenuState::ReleaseList).data(), menu->ListCount(MenuState::ReleaseList)),
        (std::vector<std::int16_t>{Reserve - 1, Reserve2 - 1}));
    // A unit in a squad cannot go: the pick sounds and nothing follows.
    sound.TakeEffects();
    PickRow(1);
    EXPECT_TRUE(Played(sound.TakeEffects(), SePick));
    EXPECT_EQ(menu->ConfirmPending(), 0);
    // A "no" leaves the screen as it was.
    PickRow(0);
    ASSERT_EQ(menu->ConfirmPending(), 1);
    Answer(false);
    EXPECT_EQ(menu->CurrentState(), 9);
    // CharacterInPlay gives back the unit's own number while it is in the army and 0 once it is
    // gone.
    EXPECT_EQ(gameState.CharacterInPlay(Reserve), Reserve);

    // These are read before the release, because the checks below compare against them after the
    // unit has left.
    const std::int32_t reserve = gameState.ManaReserve();
    const std::int32_t worth = gameState.CharacterWorth(Reserve);
    const std::int16_t dismissed = gameState.DismissedUnitCount();
    game().Steps(2);
    PickRow(0);
    sound.TakeEffects();
    Answer(true);
    EXPECT_EQ(menu->CurrentState(), 0);
    EXPECT_TRUE(Played(sound.TakeEffects(), SeReleased));
    EXPECT_EQ(gameState.CharacterInPlay(Reserve), 0);
    // A lower bound: the mana reserve must grow by at least the unit's worth.
    EXPECT_GE(gameState.ManaReserve(), reserve + worth);
    EXPECT_EQ(gameState.DismissedUnitCount(), dismissed + 1);
}

// The base list, state 11, is used twice, first for the source and then for the target;
// transferStep tells the two apart.
TEST_F(MenuTrainingTest, ATransferTakesSourceSquadAndTargetAndWarpsTheSquad) {
    gameState.AddFacility(HillFort, TransferOut, 1);
    gameState.AddFacility(HomeBase, TransferIn, 1);
    map->MoveSquadToNode(0, gameState.BaseNode(HillFort));
    OpenMenu();
    PickItem(MapCommandMenu::MenuMain, 2);
    ASSERT_EQ(menu->CurrentState(), 11);
    EXPECT_EQ(menu->Context().transferStep, 1);
    // Step 1: the owned bases with a transfer facility; only the one with a squad is enabled.
    ASSERT_EQ(Ids(menu->ListIds(MenuState::TransferBases).data(),
                  menu->ListCount(MenuState::TransferBases)),
              (std::vector<std::int16_t>{HomeBase - 1, HillFort - 1}));
    // Row 0 is the home castle: it has a transfer facility and is listed, but with no squad there
    // it is disabled and a pick leaves the state unchanged.
    EXPECT_EQ(menu->Context().list.RowEnabled(0), 0);
    sound.TakeEffects();
    PickRow(0);
    EXPECT_EQ(menu->CurrentState(), 11) << "no squad stands at the home castle";
    PickRow(1);
    ASSERT_EQ(menu->CurrentState(), 10);
    EXPECT_EQ(menu->Context().sourceBase, HillFort - 1);
    EXPECT_EQ(Ids(menu->ListIds(MenuState::SquadsAtBase).data(),
                  menu->ListCount(MenuState::SquadsAtBase)),
              std::vector<std::int16_t>{0});
    game().Steps(2);
    PickRow(0);
    ASSERT_EQ(menu->CurrentState(), 11);
    EXPECT_EQ(menu->Context().transferStep, 2);
    // Step 2: a kind-11 source sends to the kind-10 bases.
    ASSERT_EQ(Ids(menu->ListIds(MenuState::TransferBases).data(),
                  menu->ListCount(MenuState::TransferBases)),
              std::vector<std::int16_t>{HomeBase - 1});
    game().Steps(2);
    PickRow(0);
    EXPECT_EQ(menu->CurrentState(), 0);
    // The menu closes before the squad has arrived, so the map is stepped until the warp puts it
    // on the target node.
    for (int i = 0; i < 200 && map->Squad(0).node != gameState.BaseNode(HomeBase); ++i)
        game().Step();
    EXPECT_EQ(map->Squad(0).node, gameState.BaseNode(HomeBase));
    // The map and the game state each hold the squad's node, and both must have moved.
    EXPECT_EQ(gameState.SquadNode(0), gameState.BaseNode(HomeBase));
}

TEST_F(MenuTrainingTest, TheReplayListPlaysTheChosenScriptThenTheTurn) {
    // List ids are not always script numbers: with 5 and 84 read, the list is 0, 5, 23, where 23
    // stands for script 84. Id 0 is the stage's opening, whose script depends on the stage: 4 for
    // the setter's stage 1, 0 for its stage 21.
    const struct {
        const char* name;
        std::vector<std::int16_t> read;
        std::int16_t stage;  // 1-based, as the setter takes it
        std::vector<std::int16_t> listed;
        int row;
        std::int16_t script;
    } cases[] = {
        {"nothing read: only the stage's opening", {}, 1, {0}, 0, 4},
        {"a read script is listed whatever the stage", {5, 84}, 3, {0, 5, 23}, 1, 5},
        {"stage 20 opens with script 0", {}, 21, {0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read marks left by the start of the game or by an earlier case would add rows to the
        // list.
        for (std::int16_t n = 0; n < 200; ++n) gameState.SetMapScriptRead(n, 0);
        for (std::int16_t n : c.read) gameState.SetMapScriptRead(n, 1);
        gameState.SetStageNumber(c.stage);
        map->SetReplay(0);
        OpenMenu();
        PickItem(MapCommandMenu::MenuMain, 4);
        PickItem(MapCommandMenu::MenuInformation, 6);
        ASSERT_EQ(menu->CurrentState(), 16);
        EXPECT_EQ(Ids(menu->ListIds(MenuState::ReplayList).data(),
                      menu->ListCount(MenuState::ReplayList)),
                  c.listed);
        // Emptied before the pick, so the single event counted below is the one the pick queued.
        map->ClearEventQueue();
        PickRow(c.row);
        EXPECT_EQ(menu->CurrentState(), 0);
        EXPECT_EQ(map->IsReplay(), 1);
        // The script runs at once as the current mode, its number in parameter 0, while the return
        // to the player's turn waits in the queue.
        EXPECT_EQ(map->CurrentMode(), MAP_MODE_RUN_SCRIPT);
        EXPECT_EQ(map->ModeParam(0), c.script);
        ASSERT_EQ(map->Events().Count(), 1);
        EXPECT_EQ(map->Events().Entry(0).kind, MAP_MODE_TURN);
        // Back to the player's phase for the next case.
        map->SetReplay(0);
        map->ClearEventQueue();
        gameState.ClearPhaseStart();
        map->RequestMode(MAP_MODE_TURN);
        game().Step();
    }
}

// The information menu reuses the unit and course lists, states 7 and 4, but a pick there must
// neither lead on to the courses nor ask for an order.
TEST_F(MenuTrainingTest, TheInformationMenusScreensOnlyShow) {
    OpenMenu();
    PickItem(MapCommandMenu::MenuMain, 4);
    PickItem(MapCommandMenu::MenuInformation, 1);
    ASSERT_EQ(menu->CurrentState(), 7);
    const std::vector<std::int16_t> ids =
        Ids(menu->ListIds(MenuState::UnitList).data(), menu->ListCount(MenuState::UnitList));
    const auto at = std::find(ids.begin(), ids.end(), Reserve - 1);
    ASSERT_NE(at, ids.end());
    PickRow(static_cast<int>(at - ids.begin()));
    EXPECT_EQ(menu->CurrentState(), 7) << "no course list";
    // The detail shows no next-level values there.
    for (std::int16_t d : menu->Screens().training.NextLabels())
        EXPECT_EQ(panelManager.LabelAt(d)->visible, 0);
    game().Steps(6);
    // Mouse button 1 steps back from the list to the popup menus instead of closing the whole
    // menu.
    game().Click(600, 20, 1);
    game().Step();
    ASSERT_EQ(menu->CurrentState(), 1);

    game().Steps(6);
    PickItem(MapCommandMenu::MenuMain, 4);
    PickItem(MapCommandMenu::MenuInformation, 4);
    ASSERT_EQ(menu->CurrentState(), 4);
    ASSERT_GT(menu->ListCount(MenuState::TrainingCourses), 0);
    // The row is enabled, so the missing dialog below comes from the way the list was opened, not
    // from a disabled course.
    EXPECT_EQ(menu->Context().list.RowEnabled(0), 1);
    PickRow(0);
    EXPECT_EQ(menu->ConfirmPending(), 0);
    EXPECT_EQ(menu->CurrentState(), 4);
    EXPECT_EQ(gameState.IsInTraining(Reserve), 0);
}

}  // namespace
