// The story script's sound, wait and hand-over opcodes, on the running scene with a recording
// sound manager.
#include <functional>
#include <initializer_list>

#include "AdvSceneFixture.h"
#include "game/RecordingSoundManager.h"
#include "game/SoundTables.h"
#include "scenario/AdvOpcodeHandlers.h"

namespace {

using soundtest::Calls;
using soundtest::RecordingSoundManager;

class AdvSoundTest : public AdvSceneTest {
  protected:
    void SetUp() override {
        AdvSceneTest::SetUp();
        soundManager = &sound;
        // Whatever an earlier test left playing or listed is gone.
        gameState.StopBgm();
        gameState.StopVoice();
        gameState.FreeAllSe();
        gameState.SetBgmVolume(140);
        gameState.SetVoiceVolume(255);
        sound.Take();
    }
    void TearDown() override {
        gameState.StopBgm();
        gameState.StopVoice();
        gameState.FreeAllSe();
        gameState.SetReplayMode(0);
        soundManager = nullptr;
        AdvSceneTest::TearDown();
    }
    // The scene still, its script played to the end: the handlers are called by hand.
    AdvScene& StartStill() {
        AdvScene& s = AdvSceneTest::StartStill();
        sound.Take();
        return s;
    }
    void Run(int opcode, std::initializer_list<int> operands) { RunOpcode(opcode, operands); }

    RecordingSoundManager sound;
};

TEST_F(AdvSoundTest, OpcodesPlayThroughTheGameObjectAndRecordWhatALoadRestarts) {
    AdvScene& s = StartStill();
    const AdvSaveBlock& b = s.SaveBlock();

    Run(21, {1});  // PLAY_BGM
    EXPECT_EQ(sound.Take(),
              (Calls{"OpenBgm 1 0", "SetBgmLoopPoint 0 " + std::to_string(BgmLoopTable[1]),
                     "SetBgmVolume 0 140"}));
    EXPECT_EQ(b.bgm, 1);
    Run(54, {});  // STOP_BGM
    EXPECT_EQ(sound.Take(), (Calls{"StopBgm 0"}));
    EXPECT_EQ(b.bgm, -1);

    Run(22, {5});  // PLAY_SE: once
    Calls calls = sound.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "PlaySe 0 -1");

    Run(72, {7});  // PLAY_VOICE
    EXPECT_EQ(sound.Take(), (Calls{"OpenVoice 7 -1", "SetVoiceVolume 0 255"}));
    EXPECT_EQ(s.Interpreter().PendingVoice(), 7);
    Run(73, {});  // STOP_VOICE
    EXPECT_EQ(sound.Take(), (Calls{"StopVoice 0"}));

    Run(95, {3});     // BGM_OPTION: carried out by nobody
    Run(94, {1, 2});  // MAP_BRIGHTNESS: the map's, not the story's
    EXPECT_TRUE(sound.Take().empty());
    // None of them holds the script.
    EXPECT_EQ(s.Interpreter().State(), AdvRun);
}

TEST_F(AdvSoundTest, LoopedEffectsKeepTenEntriesAndStopOnlyWhatWasRecorded) {
    AdvScene& s = StartStill();
    for (int n = 0; n < 10; ++n) Run(70, {10 + n});
    sound.Take();
    for (int n = 0; n < 10; ++n) EXPECT_EQ(s.SaveBlock().loopedSe[n], 10 + n);

    Run(70, {30});  // an eleventh: neither recorded nor played
    EXPECT_TRUE(sound.Take().empty());

    Run(71, {31});  // never recorded: nothing stops
    EXPECT_TRUE(sound.Take().empty());
    Run(71, {13});
    EXPECT_EQ(sound.Take(), (Calls{"StopSe 3"}));
    EXPECT_EQ(s.SaveBlock().loopedSe[3], -1);

    Run(70, {30});  // the freed entry takes it, and it loops
    Calls calls = sound.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "PlaySe 10 0");
    EXPECT_EQ(s.SaveBlock().loopedSe[3], 30);

    Run(71, {-1});  // -1 marks free entries: it names no effect
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_EQ(s.SaveBlock().loopedSe[3], 30);
}

// What the skips hold back: Ctrl's skip mode the one-shot sounds, the read-text skip the music
// and the looped effects (which it still records).
TEST_F(AdvSoundTest, SkipsHoldBackTheirSoundsButKeepTheRecords) {
    AdvScene& s = StartStill();
    gameState.SetSkipFlag(1);
    Run(22, {5});
    Run(72, {9});
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_EQ(s.Interpreter().PendingVoice(), 9);  // the next message still carries it
    Run(21, {2});
    EXPECT_FALSE(sound.Take().empty());
    gameState.SetSkipFlag(0);

    gameState.SetReadSkip(1);
    Run(21, {4});
    Run(70, {12});
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_EQ(s.SaveBlock().bgm, 4);
    EXPECT_EQ(s.SaveBlock().loopedSe[0], 12);
    Run(71, {12});
    EXPECT_TRUE(sound.Take().empty());
    EXPECT_EQ(s.SaveBlock().loopedSe[0], -1);
    Run(22, {5});  // a one-shot effect is not the read skip's
    EXPECT_FALSE(sound.Take().empty());
    gameState.SetReadSkip(0);
}

TEST_F(AdvSoundTest, WaitsEndAfterTheirFramesOrAtAClick) {
    AdvScene& s = StartStill();
    AdvInterpreter& in = s.Interpreter();
    struct Case {
        int frames;
        int endsAfter;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {-5, 1}};
    for (const Case& c : cases) {
        in.SetState(AdvRun);
        Run(30, {c.frames});
        ASSERT_EQ(in.State(), AdvTimedWait) << c.frames;
        EXPECT_EQ(in.TimedWait(), 1);
        for (int f = 1; f < c.endsAfter; ++f) Frame();
        EXPECT_EQ(in.TimedWait(), 1) << c.frames;
        Frame();
        EXPECT_EQ(in.TimedWait(), 0) << c.frames;
        in.StepScript();
        EXPECT_EQ(in.State(), AdvRun);
    }

    in.SetState(AdvRun);
    Run(30, {1000});
    Frames(3);
    EXPECT_EQ(in.TimedWait(), 1);
    Tap(VkLeftButton);
    EXPECT_EQ(in.TimedWait(), 0);
}

TEST_F(AdvSoundTest, WaitForEffectsHoldsOnlyWhileEffectsRun) {
    AdvScene& s = StartStill();
    AdvInterpreter& in = s.Interpreter();
    in.SetState(AdvRun);
    Run(34, {});
    EXPECT_EQ(in.State(), AdvRun);

    Run(23, {0});  // SET_EFFECT_WAIT 0: a timed effect lets the script run on
    EXPECT_EQ(in.EffectWait(), 0);
    Run(19, {100, 100, 4});  // PAN_CAMERA
    EXPECT_EQ(in.State(), AdvRun);
    EXPECT_EQ(in.EffectCount(), 1);
    Run(34, {});
    EXPECT_EQ(in.State(), AdvEffectsWait);
    Frames(3);
    in.StepScript();
    EXPECT_EQ(in.State(), AdvEffectsWait);
    Frame();
    in.StepScript();
    EXPECT_EQ(in.State(), AdvRun);
    EXPECT_EQ(in.EffectCount(), 0);
}

// The hand-over opcodes: what they leave for the next scene, and that scene.
struct HandOverCase {
    const char* name;
    int opcode;
    std::initializer_list<int> operands;
    std::int16_t nextScene;
    std::function<void()> expect;
};

TEST_F(AdvSoundTest, HandOverOpcodesSetTheNextSceneAndItsValues) {
    const std::int16_t clears = gameState.ClearCount();
    const HandOverCase cases[] = {
        {"CHARACTER_SCREEN",
         108,
         {12, 40},
         1,
         [] {
             EXPECT_EQ(gameState.FocusCharacter(), 12);
             EXPECT_EQ(gameState.ScreenEntry(), 3);
             EXPECT_EQ(gameState.ReturnScene(), 3);
             EXPECT_EQ(gameState.AdvScript(), 40);
         }},
        {"FORMATION_SCREEN 0",
         109,
         {0, 41},
         4,
         [] {
             EXPECT_EQ(gameState.ReturnScene(), 3);
             EXPECT_EQ(gameState.AdvScript(), 41);
             EXPECT_EQ(gameState.ScreenEntry(), 0);
         }},
        {"FORMATION_SCREEN 1", 109, {1, 42}, 4, [] { EXPECT_EQ(gameState.ReturnScene(), 0); }},
        {"FORMATION_SCREEN 7", 109, {7, 43}, 4, [] { EXPECT_EQ(gameState.ReturnScene(), 5); }},
        {"PLAY_MOVIE", 123, {9}, 15, [] { EXPECT_EQ(gameState.ScriptAfterMovie(), 9); }},
        {"TO_TITLE", 124, {}, 6, [] {}},
        {"SHOW_ENDING",
         125,
         {2},
         13,
         [clears] {
             EXPECT_EQ(gameState.EndingNumber(), 2);
             EXPECT_EQ(gameState.ClearCount(), clears + 1);
         }},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        gameState.SetScreenEntry(-9);
        AdvScene& s = StartStill();
        s.Interpreter().SetState(AdvRun);
        Run(c.opcode, c.operands);
        EXPECT_EQ(s.NextScene(), c.nextScene);
        // The script runs on: the scene changes at its end.
        EXPECT_EQ(s.Interpreter().State(), AdvRun);
        c.expect();
        EndRun();
        NewRun();
    }
}

// A replayed ending shows the ending but records no finished game: the clear count, the routes
// cleared and the flags a new game derives from them stay as they were, and no save is offered.
TEST_F(AdvSoundTest, AReplayedEndingRecordsNoClear) {
    gameState.NewGame();
    const std::int16_t clears = gameState.ClearCount();
    const std::int16_t routes = gameState.RoutesCleared();
    const std::int32_t flag2 = gameState.TestFlag(2), flag50 = gameState.TestFlag(50);
    for (int replay = 0; replay < 3; ++replay) {
        AdvScene& s = StartStill();
        gameState.SetReplayMode(1);  // as the scene replay starts it
        s.Interpreter().SetState(AdvRun);
        Run(125, {17});
        EXPECT_EQ(s.NextScene(), 13) << "the ending is still shown";
        EXPECT_EQ(gameState.EndingNumber(), 17);
        Run(107, {});  // SAVE_PROMPT: no save is offered either
        EXPECT_EQ(s.Interpreter().State(), AdvRun);
        EXPECT_EQ(confirmDialog.State(), ConfirmDialog::StateIdle);
        EndRun();
        NewRun();
    }
    gameState.SetReplayMode(0);
    EXPECT_EQ(gameState.ClearCount(), clears);
    EXPECT_EQ(gameState.RoutesCleared(), routes);
    gameState.NewGame();
    EXPECT_EQ(gameState.TestFlag(2), flag2);
    EXPECT_EQ(gameState.TestFlag(50), flag50);
}

TEST_F(AdvSoundTest, EndReplayEndsOnlyAReplayedScene) {
    AdvScene& s = StartStill();
    s.Interpreter().SetState(AdvRun);
    Run(92, {});
    EXPECT_EQ(s.Interpreter().State(), AdvRun);
    gameState.SetReplayMode(1);
    Run(92, {});
    EXPECT_EQ(s.Interpreter().State(), AdvEnding);
}

// A whole script: the music and a voice start, a wait holds the script, and after the end the
// scene asks for the title menu that TO_TITLE chose, records after it still running.
TEST_F(AdvSoundTest, AScriptHandsOverToTheTitleAtItsEnd) {
    archive.scripts[1] = ScriptBytes()
                             .Rec(21, {1})
                             .Rec(72, {3})
                             .Rec(30, {5})
                             .Rec(124)
                             .Rec(46, {200, 1})
                             .Rec(33)
                             .bytes;
    AdvScene& s = Start(1);
    Frames(33);
    Calls calls = sound.Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "OpenBgm 1 0");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenVoice 3 -1"), calls.end());
    EXPECT_EQ(State(), AdvTimedWait);
    Frames(4);
    EXPECT_EQ(State(), AdvTimedWait);
    EXPECT_FALSE(s.Ended());
    Frames(3);
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(s.NextScene(), 6);
    EXPECT_EQ(gameState.TestFlag(200), 1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
