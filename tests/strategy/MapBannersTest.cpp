// The map's full-screen modes on the map scene as the program starts it: the banners, the info
// popup, the event picture, the cleared wait, the save prompt and the rest prompt, each run to
// its end frame with what it must request there.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "game/SoundTables.h"
#include "screens/MapSceneFixture.h"
#include "ui/ConfirmDialog.h"
#include "ui/SaveLoadScreen.h"

namespace {

// Requests map modes on the running scene, steps them to a known frame and compares screen, sound
// and game state there. SetUp leaves a single camera event in the queue, so a mode that ends by
// taking the next event shows up as MAP_MODE_CAMERA. Run and RunEvent start a mode, Frames carries
// it on, and Answer works the confirmation dialog through the pointer. The sound checks share one
// recorder, which is why TakeVoices has to come before Played.
class MapBannersTest : public MapSceneFixture {
  protected:
    void SetUp() override {
        MapSceneFixture::SetUp();
        // What follows each mode: a camera step that changes nothing.
        map->ClearEventQueue();
        map->PushEvent(MAP_MODE_CAMERA, 2);
        game().SetPointer(320, 240);
    }
    // Steps until the handler has run `frames` frames of the requested mode.
    void Run(std::int16_t mode, int frames, std::int16_t p1 = -1, std::int16_t p2 = -1,
             std::int16_t p3 = -1, std::int16_t p4 = -1) {
        // The first step runs the mode's frame 0, so a count of n ends on frame n - 1:
        // Run(MAP_MODE_PICTURE, 61, 1) stops with ModeFrame at 60. Parameters left out go in as
        // -1.
        map->RequestMode(mode, p1, p2, p3, p4);
        game().Steps(frames);
    }
    // The same with all five parameters, as a queued event gives them.
    void RunEvent(std::int16_t mode, int frames, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                  std::int16_t p4, std::int16_t p5) {
        const std::int16_t p[5] = {p1, p2, p3, p4, p5};
        map->RequestModeFromEvent(mode, p);
        game().Steps(frames);
    }
    void Frames(int n) { game().Steps(n); }
    bool NodeShown(std::int16_t node) const {
        const DisplayNode* n = modelLayer.NodeFromId(node);
        return n != nullptr && n->visible != 0;
    }
    // System voices opened since the sound calls were last taken (before Played takes them).
    std::vector<int> TakeVoices() {
        std::vector<int> out;
        for (const std::string& call : sound.calls) {
            long id = 0, flags = 0;
            // Only calls with both numbers parse to 2; the rest are passed over. The id is turned
            // back into its index in SystemVoiceTable, which is what the tests name. An id missing
            // from the table adds nothing, and one standing at two indexes would add both.
            if (std::sscanf(call.c_str(), "OpenSystemVoice %ld %ld", &id, &flags) == 2)
                for (int n = 0; n < SystemVoiceCount; ++n)
                    if (SystemVoiceTable[n] == id) out.push_back(n);
        }
        return out;
    }
    bool Played(int se) {
        const std::vector<int> played = sound.TakeEffects();
        return std::find(played.begin(), played.end(), se) != played.end();
    }
    // Waits for the confirmation dialog's buttons and clicks yes or no.
    void Answer(bool yes) {
        // The dialog needs some frames before it takes input, and a click sent earlier would not
        // count as an answer. The wait is capped at 60 steps so that a dialog that never opens
        // fails the test instead of hanging it.
        for (int i = 0; i < 60 && confirmDialog.State() != ConfirmDialog::StateInput; ++i)
            game().Step();
        ASSERT_EQ(confirmDialog.State(), ConfirmDialog::StateInput);
        float x = 0, y = 0, w = 0, h = 0;
        // Button 0 is yes and button 2 is no. The click goes to the middle of the image as it
        // stands on screen, so the helper does not depend on a fixed layout.
        const std::int16_t p = confirmDialog.PanelId(),
                           image = confirmDialog.ButtonImage(yes ? 0 : 2);
        panelManager.GetImageScreenPosition(p, image, x, y);
        panelManager.GetImageSize(p, image, w, h);
        game().Click(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
        // The result is 0 while undecided, then 1 for yes or -1 for no. The loop stops as soon as
        // it is set, so callers step at least one more frame before they check what the map did
        // with the answer.
        for (int i = 0; i < 60 && confirmDialog.GetResult() == 0; ++i) game().Step();
        ASSERT_EQ(confirmDialog.GetResult(), yes ? 1 : -1);
    }
    // A queued event or running mode flattened to plain numbers. The defaulted comparison covers
    // the kind and all five parameters, so whole lists can be compared in order.
    struct Event {
        int kind, p1, p2, p3, p4, p5;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> Waiting() const {
        std::vector<Event> out;
        // Starts at the read position, so events already taken are left out, the running one among
        // them. Nothing is consumed by looking.
        for (int i = map->Events().ReadPosition(); i < map->Events().Count(); ++i) {
            const EventQueueEntry& e = map->Events().Entry(i);
            out.push_back(
                {e.kind, e.params[0], e.params[1], e.params[2], e.params[3], e.params[4]});
        }
        return out;
    }
};

TEST_F(MapBannersTest, BannersDimTheMapSpeakAndHandOverAtFrame130) {
    gameState.GetBattleRequest()->enemyAttacks = 1;
    struct Case {
        // An empty voice list means that no voice may open at all; otherwise exactly one must
        // open, and it has to be one of those listed.
        const char* what;
        std::int16_t kind;
        std::vector<int> voices;  // either of them
    };
    // Which voice a lost base gets depends on whether base 1 is owned: 47 if it is, 48 if not. The
    // expected list therefore holds only the one that fits the current state.
    const bool homeOwned = gameState.IsBaseOwned(1) != 0;
    // The battle banner last: it leaves the map.
    const Case cases[] = {
        {"phase", 6, {}},
        {"base taken", 3, {21, 22}},
        {"base lost", 1, {homeOwned ? 47 : 48}},
        {"battle", 2, {25, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound.TakeEffects();
        sound.calls.clear();
        // Each banner that hands over uses up a camera event, so every pass adds one for its own
        // end.
        map->PushEvent(MAP_MODE_CAMERA, 2);
        // The phase banner has a node for each side and is looked up by the current phase; the
        // other kinds have a node by kind.
        const std::int16_t node =
            c.kind == 6 ? map->PhaseBannerNode(map->Phase()) : map->BannerNode(c.kind);
        Run(MAP_MODE_PHASE_BANNER, 1, c.kind);
        EXPECT_TRUE(NodeShown(node));
        const std::vector<int> voices = TakeVoices();
        if (c.voices.empty()) {
            EXPECT_TRUE(voices.empty());
        } else {
            ASSERT_EQ(voices.size(), 1u);
            EXPECT_NE(std::find(c.voices.begin(), c.voices.end(), voices[0]), c.voices.end());
        }
        EXPECT_TRUE(Played(245));
        if (c.kind != 6) {
            // Integer division puts two neighbouring kinds in one pair: kind 1 gives 0, while
            // kinds 2 and 3 both give 1.
            EXPECT_EQ(map->BannerPair(), c.kind / 2);
        }
        Frames(15);  // frames 1..15
        // The tint falls quickly and comes back at half the pace: 135 is 120 below full after 15
        // frames, while the rise from 132 at frame 99 to 252 at frame 129 takes 30 frames for the
        // same 120.
        EXPECT_EQ(map->Tint(0), 135);
        Frames(84);  // to frame 99
        EXPECT_EQ(map->Tint(0), 132);
        Frames(30);  // to frame 129
        EXPECT_EQ(map->Tint(0), 252);
        EXPECT_EQ(map->CurrentMode(), MAP_MODE_PHASE_BANNER);
        EXPECT_TRUE(NodeShown(node));
        Frames(1);  // frame 130
        EXPECT_FALSE(NodeShown(node));
        // The battle banner does not take the next event. It switches to the leave mode at frame
        // 130, and the scene request follows one frame later; with a scene pending, no further
        // banner can be tried.
        if (c.kind == 2) {
            EXPECT_EQ(map->CurrentMode(), MAP_MODE_LEAVE);
            EXPECT_EQ(map->ModeParam(0), SceneBattle);
            Frames(1);
            EXPECT_EQ(gameState.PendingScene(), SceneBattle);
            break;
        }
        EXPECT_EQ(map->Tint(0), 255);
        EXPECT_EQ(map->CurrentMode(), MAP_MODE_CAMERA) << "the next event runs";
        Frames(2);
    }
}

TEST_F(MapBannersTest, ABannerKindOutsideTheTableShowsNothing) {
    // One step is enough: the mode gives up in its first frame and the queued camera event is
    // already current.
    Run(MAP_MODE_PHASE_BANNER, 1, 9);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_CAMERA);
    for (int kind = 0; kind < 6; ++kind) EXPECT_FALSE(NodeShown(map->BannerNode(kind)));
    for (int side = 0; side < 2; ++side) EXPECT_FALSE(NodeShown(map->PhaseBannerNode(side)));
}

TEST_F(MapBannersTest, InfoPopupsFillByTypeSpinAndShareTheWindowInARow) {
    // A label that does not exist counts as hidden, so the checks need no null test of their own.
    auto shown = [&](std::int16_t d) {
        const DigitLabel* l = panelManager.LabelAt(d);
        return l != nullptr && l->visible != 0;
    };
    // A construction, then a training of character 3 to level 5: two in a row.
    map->ClearEventQueue();
    // The second popup must be queued before the first one starts, and ahead of the camera event,
    // so that the first finds another popup next in line and leaves the window open.
    map->QueueInfoPopup(1, 3, 5, 1, 2);
    map->PushEvent(MAP_MODE_CAMERA, 2);
    RunEvent(MAP_MODE_INFO_POPUP, 1, 2, 4, 2, 1, 3);
    EXPECT_TRUE(Shown(menu->Info().Ids().panel));
    const std::vector<int> voices = TakeVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0] == 30 || voices[0] == 31);
    EXPECT_TRUE(Played(244));
    // The level alone, white, further left.
    EXPECT_TRUE(shown(menu->Info().Ids().value));
    EXPECT_FALSE(shown(menu->Info().Ids().oldValue));
    EXPECT_FALSE(shown(menu->Info().Ids().arrow));
    EXPECT_EQ(panelManager.LabelAt(menu->Info().Ids().value)->x, 328);
    EXPECT_EQ(panelManager.LabelAt(menu->Info().Ids().value)->blue, 255);
    float band[3] = {};
    modelLayer.GetPosition(band, menu->Info().Ids().band);
    EXPECT_EQ(band[1], -48) << "the title band slides in from above";
    Frames(12);  // to frame 12
    modelLayer.GetPosition(band, menu->Info().Ids().band);
    EXPECT_EQ(band[1], 54);
    // A click after frame 16 spins it shut at once; the next popup keeps the window.
    Frames(10);
    // Frame 0, then 12 and 10 more frames, put the popup at frame 22 here, late enough for the
    // click to count.
    game().Click(320, 240);
    Frames(16);
    ASSERT_EQ(map->CurrentMode(), MAP_MODE_INFO_POPUP);
    EXPECT_EQ(map->ModeParam(0), 1);
    EXPECT_TRUE(Shown(menu->Info().Ids().panel)) << "not hidden between two popups";
    modelLayer.GetPosition(band, menu->Info().Ids().band);
    EXPECT_EQ(band[1], 54) << "the second starts where the first ended";
    // The training: old level ">" new level in light blue; its character is queued.
    EXPECT_TRUE(shown(menu->Info().Ids().oldValue));
    EXPECT_TRUE(shown(menu->Info().Ids().arrow));
    EXPECT_EQ(panelManager.LabelAt(menu->Info().Ids().value)->x, 342);
    EXPECT_EQ(panelManager.LabelAt(menu->Info().Ids().value)->red, 96);
    EXPECT_EQ(map->CharacterQueueStarted(), 1);
    // At its end the map leaves for the skill set-up of the queued character.
    Frames(170);
    // No click is sent this time: a popup closes by itself within the 170 frames, unlike a
    // picture, which waits.
    EXPECT_FALSE(Shown(menu->Info().Ids().panel));
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_LEAVE);
    EXPECT_EQ(map->ModeParam(0), SceneSkillSetup);
    EXPECT_EQ(map->ModeParam(3), 1);
    EXPECT_EQ(map->CharacterQueueStarted(), 0);
    EXPECT_EQ(map->PopupCount(), 2);
}

TEST_F(MapBannersTest, RestPopupsShowTheirValues) {
    gameState.SetFlag(1);
    struct Case {
        const char* what;
        // For type 10, a is the character and b the amount of condition, in the same order as the
        // rest prompt queues them. Only this type shows the squad plate and an old value.
        std::int16_t type, a, b, c, d;
        bool old;
    };
    const std::int16_t c1 = gameState.SquadMember(0, 0);
    for (const Case c : {Case{"mana", 6, 13, 3, 1, 1, false},
                         Case{"condition of character 1, flag 1 set", 10, 1, 8, 1, 0, true},
                         Case{"condition", 10, c1, 8, 1, 0, true}}) {
        SCOPED_TRACE(c.what);
        RunEvent(MAP_MODE_INFO_POPUP, 1, c.type, c.a, c.b, c.c, c.d);
        EXPECT_EQ(panelManager.LabelAt(menu->Info().Ids().oldValue)->visible != 0, c.old);
        EXPECT_EQ(
            panelManager.IsImageShown(menu->Info().Ids().panel, menu->Info().Ids().squadPlate) != 0,
            c.type == 10);
        Frames(170);
        EXPECT_FALSE(Shown(menu->Info().Ids().panel));
    }
}

TEST_F(MapBannersTest, PicturesWaitForAClickAndTheGameOverPictureLeadsToTheTitle) {
    Run(MAP_MODE_PICTURE, 61, 1);
    EXPECT_TRUE(NodeShown(map->PictureNode()));
    EXPECT_EQ(modelLayer.GetAlpha(map->PictureNode()), 255);
    EXPECT_EQ(map->Tint(0), 127);
    Frames(100);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_PICTURE);
    // The frame counter itself stands still at 60 during the wait, so the closing part runs from
    // there whenever the click comes.
    EXPECT_EQ(map->ModeFrame(), 60) << "held until a click";
    game().Click(320, 240);
    Frames(61);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_CAMERA);
    EXPECT_FALSE(NodeShown(map->PictureNode()));
    EXPECT_EQ(map->Tint(0), 255);

    Run(MAP_MODE_PICTURE, 61, 1000);
    EXPECT_EQ(gameState.CurrentBgmTrack(), 22);
    game().Click(320, 240);
    Frames(60);
    // A negative pending scene means that none is requested. The 60 frames after the click must
    // still show that, and the next one asks for the title.
    EXPECT_LT(gameState.PendingScene(), 0);
    Frames(1);
    EXPECT_EQ(gameState.PendingScene(), SceneTitle);
    EXPECT_TRUE(NodeShown(map->PictureNode())) << "the picture stays through the fade";
}

TEST_F(MapBannersTest, TheClearedWaitHandsTheStoryItsScript) {
    // The map's squad moves; the game's copy is set back so that only the store brings it.
    const std::int16_t before = gameState.SquadNode(0);
    // If the squad already stood on node 12, the last check would pass without anything being
    // stored.
    ASSERT_NE(before, 12);
    map->MoveSquadToNode(0, 12);
    gameState.SetSquadNode(0, before);
    Run(MAP_MODE_CLEARED, 60, 14);
    EXPECT_LT(gameState.PendingScene(), 0);
    Frames(1);
    EXPECT_EQ(gameState.PendingScene(), SceneAdv);
    EXPECT_EQ(gameState.AdvScript(), 14);
    EXPECT_EQ(gameState.SquadNode(0), 12) << "the squads are stored";
}

TEST_F(MapBannersTest, TheSavePromptOpensTheSaveScreenOnAYes) {
    Run(MAP_MODE_SAVE_PROMPT, 1);
    Answer(false);
    Frames(1);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_CAMERA);
    EXPECT_NE(map->SaveScreen()->State(), SaveLoadScreen::StateList);

    // The first answer used up the camera event from SetUp, so the second prompt needs a new one
    // to end on.
    map->PushEvent(MAP_MODE_CAMERA, 2);
    Run(MAP_MODE_SAVE_PROMPT, 1);
    Answer(true);
    Frames(30);
    // After a yes the prompt stays the current mode for as long as the save screen is open; only
    // its closing lets the next event run.
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_SAVE_PROMPT);
    EXPECT_EQ(map->SaveScreen()->State(), SaveLoadScreen::StateList);
    EXPECT_EQ(map->SaveScreen()->Mode(), SaveLoadScreen::ModeSave);
    map->SaveScreen()->Close();
    Frames(40);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_CAMERA);
}

TEST_F(MapBannersTest, TheRestPromptGivesManaOrShareOfConditionAndNothingToAnEmptySquad) {
    std::int16_t members[3];
    for (std::int16_t s = 0; s < 3; ++s) members[s] = gameState.SquadMember(0, s);
    const int present = static_cast<int>(std::count_if(std::begin(members), std::end(members),
                                                       [](std::int16_t m) { return m != 0; }));
    ASSERT_GT(present, 0);
    // The 24 points are split evenly in whole numbers: 8 each for three members, 12 for two, 24
    // for one. The check above keeps the divisor from being zero.
    const std::int16_t share = static_cast<std::int16_t>(24 / present);

    const std::int32_t reserve = gameState.ManaReserve();
    map->ClearEventQueue();
    Run(MAP_MODE_REST, 1, 0, 3);
    Answer(true);
    Frames(1);
    EXPECT_EQ(gameState.ManaReserve(), reserve + 30);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_INFO_POPUP);
    // The running popup has left the queue, so its values are read from the mode's parameters. The
    // extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
    // inside the braces.
    EXPECT_EQ((Event{MAP_MODE_INFO_POPUP, map->ModeParam(0), map->ModeParam(1), map->ModeParam(2),
                     map->ModeParam(3), map->ModeParam(4)}),
              (Event{MAP_MODE_INFO_POPUP, 6, 13, 3, 1, 1}));

    // The mana popup is still running here. Clearing the queue first makes sure that the list
    // compared below holds only what this second rest adds.
    map->ClearEventQueue();
    std::int16_t before[3] = {};
    for (int s = 0; s < 3; ++s) before[s] = gameState.CharacterCondition(members[s]);
    Run(MAP_MODE_REST, 1, 0, 3);
    Answer(false);
    Frames(1);
    std::vector<Event> expected;
    for (int s = 0; s < 3; ++s) {
        // Empty slots get no popup, and the expected order is that of the slots.
        if (members[s] == 0) continue;
        EXPECT_EQ(gameState.CharacterCondition(members[s]), before[s] + share);
        expected.push_back({MAP_MODE_INFO_POPUP, 10, members[s], share, 1, 0});
    }
    // The first popup runs; the others wait behind it.
    ASSERT_EQ(map->CurrentMode(), MAP_MODE_INFO_POPUP);
    // The running popup is put in front of the waiting ones, so one comparison covers their
    // number, order and values.
    std::vector<Event> queued = {{MAP_MODE_INFO_POPUP, map->ModeParam(0), map->ModeParam(1),
                                  map->ModeParam(2), map->ModeParam(3), map->ModeParam(4)}};
    for (const Event& e : Waiting()) queued.push_back(e);
    EXPECT_EQ(queued, expected);

    // A squad without members, and no squad on the node (-1): no prompt and no popups.
    for (std::int16_t s = 0; s < 3; ++s) gameState.AssignToSquad(1, s, 0);
    for (std::int16_t squad : {1, -1}) {
        SCOPED_TRACE(squad);
        map->ClearEventQueue();
        map->PushEvent(MAP_MODE_CAMERA, 2);
        Run(MAP_MODE_REST, 2, squad, 3);
        EXPECT_EQ(map->CurrentMode(), MAP_MODE_CAMERA);
        EXPECT_NE(confirmDialog.State(), ConfirmDialog::StateInput);
    }
}

}  // namespace
