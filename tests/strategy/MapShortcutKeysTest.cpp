// The map's shortcut keys and clicks in the player's phase, on the map scene as the program
// starts it: each key of the table, each click target and a move order's target and cancel,
// with what they must (and must not) do.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "game/InterfaceSound.h"
#include "screens/MapSceneFixture.h"
#include "ui/SaveLoadScreen.h"

namespace {

class MapShortcutKeysTest : public MapSceneFixture {
  protected:
    void TearDown() override {
        // The view's tilt and the camera point are kept in the game object for the next visit.
        gameState.SetMapViewMode(0);
        gameState.SetMapViewPosition(0, 0);
        MapSceneFixture::TearDown();
    }
    // A key pressed for one step and let go in the next.
    void Press(std::uint8_t key, bool shift = false) {
        if (shift) game().HoldKey(KeyLeftShift, true);
        game().HoldKey(key, true);
        game().Step();
        game().HoldKey(key, false);
        game().Step();
        if (shift) game().HoldKey(KeyLeftShift, false);
    }
    std::int32_t CameraX() const { return map->View().cameraX; }
    std::int32_t CameraY() const { return map->View().cameraY; }
    // The camera point away from every squad, so that a focus shows.
    void CameraAway() {
        map->SetCameraPoint(1400, 1500, 0);
        game().Step();
    }
    bool FocusedOn(std::int16_t squad) const {
        std::int32_t p[2];
        map->NodePosition(map->Squad(squad).node, p);
        return std::abs(CameraX() - p[0]) <= 1 && std::abs(CameraY() - p[1]) <= 1;
    }
};

TEST_F(MapShortcutKeysTest, EachKeyDoesWhatTheTableSays) {
    ASSERT_TRUE(gameState.SquadExists(0));
    ASSERT_FALSE(gameState.SquadExists(1));
    ASSERT_FALSE(gameState.SquadExists(4));
    struct Case {
        const char* what;
        std::uint8_t key;
        bool shift;
        std::function<void()> before;
        std::function<bool()> done;
    };
    const std::int32_t startX = 1400, startY = 1500;
    const std::vector<Case> cases = {
        {"keypad 1 focuses squad 0", KeyNumpad1, false, [&] { CameraAway(); },
         [&] { return FocusedOn(0); }},
        {"keypad 2: squad 1 does not exist", KeyNumpad2, false, [&] { CameraAway(); },
         [&] { return CameraX() == startX && CameraY() == startY; }},
        {"keypad 5: squad 4 does not exist", KeyNumpad5, false, [&] { CameraAway(); },
         [&] { return CameraX() == startX && CameraY() == startY; }},
        {"left arrow scrolls", KeyLeft, false, [&] { CameraAway(); },
         [&] { return CameraX() < startX && CameraY() == startY; }},
        {"down arrow scrolls", KeyDown, false, [&] { CameraAway(); },
         [&] { return CameraY() > startY && CameraX() == startX; }},
        {"no scrolling with left Shift", KeyUp, true, [&] { CameraAway(); },
         [&] { return CameraX() == startX && CameraY() == startY; }},
        {"1 selects squad 0 for a move", Key1, false, [] {},
         [&] { return map->MoveMode() == 1 && map->SelectedSquad() == 0; }},
        {"1 does nothing for a squad that has acted", Key1, false,
         [&] {
             gameState.SetSquadActed(0, 1);
             CameraAway();
         },
         [&] { return map->MoveMode() == 0 && CameraX() == startX; }},
        {"R alone stays", KeyR, false, [] {}, [] { return gameState.PendingScene() < 0; }},
        {"S opens the save screen", KeyS, false, [] {},
         [&] {
             return menu->CurrentState() == 14 && menu->SaveLoadWaiting() == 1 &&
                    map->IsMenuOpen() == 1 &&
                    map->SaveScreen()->State() == SaveLoadScreen::StateList &&
                    map->SaveScreen()->Mode() == SaveLoadScreen::ModeSave;
         }},
        {"L opens the load screen", KeyL, false, [] {},
         [&] {
             return menu->CurrentState() == 14 && map->IsMenuOpen() == 1 &&
                    map->SaveScreen()->State() == SaveLoadScreen::StateList &&
                    map->SaveScreen()->Mode() == SaveLoadScreen::ModeLoad;
         }},
        {"Shift+R leaves for the title", KeyR, true, [] {},
         [] { return gameState.PendingScene() == SceneTitle; }},
    };
    // The pointer in the middle: no scrolling at the screen's edges.
    game().SetPointer(320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(gameState.PendingScene(), -1);
        ASSERT_EQ(map->CurrentMode(), MAP_MODE_TURN);
        ASSERT_EQ(map->IsMenuOpen(), 0);
        c.before();
        if (c.key == KeyLeft || c.key == KeyDown || c.key == KeyUp) {
            // Held keys act every frame they are down.
            if (c.shift) game().HoldKey(KeyLeftShift, true);
            game().HoldKey(c.key, true);
            game().Steps(3);
            game().HoldKey(c.key, false);
            game().HoldKey(KeyLeftShift, false);
        } else {
            Press(c.key, c.shift);
        }
        EXPECT_TRUE(c.done());
        // Shift+R, the last case, leaves the map.
        if (gameState.PendingScene() >= 0) break;
        // Back to a waiting player's phase for the next case.
        if (map->SaveScreen()->State() == SaveLoadScreen::StateList) map->SaveScreen()->Close();
        game().Steps(30);
        if (menu->CurrentState() != 0) menu->Close();
        map->UnmarkSquadActed(0);
        // An open move order is dropped as the player drops it; the map takes its input back
        // by itself once the menu has closed.
        if (map->MoveMode() != 0) Press(KeyEscape);
        map->ReleaseSquadPointer();
        map->RequestMode(MAP_MODE_TURN);
        game().Steps(2);
    }
}

TEST_F(MapShortcutKeysTest, HLeavesForTheSquadFormationWithTheSquadsStored) {
    // The map's squad moves; the game's copy is set back so that only the store brings it.
    const std::int16_t before = gameState.SquadNode(0);
    ASSERT_NE(before, 12);
    map->MoveSquadToNode(0, 12);
    gameState.SetSquadNode(0, before);
    map->PushEvent(MAP_MODE_CAMERA, 2);
    game().SetPointer(320, 240);
    Press(KeyH);
    EXPECT_EQ(gameState.PendingScene(), SceneSquadFormation);
    EXPECT_EQ(gameState.ReturnScene(), SceneStrategyMap);
    EXPECT_EQ(gameState.SquadNode(0), 12) << "the squads are stored";
    GameState::EventQueueEntry entries[GameState::EventQueueLength];
    std::int16_t count = -1, position = -1, value = 0;
    gameState.LoadEventQueue(entries, &count, &position, &value);
    EXPECT_EQ(count - position, 0) << "the waiting events are dropped";
}

TEST_F(MapShortcutKeysTest, BothButtonsHeldThenLetGoEndThePlayersPhase) {
    ASSERT_EQ(map->Phase(), 0);
    game().HoldMouseButton(0, true);
    game().HoldMouseButton(1, true);
    game().Step();
    game().HoldMouseButton(1, false);
    game().Step();
    EXPECT_EQ(map->Phase(), 1);
    // The enemy's phase banner comes up once what waited before it has run.
    for (int i = 0; i < 1500 && map->CurrentMode() != MAP_MODE_PHASE_BANNER; ++i) game().Step();
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_PHASE_BANNER);
    EXPECT_EQ(map->ModeParam(0), 6);
    EXPECT_EQ(menu->CurrentState(), 0) << "the release opened no menu";
    game().HoldMouseButton(0, false);
}

TEST_F(MapShortcutKeysTest, ClicksOpenTheMenuBesideWhatWasClicked) {
    struct Case {
        const char* what;
        Under under;
        int button;
    };
    for (const Case c : {Case{"empty ground, left", Under::Nothing, 0},
                         Case{"empty ground, right", Under::Nothing, 1},
                         Case{"a base", Under::Base, 0}, Case{"a squad", Under::Squad, 0}}) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        ASSERT_TRUE(FindPointer(c.under, x, y));
        sound.TakeEffects();
        std::int32_t px = 0, py = 0;
        if (c.under == Under::Base) menu->Location().LocationPanelPosition(px, py);
        if (c.under == Under::Squad) menu->Squad().SquadPanelPosition(px, py);
        game().Click(x, y, c.button);
        EXPECT_EQ(menu->CurrentState(), 1);
        EXPECT_EQ(map->IsMenuOpen(), 1);
        const std::vector<int> played = sound.TakeEffects();
        EXPECT_NE(std::find(played.begin(), played.end(), SeOpen), played.end());
        std::int32_t ax = x, ay = y;
        if (c.under == Under::Base) {
            const bool overlaps = (px < x && x < px + 309) || (x < px && px < x + 140);
            if (py > 32 && overlaps && py < y + 192) ay = py - 192;
            float scale[3] = {};
            modelLayer.GetScale(scale, map->View().hoverHighlight);
            EXPECT_FLOAT_EQ(scale[0], 1.25f);
        }
        if (c.under == Under::Squad && 320 < px && px < x + 140) ax = px - 140;
        EXPECT_EQ(menu->MenuX(), ax);
        EXPECT_EQ(menu->MenuY(), ay);
        if (c.under == Under::Nothing) {
            EXPECT_EQ(map->IsLocationPanelShown(), 0);
            EXPECT_EQ(map->IsSquadPanelShown(), 0);
        }
        // A click while the menu is up is the menu's, not the map's.
        game().Click(x, y, 0);
        EXPECT_EQ(map->IsMenuOpen(), 1);
        menu->Close();
        game().Step();
        EXPECT_EQ(map->IsMenuOpen(), 0) << "the map sees the menu closed";
        game().Steps(2);
    }
}

TEST_F(MapShortcutKeysTest, TheMiddleButtonTurnsTheViewEvenWithASquadSelected) {
    Press(Key1);
    ASSERT_EQ(map->MoveMode(), 1);
    const std::int16_t before = map->ViewMode();
    game().Click(320, 240, 2);
    EXPECT_EQ(map->IsViewToggling(), 1);
    game().Steps(45);
    EXPECT_NE(map->ViewMode(), before);
    EXPECT_EQ(menu->CurrentState(), 0);
}

TEST_F(MapShortcutKeysTest, AnOrdersTargetShowsItsPlaceWhileHoveredAndACancelDropsTheOrder) {
    struct Case {
        const char* what;
        bool escape;
    };
    for (const Case c : {Case{"a right click", false}, Case{"Escape", true}}) {
        SCOPED_TRACE(c.what);
        Press(Key1);
        ASSERT_EQ(map->MoveMode(), 1);
        game().Steps(20);  // the pan and the zoom
        const std::int16_t home = map->Squad(0).node;
        // The pointer on a linked place the order may take, with no squad on it.
        std::int16_t links[5] = {};
        const std::int16_t count = map->NodeLinks(home, links);
        std::int16_t target = 0;
        int tx = 0, ty = 0;
        for (std::int16_t i = 0; i < count && target == 0; ++i) {
            std::int32_t p[2];
            map->NodePagePosition(links[i], p);
            if (gameState.NodeValue(links[i]) == 0 && map->EnemySquadAtNode(links[i]) < 0 &&
                map->PlayerSquadAtNode(links[i]) < 0 && PointAt(p[0], p[1], tx, ty))
                target = links[i];
        }
        ASSERT_NE(target, 0) << "no linked place in view";
        game().Step();
        EXPECT_EQ(map->IsLocationPanelShown(), 1) << "the target's place is shown";
        // Off the target (on the squad's own place) the panel goes, and comes back with the
        // pointer.
        std::int32_t p[2];
        map->NodePagePosition(home, p);
        int hx = 0, hy = 0;
        ASSERT_TRUE(PointAt(p[0], p[1], hx, hy));
        game().Step();
        EXPECT_EQ(map->IsLocationPanelShown(), 0) << "off the target";
        game().SetPointer(tx, ty);
        game().Steps(2);
        EXPECT_EQ(map->IsLocationPanelShown(), 1) << "back on the target";

        if (c.escape)
            Press(KeyEscape);
        else
            game().Click(tx, ty, 1);
        EXPECT_EQ(map->MoveMode(), 0);
        EXPECT_EQ(map->MovePending(), 0) << "no walk";
        EXPECT_EQ(map->Squad(0).node, home);
        EXPECT_EQ(map->PointerHold(), 0) << "the squad pointer let go";
        EXPECT_EQ(menu->CurrentState(), 0) << "the cancel opened no menu";
        EXPECT_EQ(map->IsMenuOpen(), 0);
        game().Step();
        EXPECT_EQ(map->HoveredLocation(), target) << "the hover takes over from the order";
        EXPECT_EQ(map->IsLocationPanelShown(), 1);
        game().SetPointer(320, 240);
        game().Steps(20);
    }
}

}  // namespace
