// The character status and squad formation screens as the scene table starts them, driven by
// keys and clicks on the game object: every scene number starts something, member stepping and
// the way back by the entry value, and the formation moves with their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "game/ScreenEntry.h"
#include "host/os/MessageBox.h"
#include "screens/CharacterStatusScreen.h"
#include "screens/SquadFormationScreen.h"
#include "support/GameHarness.h"
#include "ui/UiServices.h"

namespace {

// Walks all the task slots and returns the data of the first one in use that runs this procedure,
// or null when there is none. The procedure is the only thing matched, so T has to be the type
// that belongs to it.
template <class T>
T* FindScreen(TaskProc proc) {
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == proc)
            return taskScheduler.Data<T>(id);
    return nullptr;
}

class CharacterScreensTest : public ::testing::Test {
  protected:
    // Message boxes are recorded for the length of a test, and the global sound manager points at
    // the fixture's recorder. Characters 4, 14, 15 and 16 join the army here; the formation tests
    // later find 14, 15 and 16 in the reserve.
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.FreeAllSe();
        for (std::int16_t c : {4, 14, 15, 16}) gameState.JoinArmy(c);
        for (std::int16_t c : {4, 14, 15, 16}) gameState.LoadCharacter(c);
    }
    // Effects are freed while the recorder is still in place. The global pointer is cleared after
    // that, because the recorder goes away with the fixture. Taking the recorded boxes empties the
    // list for the next test.
    void TearDown() override {
        gameState.FreeAllSe();
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    // Requests a scene and steps through the fade until it runs.
    void Enter(std::int16_t scene) {
        // Gives up silently after 40 steps. The callers notice a scene that did not start when
        // FindScreen returns null.
        gameState.RequestScene(scene, 1);
        for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    }
    void Squad(std::int16_t n, std::int16_t a, std::int16_t b, std::int16_t c) {
        const std::int16_t m[3] = {a, b, c};
        // All three slots are emptied before any is filled. Changing 3, 7, 5 into another order
        // one slot at a time would for a while have a character in two places.
        for (std::int16_t k = 0; k < 3; ++k) gameState.AssignToSquad(n, k, 0);
        for (std::int16_t k = 0; k < 3; ++k) gameState.AssignToSquad(n, k, m[k]);
    }
    // The key is down for one step and up for the next, so a second tap of the same key counts as
    // a new press.
    void Tap(std::uint8_t key) {
        game.HoldKey(key, true);
        game.Step();
        game.HoldKey(key, false);
        game.Step();
    }

    GameHarness game;
    soundtest::RecordingSoundManager sound;
};

TEST_F(CharacterScreensTest, EveryScenePutsATaskUp) {
    // The battle (0) is set up from a battle request, which its own tests give.
    const std::vector<std::int16_t> open = {SceneBattle};
    gameState.SetFocusCharacter(3);
    gameState.SetReturnScene(SceneStrategyMap);
    // SceneNone is one past the last real scene number, so a scene added before it is covered by
    // this loop without further work.
    for (std::int16_t scene = 0; scene < SceneNone; ++scene) {
        SCOPED_TRACE(scene);
        if (std::find(open.begin(), open.end(), scene) != open.end()) continue;
        ASSERT_NE(gameState.SceneStartOf(scene), nullptr);
        gameState.RequestScene(scene, 1);
        // Also when the scene is the one a test before left running: its new start counts.
        for (int i = 0;
             i < 40 && (gameState.CurrentScene() != scene || gameState.PendingScene() >= 0); ++i)
            game.Step();
        // Stops the test at the first scene that does not start, since the task count below would
        // otherwise be that of the scene before.
        ASSERT_EQ(gameState.CurrentScene(), scene);
        int tasks = 0;
        // InUse adds 1 for each occupied slot. The test asks only that something runs, not which
        // task it is.
        for (int id = 0; id < TaskScheduler::Capacity; ++id) tasks += taskScheduler.InUse(id);
        EXPECT_GT(tasks, 0);
    }
}

// Opens the status screen on a character and steps past its opening.
CharacterStatusScreen* OpenStatus(CharacterScreensTest*, GameHarness& game, std::int16_t c,
                                  std::int16_t entry, std::int16_t back) {
    // Sets what the screen reads at its start, requests it and waits out the change of scene and
    // then the opening. Returns null when no status screen was found. The opening may still be
    // running after 200 steps, so callers check the state themselves.
    gameState.SetFocusCharacter(c);
    gameState.SetScreenEntry(entry);
    gameState.SetReturnScene(back);
    gameState.RequestScene(SceneCharacterStatus, 1);
    for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    auto* s = FindScreen<CharacterStatusScreen>(CharacterStatusTaskProc);
    for (int i = 0; s && s->State() == StatusOpening && i < 200; ++i) game.Step();
    return s;
}

TEST_F(CharacterScreensTest, StatusStepsThroughTheSquadsMembers) {
    // Stepping goes round the squad's slots and passes over empty ones. From 5 in {3, 7, 5} the
    // right key wraps to 3; in {3, 0, 5} both keys lead from 3 to 5; and in {3, 0, 0} there is
    // nobody else, so nothing happens.
    struct Case {
        std::int16_t members[3];
        std::int16_t shown;
        std::uint8_t key;
        std::int16_t expected;  // -1: no switch
    } cases[] = {
        {{3, 7, 5}, 3, KeyRight, 7}, {{3, 7, 5}, 3, KeyLeft, 5}, {{3, 7, 5}, 5, KeyRight, 3},
        {{3, 0, 5}, 3, KeyRight, 5}, {{3, 0, 5}, 3, KeyLeft, 5}, {{3, 0, 0}, 3, KeyRight, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown * 100 + c.key);
        Squad(0, c.members[0], c.members[1], c.members[2]);
        gameState.SetSquadNode(0, 9);
        CharacterStatusScreen* s = OpenStatus(this, game, c.shown, 1, SceneStrategyMap);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->State(), StatusInput)
            << gameState.CurrentScene() << " " << gameState.PendingScene() << " opening phase "
            << s->OpeningPhase();
        Tap(c.key);
        if (c.expected < 0) {
            EXPECT_FALSE(s->Leaving());
            EXPECT_EQ(gameState.PendingScene(), -1);
        } else {
            EXPECT_EQ(gameState.FocusCharacter(), c.expected);
            // A switch is a new request for the same scene with another focus character, not a
            // change inside the open screen.
            EXPECT_EQ(gameState.PendingScene(), SceneCharacterStatus);
        }
        // Lets a requested switch finish, so that the next case does not start in the middle of a
        // change.
        for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    }
    // The next member's screen is a new one on that member.
    Squad(0, 3, 7, 5);
    CharacterStatusScreen* s = OpenStatus(this, game, 3, 1, SceneStrategyMap);
    Tap(KeyRight);
    for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    // Has to be looked up again: the switch ended the old screen, and the former pointer no longer
    // stands for a live one.
    s = FindScreen<CharacterStatusScreen>(CharacterStatusTaskProc);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Character(), 7);
}

TEST_F(CharacterScreensTest, StatusReturnsByItsEntry) {
    Squad(0, 3, 7, 5);
    // From the map, its squad panel or a formation: the return button leaves to the return
    // scene.
    for (std::int16_t entry : {0, 1, 2}) {
        SCOPED_TRACE(entry);
        CharacterStatusScreen* s = OpenStatus(this, game, 7, entry, SceneStrategyMap);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->State(), StatusInput);
        game.Click(570, 460);
        // Checked right after the click, while the request is still pending. The loop below then
        // lets the change finish before the next entry is tried.
        EXPECT_EQ(gameState.PendingScene(), SceneStrategyMap);
        for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    }
    // From a story scene: no member stepping, and a right click goes back to the story.
    CharacterStatusScreen* s = OpenStatus(this, game, 3, EntryFromStory, SceneAdv);
    ASSERT_NE(s, nullptr);
    // The squad has three members, so from the map this key would switch to 7. The story entry is
    // what prevents it here.
    Tap(KeyRight);
    EXPECT_FALSE(s->Leaving());
    EXPECT_EQ(gameState.PendingScene(), -1);
    // The last argument picks the right mouse button; the position is the middle of the screen,
    // away from the return button.
    game.Click(320, 240, 1);
    EXPECT_EQ(gameState.PendingScene(), SceneAdv);
}

TEST_F(CharacterScreensTest, StatusGaugeSteps) {
    struct {
        // The picture changes at fixed steps: character 3 goes from 22499 to 22500 between bonds
        // 24 and 25. Values outside the range still give a picture, as 150 gives character 4 the
        // same one as 100, and -1 gives character 7 one too. Characters 2 and 11 have no gauge, so
        // the result is -1.
        std::int16_t c, bond, picture;
    } cases[] = {{3, 24, 22499}, {3, 25, 22500},  {4, 100, 22503}, {4, 150, 22503}, {7, -1, 22504},
                 {5, 0, 22511},  {10, 99, 22520}, {2, 50, -1},     {11, 50, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CharacterStatusScreen::GaugePicture(c.c, c.bond), c.picture) << c.c;
}

// The rest place of a card, for clicks.
struct Place {
    int x, y;
};
// Gives a point inside a card, 40 right and 20 down from its corner. The squads lie in two columns
// of two, with cards 60 apart: squad 1, slot 1 is at 2 + 40, 230 + 60 + 20, which is 42, 310. Only
// squads 0 to 3 have a place here.
Place SlotPlace(int squad, int slot) {
    const int px[4] = {2, 2, 248, 248}, py[4] = {45, 230, 45, 230};
    return {px[squad] + 40, py[squad] + 60 * slot + 20};
}
// Rows are 60 apart in the reserve column: row 2 is at 520, 95 + 120 + 20 = 235.
Place RowPlace(int row) {
    return {520, 95 + 60 * row + 20};
}

TEST_F(CharacterScreensTest, FormationMoves) {
    // One move made with two clicks, the first taking the card and the second putting it down,
    // with the members expected in both squads afterwards.
    struct Move {
        const char* name;
        Place from, to;
        std::int16_t squad0[3], squad1[3];
        std::int16_t refusal;  // 1 when the sound of a refused move is expected
    };
    // Each move starts from squad 0 with 3, 7, 14 and squad 1 with 4 alone, and reserve rows 14,
    // 15 and 16. Within the squads cards trade places, even with an empty slot, so a leader who
    // moves out leaves a 0 behind. Row 1 put on slot 2 replaces 14 by 15. Row 0 is 14, who is in
    // squad 0 already, so nothing changes and no refusal sounds.
    const Move moves[] = {
        {"swap in a squad", SlotPlace(0, 0), SlotPlace(0, 1), {7, 3, 14}, {4, 0, 0}, 0},
        {"leader to another squad", SlotPlace(0, 0), SlotPlace(1, 1), {0, 7, 14}, {4, 3, 0}, 0},
        {"leaders swap", SlotPlace(0, 0), SlotPlace(1, 0), {4, 7, 14}, {3, 0, 0}, 0},
        {"squad to reserve", SlotPlace(0, 2), RowPlace(2), {3, 7, 0}, {4, 0, 0}, 0},
        {"main character to reserve", SlotPlace(0, 0), RowPlace(2), {3, 7, 14}, {4, 0, 0}, 1},
        {"reserve into a full squad", RowPlace(1), SlotPlace(0, 2), {3, 7, 15}, {4, 0, 0}, 0},
        {"reserve over a main character", RowPlace(1), SlotPlace(0, 0), {3, 7, 14}, {4, 0, 0}, 1},
        {"reserve to reserve", RowPlace(1), RowPlace(2), {3, 7, 14}, {4, 0, 0}, 1},
        {"reserve row picked again", RowPlace(1), RowPlace(1), {3, 7, 14}, {4, 0, 0}, 0},
        {"a reserve character already in a squad",
         RowPlace(0),
         SlotPlace(1, 1),
         {3, 7, 14},
         {4, 0, 0},
         0},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        Squad(0, 3, 7, 14);
        Squad(1, 4, 0, 0);
        gameState.SetSquadNode(0, 9);
        gameState.SetSquadNode(1, 9);
        // A squad that has acted refuses changes, so a flag left by an earlier test would turn
        // these moves into refusals.
        gameState.SetSquadActed(0, 0);
        gameState.SetSquadActed(1, 0);
        gameState.SetReturnScene(SceneStrategyMap);
        Enter(SceneSquadFormation);
        auto* s = FindScreen<SquadFormationScreen>(SquadFormationTaskProc);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 200 && s->MainState() == FormationEntrance; ++i) game.Step();
        ASSERT_EQ(s->MainState(), FormationInput);
        ASSERT_EQ(s->ReserveCount(), 3);  // 14, 15, 16
        // Throws away the sounds made while the screen opened, so that the count below covers just
        // the two clicks.
        sound.Take();
        game.Click(m.from.x, m.from.y);
        game.Click(m.to.x, m.to.y);
        for (std::int16_t k = 0; k < 3; ++k) {
            EXPECT_EQ(gameState.SquadMember(0, k), m.squad0[k]) << k;
            EXPECT_EQ(gameState.SquadMember(1, k), m.squad1[k]) << k;
        }
        const std::vector<int> se = sound.TakeEffects();
        // Compared as a count, so a refusal that sounded twice would fail as well as one that
        // stayed silent.
        EXPECT_EQ(std::count(se.begin(), se.end(), SeUnavailable), m.refusal) << m.name;
        if (m.from.x == m.to.x && m.from.y == m.to.y) {
            // The held card clicked again opens its character's skill set-up screen.
            EXPECT_EQ(gameState.PendingScene(), SceneSkillSetup);
            // Row 1 holds 15, the second of the three reserve characters.
            EXPECT_EQ(gameState.FocusCharacter(), 15);
            for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
            continue;
        }
        // Holds after refused moves too: the card goes back and is not kept in hand. The right
        // click below needs this, since it leaves the screen only when nothing is held.
        EXPECT_FALSE(s->HoldsCard());
        // A right click with nothing held leaves to the return scene.
        game.Click(320, 240, 1);
        EXPECT_EQ(gameState.PendingScene(), SceneStrategyMap);
        for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    }
}

TEST_F(CharacterScreensTest, FormationRefusesAnActedSquadAndOpensAnEmptyOne) {
    Squad(0, 3, 7, 14);
    Squad(1, 4, 0, 0);
    Squad(2, 0, 0, 0);
    gameState.SetSquadNode(0, 9);
    gameState.SetSquadNode(1, 9);
    // Set before the screen is entered. Only squad 1 has acted, so taking a card from squad 0 is
    // allowed and putting it down in squad 1 is not.
    gameState.SetSquadActed(1, 1);
    gameState.SetReturnScene(SceneStrategyMap);
    Enter(SceneSquadFormation);
    auto* s = FindScreen<SquadFormationScreen>(SquadFormationTaskProc);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 200 && s->MainState() == FormationEntrance; ++i) game.Step();
    game.Click(SlotPlace(0, 1).x, SlotPlace(0, 1).y);
    game.Click(SlotPlace(1, 1).x, SlotPlace(1, 1).y);
    // Both ends are checked: the target slot stays empty and character 7 is still in its old one,
    // so a refused move loses nobody.
    EXPECT_EQ(gameState.SquadMember(1, 1), 0);
    EXPECT_EQ(gameState.SquadMember(0, 1), 7);
    // Squad 2 does not exist: the member takes it to its former squad's node.
    game.Click(SlotPlace(0, 1).x, SlotPlace(0, 1).y);
    game.Click(SlotPlace(2, 0).x, SlotPlace(2, 0).y);
    EXPECT_EQ(gameState.SquadMember(2, 0), 7);
    // Squad 2 was given no node above, unlike squads 0 and 1, so the 9 comes from squad 0, which 7
    // has just left.
    EXPECT_EQ(gameState.SquadNode(2), 9);
    // The game object is shared and this fixture's SetUp does not reset the flag, so it is cleared
    // here for the tests that follow.
    gameState.SetSquadActed(1, 0);
}

}  // namespace
