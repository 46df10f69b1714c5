// The skill set-up screen as the scene table starts it, driven by clicks and keys on the game
// object: where a learned skill goes (free slot, full group, one-of-a-family, given up), the
// selection of a slot that the battle reads, and where the screen leaves to by its entry.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "game/ScreenEntry.h"
#include "host/os/MessageBox.h"
#include "screens/SkillSetupScreen.h"
#include "support/GameHarness.h"

namespace {

constexpr std::int16_t Hero = 4;     // an even cast member: every class position allowed
constexpr std::int16_t OddHero = 3;  // an odd pair member: positions 16..18 are not allowed
constexpr std::int16_t SkillClass = 7;
constexpr std::int16_t Level = 10;
// The class skill table: position p holds skill 100 + p, learned at level 50 except the ones a
// case puts at the character's level.
std::int16_t SkillAt(int p) {
    return static_cast<std::int16_t>(100 + p);
}

SkillSetupScreen* Screen() {
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (auto* s = taskScheduler.Data<SkillSetupScreen>(id)) return s;
    return nullptr;
}

class SkillSetupScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        soundManager = &sound;
        gameState.FreeAllSe();
        RecordTables& t = gameState.Tables();
        for (int p = 0; p < 90; ++p) {
            t.SetSkillList(SkillClass, p, SkillAt(p), 50);
            SkillRecord r;
            r.useLimit = 5;                           // use limit
            r.targetKind = 1 + p % 16;                // target kind
            r.highestCondition = 100;                 // highest condition
            r.family = static_cast<std::int16_t>(p);  // family: its own
            t.SetSkill(SkillAt(p), r);
        }
        for (std::int16_t c : {OddHero, Hero, std::int16_t{5}, std::int16_t{6}}) {
            gameState.JoinArmy(c);
            gameState.LoadCharacter(c);
            t.DefinitionSlot(c).skillClass = SkillClass;
            ::CharacterRecord* r = gameState.CharacterRecord(c);
            r->level = Level;
            r->condition = 50;
            for (int i = 0; i < 9; ++i) r->slots[i] = -1;
            for (std::int16_t& s : r->selectedSlot) s = 0;
        }
        gameState.ClearCharacterQueue();
    }
    void TearDown() override {
        gameState.FreeAllSe();
        soundManager = nullptr;
        host::TakeRecordedBoxes();
    }
    ::CharacterRecord& Rec(std::int16_t c = Hero) { return *gameState.CharacterRecord(c); }
    // Group 0's three slots by position in the group (-1 empty).
    void Slots(std::int16_t c, std::int16_t a, std::int16_t b, std::int16_t d) {
        const std::int16_t s[3] = {a, b, d};
        for (int k = 0; k < 3; ++k) {
            Rec(c).slots[k] = s[k];
            Rec(c).uses[k] = 2;
        }
    }
    // Position p is learned at the character's level.
    void Learned(int p) { gameState.Tables().SetSkillList(SkillClass, p, SkillAt(p), Level); }
    SkillSetupScreen* Open(std::int16_t entry, std::int16_t c = Hero,
                           std::int16_t back = SceneStrategyMap) {
        gameState.SetScreenEntry(entry);
        gameState.SetReturnScene(back);
        if (entry == EntryCharacterQueue)
            gameState.PushCharacterQueue(c);
        else
            gameState.SetFocusCharacter(c);
        gameState.RequestScene(SceneSkillSetup, 1);
        Settle();
        return Screen();
    }
    void Settle() {
        for (int i = 0; i < 40 && gameState.PendingScene() >= 0; ++i) game.Step();
    }
    bool StepUntil(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            game.Step();
        }
        return done();
    }
    // Clicks until the screen reaches a main state (and learning step).
    bool ClickUntil(SkillSetupScreen* s, std::int16_t state, std::int16_t step, int x = 5,
                    int y = 470, int button = 0) {
        for (int i = 0; i < 60; ++i) {
            if (s->MainState() == state && (step < 0 || s->LearnStep() == step)) return true;
            game.Click(x, y, button);
        }
        return false;
    }
    // The centre of slot k of group g where the player clicks it.
    static int CardX() { return 327 + 146; }
    static int CardY(int g, int k) { return 25 + 50 * k + 150 * g + 24; }

    GameHarness game;
    soundtest::RecordingSoundManager sound;
};

// A learned skill goes into its group's first free slot, or the player picks a slot to replace
// (the one of its family when the skill allows one a group), or gives it up.
TEST_F(SkillSetupScreenTest, PlacesTheLearnedSkillByTheGroupsSlots) {
    enum Action { Automatic, Replace, GiveUp };
    struct Case {
        const char* name;
        std::int16_t character;
        std::int16_t slots[3];
        int learned;       // class position
        bool oneOfFamily;  // family rule 2, same family as the skill in slot 2
        Action action;
        std::int16_t pick;  // the slot clicked for a replacement
        std::int16_t expected[3];
    };
    const std::vector<Case> cases = {
        {"one free slot", Hero, {3, -1, 4}, 7, false, Automatic, -1, {3, 7, 4}},
        {"two free slots: the first", Hero, {-1, -1, 4}, 7, false, Automatic, -1, {7, -1, 4}},
        {"the same skill again", Hero, {7, -1, -1}, 7, false, Automatic, -1, {7, 7, -1}},
        {"full slots: the chosen one", Hero, {3, 4, 5}, 7, false, Replace, 1, {3, 7, 5}},
        {"one of a family: only its slot", Hero, {3, -1, 5}, 7, true, Replace, 2, {3, -1, 7}},
        {"a position the character may not use",
         OddHero,
         {3, -1, 4},
         17,
         false,
         Automatic,
         -1,
         {3, 17, 4}},
        {"given up", Hero, {3, 4, 5}, 7, false, GiveUp, -1, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Slots(c.character, c.slots[0], c.slots[1], c.slots[2]);
        Learned(c.learned);
        if (c.oneOfFamily) {
            SkillRecord r;
            r.useLimit = 5;
            r.family = 5;      // the family of position 5
            r.familyRule = 2;  // one of the family a group
            gameState.Tables().SetSkill(SkillAt(c.learned), r);
        }
        SkillSetupScreen* s = Open(EntryCharacterQueue, c.character);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->LearnedSkill(), SkillAt(c.learned));
        // Banner, then the window on the learned skill: a click closes it (no buttons yet).
        ASSERT_TRUE(ClickUntil(s, SkillScreenDetail, -1));
        EXPECT_FALSE(s->ButtonsOffered());
        ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
        game.Click(5, 470);
        ASSERT_TRUE(StepUntil([&] { return s->MainState() != SkillScreenDetail; }));
        if (c.action == Automatic) {
            ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
        } else {
            ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnChoose; }));
            if (c.action == GiveUp) {
                game.Click(5, 470, MouseRight);
                ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnGiveUp; }));
                game.Click(200 + 66 + 20, 200 + 64 + 10);  // yes
                EXPECT_EQ(gameState.PendingScene(), SceneStrategyMap);
            } else {
                if (c.oneOfFamily) {
                    // Slot 0 holds a skill but is not of the family: it does not react.
                    game.Click(CardX(), CardY(0, 0));
                    game.Steps(2);
                    EXPECT_EQ(s->LearnStep(), LearnChoose);
                }
                game.Click(CardX(), CardY(0, c.pick));
                ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
                game.Click(5, 470);  // closes the window on the old skill
                ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnReplace; }));
                game.Click(200 + 66 + 20, 300 + 64 + 10);  // yes
                ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
            }
        }
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(Rec(c.character).slots[k], c.expected[k]);
        }
        if (c.action != GiveUp) {
            EXPECT_TRUE(s->Placed());
            EXPECT_TRUE(s->ButtonsOffered()) << "the select buttons come once the skill is placed";
        }
        if (c.character == OddHero) {
            // The skill stands, its label dimmed for a character who may not use it.
            const DisplayNode* label =
                modelLayer.NodeFromId(s->Card(0, 1).elements[SkillCard::Label].Id());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->red, 128);
        }
        Settle();
        TearDown();
    }
}

// Selecting a slot in the detail window writes the group's selected slot, which is the skill the
// battle takes.
TEST_F(SkillSetupScreenTest, SelectingASlotChangesTheSkillTheBattleTakes) {
    Slots(Hero, 3, 4, -1);
    SkillSetupScreen* s = Open(EntrySquadPanel);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    // An empty slot never opens the window.
    game.Click(CardX(), CardY(0, 2));
    game.Steps(2);
    EXPECT_EQ(s->MainState(), SkillScreenGrid);
    game.Click(CardX(), CardY(0, 1));
    ASSERT_EQ(s->MainState(), SkillScreenDetail);
    ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
    game.Click(315 + 47 + 20, 4 + 404 + 10);  // select
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    EXPECT_EQ(Rec().selectedSlot[0], 1);
    EXPECT_EQ(gameState.CharacterSelectedSkill(Hero, 0), SkillAt(4));
    // The selected card stands 25 pixels further left, its marker with it.
    EXPECT_FLOAT_EQ(s->Card(0, 1).left, 302);
    EXPECT_FLOAT_EQ(s->Card(0, 0).left, 327);
    // Closing the window with the close button selects nothing.
    game.Click(CardX(), CardY(0, 0));
    ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
    game.Click(315 + 105 + 20, 4 + 404 + 10);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    EXPECT_EQ(Rec().selectedSlot[0], 1);
}

// A skill with two explanation pages turns between them with the arrows; there is no third.
TEST_F(SkillSetupScreenTest, TheDetailWindowTurnsItsTwoPages) {
    SkillRecord r;
    r.pageIndex = 11;  // two pages
    r.useLimit = 5;
    r.highestCondition = 100;
    gameState.Tables().SetSkill(SkillAt(3), r);
    Slots(Hero, 3, 4, -1);
    SkillSetupScreen* s = Open(EntrySquadPanel);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    game.Click(CardX(), CardY(0, 0));
    ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
    ASSERT_EQ(s->DetailWindow().PageCount(), 2);
    const int previousX = 315 + 194 + 10, nextX = 315 + 248 + 10, arrowY = 4 + 394 + 10;
    struct Turn {
        int x;
        std::int16_t page;
        bool turns;
    };
    for (const Turn& t : {Turn{previousX, 0, false}, Turn{nextX, 1, true}, Turn{nextX, 1, false},
                          Turn{previousX, 0, true}}) {
        game.Click(t.x, arrowY);
        EXPECT_EQ(s->DetailWindow().Step(), t.turns ? DetailPage : DetailInput);
        ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }, 40));
        EXPECT_EQ(s->DetailWindow().Page(), t.page);
    }
    // A skill with one page offers no arrows: the same click selects nothing and turns nothing.
    game.Click(5, 470, MouseRight);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    game.Click(CardX(), CardY(0, 1));
    ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
    EXPECT_EQ(s->DetailWindow().PageCount(), 1);
    game.Click(nextX, arrowY);
    EXPECT_EQ(s->DetailWindow().Step(), DetailInput);
    EXPECT_EQ(s->DetailWindow().Page(), 0);
}

// A skill record whose icon, pages, kind, target kind and bonus lie outside the screen's tables
// shows empty cells: nothing is read outside a table.
TEST_F(SkillSetupScreenTest, ValuesOutsideTheTablesShowEmptyCells) {
    SkillRecord r;
    r.icon = 600;       // icon
    r.pageIndex = 300;  // page-table index
    r.bonusIndex = 9;   // bonus index
    r.kind = 40;        // kind
    r.useLimit = 5;
    r.targetKind = -3;  // target kind
    r.plain = 2;        // plain: the bonus icon is the record's
    r.highestCondition = 100;
    gameState.Tables().SetSkill(SkillAt(3), r);
    Slots(Hero, 3, -1, -1);
    SkillSetupScreen* s = Open(EntrySquadPanel);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    auto shown = [](const PictureElement& e) {
        const DisplayNode* n = modelLayer.NodeFromId(e.Id());
        return n != nullptr && n->visible != 0;
    };
    const SkillCard& card = s->Card(0, 0);
    ASSERT_TRUE(card.HoldsSkill());
    EXPECT_TRUE(shown(card.elements[SkillCard::Frame]));
    EXPECT_FALSE(shown(card.elements[SkillCard::Label]));
    EXPECT_FALSE(shown(card.elements[SkillCard::TargetKind]));
    game.Click(CardX(), CardY(0, 0));
    ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
    EXPECT_EQ(s->DetailWindow().PageCount(), 0);
    for (int e : {SkillDetailWindow::DetailLabel, SkillDetailWindow::DetailBonus,
                  SkillDetailWindow::DetailKind, SkillDetailWindow::DetailTargetKind})
        EXPECT_FALSE(shown(s->DetailWindow().Part(static_cast<SkillDetailWindow::Element>(e))))
            << e;
    EXPECT_FALSE(shown(s->DetailWindow().PagePicture(0)));
    EXPECT_TRUE(shown(s->DetailWindow().Part(SkillDetailWindow::DetailFrame)));
}

// The way out by entry value and character queue, and to the next member or the status screen.
TEST_F(SkillSetupScreenTest, LeavesByItsEntry) {
    struct Case {
        const char* name;
        std::int16_t entry;
        int queued;  // further characters waiting
        std::int16_t expected;
    };
    const std::vector<Case> cases = {
        {"from the formation screen", EntryFormation, 0, SceneSquadFormation},
        {"from the squad panel", EntrySquadPanel, 0, SceneNone},
        {"queue done", EntryCharacterQueue, 0, SceneNone},
        {"queue goes on", EntryCharacterQueue, 1, SceneSkillSetup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SkillSetupScreen* s = Open(c.entry, 6, SceneNone);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Character(), 6);
        if (c.queued) gameState.PushCharacterQueue(Hero);
        ASSERT_TRUE(StepUntil([&] { return s->MainState() != SkillScreenEntrance; }));
        // The grid leaves on a right click; a visit from the queue without a skill on a click.
        game.Click(5, 470, c.entry == EntryCharacterQueue ? 0 : MouseRight);
        EXPECT_TRUE(s->Leaving());
        EXPECT_EQ(gameState.PendingScene(), c.expected);
        Settle();
        if (c.queued) {
            ASSERT_NE(Screen(), nullptr);
            EXPECT_EQ(Screen()->Character(), Hero) << "the next queued character";
        }
        TearDown();
    }
}

TEST_F(SkillSetupScreenTest, GivingUpStillCountsTheHandOver) {
    Slots(Hero, 3, 4, 5);
    // A hand-over leaves the kept-back position 16 to be learned, counted down per visit.
    gameState.HandOverCharacters();
    ASSERT_EQ(gameState.HandOverCountdown(), 1);
    SkillSetupScreen* s = Open(EntryCharacterQueue);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->LearnedPosition(), 16);
    ASSERT_TRUE(ClickUntil(s, SkillScreenDetail, -1));
    ASSERT_TRUE(StepUntil([&] { return s->DetailWindow().Step() == DetailInput; }));
    game.Click(5, 470);
    ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnChoose; }));
    game.Click(5, 470, MouseRight);
    ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnGiveUp; }));
    // No keeps the choice open; then the right click and yes give the skill up.
    game.Click(200 + 135 + 20, 200 + 64 + 10);
    ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnChoose; }));
    game.Click(5, 470, MouseRight);
    ASSERT_TRUE(StepUntil([&] { return s->LearnStep() == LearnGiveUp; }));
    game.Click(200 + 66 + 20, 200 + 64 + 10);
    EXPECT_TRUE(s->Leaving());
    EXPECT_EQ(gameState.HandOverCountdown(), 0);
    EXPECT_EQ(Rec().slots[2], 5);
}

TEST_F(SkillSetupScreenTest, MemberArrowsAndTheStatusButton) {
    for (std::int16_t k = 0; k < 3; ++k) gameState.AssignToSquad(1, k, 0);
    gameState.AssignToSquad(1, 0, Hero);
    gameState.AssignToSquad(1, 2, 6);
    SkillSetupScreen* s = Open(EntrySquadPanel);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->SquadSlot(), 0);
    EXPECT_EQ(s->NextMember(), 2);
    EXPECT_EQ(s->PreviousMember(), 2);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    // The status button asks for scene 1 and the grid goes on reacting through the fade.
    game.Click(174 + 20, 437 + 10);
    EXPECT_EQ(gameState.PendingScene(), SceneCharacterStatus);
    EXPECT_FALSE(s->Leaving());
    Settle();
    s = Open(EntrySquadPanel);
    ASSERT_TRUE(StepUntil([&] { return s->MainState() == SkillScreenGrid; }));
    game.HoldKey(KeyRight, true);
    game.Step();
    game.HoldKey(KeyRight, false);
    game.Step();
    EXPECT_TRUE(s->Leaving());
    EXPECT_EQ(gameState.PendingScene(), SceneSkillSetup);
    EXPECT_EQ(gameState.FocusCharacter(), 6);
    Settle();
    // A character in no squad has no other member.
    gameState.AssignToSquad(1, 0, 0);
    s = Open(EntrySquadPanel);
    EXPECT_EQ(s->OtherMember(), -1);
    EXPECT_EQ(s->NextMember(), -1);
}

}  // namespace
