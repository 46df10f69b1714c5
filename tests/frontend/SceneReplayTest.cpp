// The scene replay on the game object: locked and open entries, the two-variant menu, and
// how leaving treats the replay mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "frontend/SceneReplayScreen.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"
#include "ui/PanelManager.h"

namespace {

// Gives the display node's own state, which the tests read for visibility, tint and alpha. The id
// must belong to a live node, as the lookup is not checked.
const DisplayNode& Node(std::int16_t id) {
    return *modelLayer.NodeFromId(id);
}

// Runs the real replay screen on the harness with a recording sound manager. Which scripts count
// as read, and the replay mode, live in the global game state, so they are cleared around each
// test. The recorder is declared before the harness and therefore outlives it.
class SceneReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.FreeAllSe();
        gameState.ScriptsRead().ClearAll();
        // Comes last so that whatever the calls above recorded is dropped as well.
        sound.Take();
    }
    void TearDown() override {
        gameState.FreeAllSe();
        gameState.ScriptsRead().ClearAll();
        gameState.SetReplayMode(0);
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    // The scene started as its scene start does, with these scripts read, past its fade-in.
    SceneReplayScreen& Start(std::vector<std::int16_t> read) {
        // Scripts are marked before the scene starts, because opening it decides which entries get
        // a thumbnail and which the locked picture.
        for (std::int16_t s : read) gameState.SetScriptRead(s);
        StartSceneReplayScene();
        auto* screen = taskScheduler.Data<SceneReplayScreen>(0);
        // Empty space, so no entry lights up or sounds while the scene fades in.
        game.SetPointer(600, 20);
        game.Steps(64);
        EXPECT_EQ(screen->CurrentState(), SceneReplayScreen::StateBrowsing);
        sound.TakeEffects();
        return *screen;
    }
    // A point inside entry n of a grid with seven entries to a row, 77 pixels apart across and 58
    // down. Entry 12 is column 5 of row 1: x = 57 + 385 + 30 = 472, y = 110 + 58 + 30 = 198.
    static std::pair<int, int> EntryPoint(int n) {
        return {57 + 77 * (n % 7) + 30, 110 + 58 * (n / 7) + 30};
    }
    // Screen centre of a row of the variant menu.
    static std::pair<int, int> RowPoint(const ListMenu& menu, int row) {
        // The menu opens wherever the pointer is, so a row's place has to be asked for at run
        // time. Call this only once the menu is fully open, when its rows are at rest.
        float x = 0, y = 0;
        panelManager.GetImageScreenPosition(menu.ListPanel(), menu.RowImage(row), x, y);
        return {static_cast<int>(x) + 50, static_cast<int>(y) + 13};
    }

    soundtest::RecordingSoundManager sound;
    GameHarness game;
};

TEST_F(SceneReplayTest, OpeningSetsTheReplayModeAndFadesInOverSixtyFourFrames) {
    // Set beforehand so the check below shows that opening the scene clears it.
    gameState.SetFlag(50);
    // Script 7 opens entry 0, and 920 is the second script of entry 1, so one read script of two
    // is enough to show a thumbnail. Entry 2 stays locked.
    for (std::int16_t s : {7, 920}) gameState.SetScriptRead(s);
    StartSceneReplayScene();
    auto* screen = taskScheduler.Data<SceneReplayScreen>(0);
    EXPECT_EQ(gameState.ReplayMode(), 1);
    EXPECT_EQ(gameState.TestFlag(50), 0);
    EXPECT_EQ(Node(screen->Pieces().titleLabel.id).visible, 0);
    EXPECT_EQ(Node(screen->Pieces().entries[0].id).red, 180) << "dimmed until pointed at";
    // Read entries show their thumbnails; the rest share the locked picture.
    EXPECT_EQ(screen->Pieces().entries[0].picture, SceneReplayScreen::Thumbnails[0]);
    EXPECT_EQ(screen->Pieces().entries[1].picture, SceneReplayScreen::Thumbnails[1]);
    EXPECT_EQ(screen->Pieces().entries[2].vramTexture, screen->LockedTexture());
    game.SetPointer(600, 20);
    // Alpha grows by 4 a frame, so 63 frames give 252. The 64th would give 256, which is held at
    // 255, and ends the fade. Entry 5 is locked here, so locked entries fade in like the others.
    game.Steps(63);
    EXPECT_EQ(screen->CurrentState(), SceneReplayScreen::StateOpening);
    EXPECT_EQ(screen->Pieces().entries[5].alpha, 252);
    game.Step();
    EXPECT_EQ(screen->CurrentState(), SceneReplayScreen::StateBrowsing);
    EXPECT_EQ(Node(screen->Pieces().movieEntry.id).alpha, 255);
}

TEST_F(SceneReplayTest, ReadScriptsDecideWhatAnEntryDoes) {
    // An entry has one or two scripts, and variants counts how many of them are read. None leaves
    // it locked, one starts that script directly, and two open the menu, so no script is started
    // yet and script is -1.
    struct Case {
        const char* name;
        std::vector<std::int16_t> read;
        std::int16_t entry, variants;
        std::int16_t script;  // the script started, -1 none
        bool menu;
    } cases[] = {
        {"locked", {}, 0, 0, -1, false},
        {"locked though its neighbour is read", {8}, 0, 0, -1, false},
        {"one variant", {7}, 0, 1, 7, false},
        {"second script only", {920}, 1, 1, 920, false},
        {"first script only", {8}, 1, 1, 8, false},
        {"both scripts", {8, 920}, 1, 2, -1, true},
        {"out-of-order entry", {16}, 12, 1, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one harness, so the previous screen and its read scripts are removed
        // before the next start.
        taskScheduler.RemoveAll();
        gameState.ScriptsRead().ClearAll();
        gameState.EnterScene(19);
        SceneReplayScreen& screen = Start(c.read);
        EXPECT_EQ(SceneReplayScreen::ReadVariants(c.entry), c.variants);
        const auto [x, y] = EntryPoint(c.entry);
        game.SetPointer(x, y);
        game.Step();
        const bool locked = c.variants == 0;
        EXPECT_EQ(Node(screen.Pieces().titleLabel.id).visible, locked ? 0 : 1);
        EXPECT_EQ(Node(screen.Pieces().entries[c.entry].id).red, locked ? 180 : 255);
        if (!locked) {
            // The labels are stacked 28 pixels apart in one texture, so entry 12 takes its label
            // from 336.
            EXPECT_EQ(screen.Pieces().titleLabel.textureY, 28.0f * c.entry)
                << "the entry's own label";
        }
        game.Click(x, y);
        // 255 comes from the pointer reaching an open entry and 238 from the click. Opening the
        // menu sounds the same as starting a script, and a locked entry is silent for both.
        EXPECT_EQ(sound.TakeEffects(), (locked ? std::vector<int>{} : std::vector<int>{255, 238}));
        EXPECT_EQ(gameState.PendingScene(), c.script >= 0 ? SceneAdv : -1);
        EXPECT_EQ(screen.Leaving(), c.script >= 0 ? 1u : 0u);
        if (c.script >= 0) {
            EXPECT_EQ(gameState.AdvScript(), c.script);
            EXPECT_EQ(gameState.ReplayMode(), 1) << "the story comes back here";
        }
        // Starting a script leaves the state at StateBrowsing; what marks the exit is Leaving,
        // checked above.
        EXPECT_EQ(screen.CurrentState(),
                  c.menu ? SceneReplayScreen::StateMenuOpening : SceneReplayScreen::StateBrowsing);
    }
    // Indexes outside the entries count as having nothing read, the same answer as for a locked
    // entry.
    EXPECT_EQ(SceneReplayScreen::ReadVariants(-1), 0);
    EXPECT_EQ(SceneReplayScreen::ReadVariants(32), 0);
}

TEST_F(SceneReplayTest, TheVariantMenuOpensAtThePointerClosesOnRightClickAndPicks) {
    struct Case {
        // Row 0 is the entry's first script and row 1 its second, whichever order they were read
        // in.
        std::int16_t row, script;
    } cases[] = {{0, 8}, {1, 920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        taskScheduler.RemoveAll();
        gameState.EnterScene(19);
        SceneReplayScreen& screen = Start({8, 920});
        const auto [x, y] = EntryPoint(1);
        game.Click(x, y);
        ASSERT_EQ(screen.CurrentState(), SceneReplayScreen::StateMenuOpening);
        std::int32_t px = 0, py = 0;
        panelManager.GetPanelPosition(screen.VariantMenu().ListPanel(), px, py);
        EXPECT_EQ(std::make_pair(px, py), std::make_pair(x, y)) << "centred on the pointer";
        // The menu grows over ten frames, so nine leave it still opening.
        game.Steps(9);
        EXPECT_EQ(screen.CurrentState(), SceneReplayScreen::StateMenuOpening);
        game.Step();
        EXPECT_EQ(screen.CurrentState(), SceneReplayScreen::StateMenu);
        EXPECT_FLOAT_EQ(screen.VariantMenu().ListScale(), 1.0f);

        // A right click closes it over ten frames; the entry can open it again.
        game.Click(x, y, 1);
        EXPECT_EQ(screen.CurrentState(), SceneReplayScreen::StateMenuClosing);
        game.Steps(10);
        EXPECT_EQ(screen.CurrentState(), SceneReplayScreen::StateBrowsing);
        EXPECT_FLOAT_EQ(screen.VariantMenu().ListScale(), 0.0f);
        EXPECT_EQ(gameState.PendingScene(), -1);
        EXPECT_EQ(gameState.ReplayMode(), 1) << "closing the menu does not leave";
        // Opening it a second time shows that closing left the screen fully usable. The row is
        // then picked in this second menu.
        game.Click(x, y);
        game.Steps(10);
        ASSERT_EQ(screen.CurrentState(), SceneReplayScreen::StateMenu);
        // Drops the sounds of opening and closing, leaving only the pick, which plays 239 instead
        // of the 238 of an entry click.
        sound.TakeEffects();

        const auto [rx, ry] = RowPoint(screen.VariantMenu(), c.row);
        game.Click(rx, ry);
        EXPECT_EQ(sound.TakeEffects(), std::vector<int>{239});
        EXPECT_EQ(screen.CurrentState(), SceneReplayScreen::StateChosen);
        EXPECT_EQ(screen.ChosenVariant(), c.row);
        // The chosen row blinks for 64 frames before the scene is requested, so after 63 nothing
        // may be pending.
        game.Steps(63);
        EXPECT_EQ(gameState.PendingScene(), -1);
        game.Step();
        EXPECT_EQ(gameState.PendingScene(), SceneAdv);
        EXPECT_EQ(gameState.AdvScript(), c.script);
        EXPECT_EQ(screen.VariantMenu().BlinkTaskId(), -1) << "the blink has stopped";
    }
}

TEST_F(SceneReplayTest, LeavingClearsTheReplayModeButTheMovieKeepsIt) {
    // Button 0 is the left one and 1 the right. The first two cases go to the title and must clear
    // the replay mode; the movie must leave it at 1.
    struct Case {
        const char* name;
        int x, y, button;
        std::int16_t scene, replayMode;
    } cases[] = {
        {"right click", 300, 20, 1, SceneTitle, 0},
        {"back button", 80, 440, 0, SceneTitle, 0},
        {"movie entry", 390, 370, 0, SceneOpeningMovie, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taskScheduler.RemoveAll();
        gameState.EnterScene(19);
        SceneReplayScreen& screen = Start({7});
        game.SetPointer(c.x, c.y);
        game.Step();
        // Picks out the back button case alone: the right click fails the first test and the movie
        // entry the second.
        if (c.button == 0 && c.scene == SceneTitle) {
            EXPECT_EQ(Node(screen.Pieces().backHighlight.id).visible, 1);
        }
        game.Click(c.x, c.y, c.button);
        EXPECT_EQ(gameState.PendingScene(), c.scene);
        EXPECT_EQ(gameState.ReplayMode(), c.replayMode);
        EXPECT_EQ(screen.Leaving(), 1u);
        // No more input once leaving.
        const auto [x, y] = EntryPoint(0);
        game.Click(x, y);
        EXPECT_EQ(gameState.PendingScene(), c.scene);
        EXPECT_NE(gameState.AdvScript(), 7);
    }
}

TEST_F(SceneReplayTest, ThePointerSoundsOnceForEachNewOpenEntry) {
    // Opens entries 0 and 2 and leaves entry 1 between them locked.
    Start({7, 9});
    // The second visit to entry 0 stays silent, so three moves give two sounds.
    for (int n : {0, 0, 2}) {
        const auto [x, y] = EntryPoint(n);
        game.SetPointer(x, y);
        game.Step();
    }
    EXPECT_EQ(sound.TakeEffects(), (std::vector<int>{255, 255}));
    // A locked entry keeps the last one; empty space forgets it.
    auto [lx, ly] = EntryPoint(1);
    game.SetPointer(lx, ly);
    game.Step();
    auto [ox, oy] = EntryPoint(2);
    game.SetPointer(ox, oy);
    game.Step();
    EXPECT_TRUE(sound.TakeEffects().empty());
    // Leaving the grid clears the remembered entry, so the same entry 2 sounds again.
    game.SetPointer(600, 20);
    game.Step();
    game.SetPointer(ox, oy);
    game.Step();
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{255});
}

}  // namespace
