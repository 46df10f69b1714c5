/*
 * Drives the game's music, effect and voice functions and checks which calls reach the sound
 * manager, in which order and with which numbers. Most tests put a recording manager behind the
 * global soundManager; its Take returns the calls logged so far and empties the log, so each check
 * covers only what happened since the last one. The last fixture uses a real manager and checks
 * the state of its players instead. Both work on the global gameState, and the manager has to
 * outlive the calls that release its sounds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RecordingSoundManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SoundManager.h"
#include "engine/platform/SoundTestSupport.h"
#include "game/GameState.h"
#include "support/GameHarness.h"

namespace {

using soundtest::Calls;
using soundtest::RecordingSoundManager;

// The game object started on the manual clock with the recording sound manager in place.
class SoundFrontEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // The recorder is in place before the harness starts the game, so start-up calls reach it.
        // The Take at the end drops them, and tests begin with an empty log.
        sound_ = std::make_unique<RecordingSoundManager>();
        soundManager = sound_.get();
        game_ = std::make_unique<GameHarness>();
        sound_->Take();
    }
    void TearDown() override {
        // The game goes first because its shutdown still releases effects through soundManager.
        // The global is cleared before the recorder is destroyed, so it never points to a dead
        // object.
        game_.reset();
        soundManager = nullptr;
        sound_.reset();
    }
    std::vector<std::int16_t> ListedNumbers() const {
        std::vector<std::int16_t> numbers;
        for (int i = 0; i < gameState.SeCount(); ++i)
            numbers.push_back(gameState.SeList()[i].number);
        return numbers;
    }

    std::unique_ptr<RecordingSoundManager> sound_;
    std::unique_ptr<GameHarness> game_;
};

}  // namespace

TEST_F(SoundFrontEnd, MusicStartsWithItsLoopPointAndVolumeAndKeepsPlayingTheSameTrack) {
    EXPECT_EQ(gameState.BgmVolume(), 140);
    gameState.PlayBgm(4, 0, 0);
    // The second number of OpenBgm is the last argument of PlayBgm. The other calls begin with the
    // player: the first track gets player 0 and the next one player 1, as the old track may still
    // be fading.
    EXPECT_EQ(sound_->Take(),
              (Calls{"OpenBgm 4 0", "SetBgmLoopPoint 0 1226", "SetBgmVolume 0 140"}));
    // Asking for the track that is already playing makes no call, so the music does not start
    // over.
    gameState.PlayBgm(4, 0, 0);
    EXPECT_TRUE(sound_->Take().empty());

    // A new track: the old one is told to fade before the new one opens.
    gameState.PlayBgm(13, 0, -1);
    EXPECT_EQ(sound_->Take(), (Calls{"StopBgm 0", "OpenBgm 13 -1", "SetBgmLoopPoint 1 652504",
                                     "SetBgmVolume 1 140"}));
    EXPECT_EQ(gameState.CurrentBgmTrack(), 13);

    // Track -1 means stop. The current track is then -1 as well, so the StopBgm below has nothing
    // left to do.
    gameState.PlayBgm(-1, 0, 0);
    EXPECT_EQ(sound_->Take(), (Calls{"StopBgm 1"}));
    EXPECT_EQ(gameState.CurrentBgmTrack(), -1);
    gameState.StopBgm();
    EXPECT_TRUE(sound_->Take().empty());
}

TEST_F(SoundFrontEnd, LoopPointsOfTheTracks) {
    struct Case {
        std::int16_t track;
        long loop;
    };
    for (const Case c : {Case{0, 75345}, Case{5, 842}, Case{7, 0}, Case{10, 283916},
                         Case{19, 303891}, Case{20, 0}, Case{28, 0}}) {
        gameState.PlayBgm(c.track, 0, 0);
        const Calls calls = sound_->Take();
        ASSERT_GE(calls.size(), 3u) << c.track;
        const std::string expected = " " + std::to_string(c.loop);
        // Counted from the end, because a change of track puts a StopBgm in front: the first case
        // logs three calls, the later ones four. The volume comes last and the loop point just
        // before it. The player number between the prefix and the last space varies and is not
        // compared.
        const std::string& loop = calls[calls.size() - 2];
        EXPECT_EQ(loop.substr(0, 16), "SetBgmLoopPoint ") << c.track;
        EXPECT_EQ(loop.substr(loop.rfind(' ')), expected) << c.track;
    }
}

TEST_F(SoundFrontEnd, TracksOutsideTheTableLeaveTheMusicAsItIs) {
    gameState.PlayBgm(3, 0, 0);
    sound_->Take();
    // 29 is the first number past track 28, and -2 lies below the -1 that means stop. Neither may
    // stop track 3 on the way to being refused.
    for (std::int16_t track : {std::int16_t{29}, std::int16_t{-2}, std::int16_t{1000}}) {
        gameState.PlayBgm(track, 0, 0);
    }
    EXPECT_TRUE(sound_->Take().empty());
    EXPECT_EQ(gameState.CurrentBgmTrack(), 3);
}

TEST_F(SoundFrontEnd, MusicVolumeAppliesToThePlayingAndTheLaterTracks) {
    gameState.SetBgmVolume(90);  // nothing plays yet
    EXPECT_TRUE(sound_->Take().empty());
    // The volume set during silence was kept and is sent once a track opens. The same holds for 0,
    // which is a real volume and does not fall back to the default.
    gameState.PlayBgm(1, 0, 0);
    EXPECT_EQ(sound_->Take().back(), "SetBgmVolume 0 90");
    gameState.SetBgmVolume(0);
    EXPECT_EQ(sound_->Take(), (Calls{"SetBgmVolume 0 0"}));
    gameState.PlayBgm(2, 0, 0);
    EXPECT_EQ(sound_->Take().back(), "SetBgmVolume 1 0");
}

TEST_F(SoundFrontEnd, EffectsLoadOnceAndRestartOnEveryPlay) {
    gameState.PlaySe(238);
    gameState.PlaySe(238);
    gameState.PlaySeLoop(320);  // numbers past the pair's entries play entry 0
    gameState.StopSe(320);
    // Effect 238 is opened once, then gets its volume and starts again on each play. The last
    // number of PlaySe is -1 for a single play and 0 for a loop. Number 320 opens entry 0, yet the
    // list keeps it as 320, so StopSe(320) finds it.
    EXPECT_EQ(sound_->Take(),
              (Calls{"OpenSe 238", "SetSeVolume 0 174", "PlaySe 0 -1", "SetSeVolume 0 174",
                     "PlaySe 0 -1", "OpenSe 0", "SetSeVolume 1 174", "PlaySe 1 0", "StopSe 1"}));
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int16_t>{238, 320}));

    gameState.SetSeVolume(60);
    EXPECT_EQ(sound_->Take(), (Calls{"SetSeVolume 0 60", "SetSeVolume 1 60"}));
    EXPECT_EQ(gameState.SeVolume(), 60);
}

TEST_F(SoundFrontEnd, EffectNumbersOutsideTheTableAreRefused) {
    // Refused numbers must not leave a list entry either, even though four of the five functions
    // here would act on a listed effect.
    for (std::int16_t n :
         {std::int16_t{-1}, std::int16_t{390}, std::int16_t{-300}, std::int16_t{30000}}) {
        gameState.PlaySe(n);
        gameState.PlaySeLoop(n);
        gameState.LoadSe(n);
        gameState.StopSe(n);
        gameState.FreeSe(n);
    }
    EXPECT_TRUE(sound_->Take().empty());
    EXPECT_EQ(gameState.SeCount(), 0);
}

TEST_F(SoundFrontEnd, FreeingAnEffectClosesTheGapInTheList) {
    // The three effects get players 0, 1 and 2. Freeing 20 moves 30 up to list index 1, but it
    // keeps player 2, which is why FreeAllSe later releases 0 and 2. List index and player number
    // must not be mixed up.
    for (std::int16_t n : {10, 20, 30}) gameState.LoadSe(n);
    sound_->Take();
    gameState.FreeSe(20);
    EXPECT_EQ(sound_->Take(), (Calls{"ReleaseSe 1"}));
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int16_t>{10, 30}));
    EXPECT_EQ(gameState.SeList()[2].number, -1);
    EXPECT_EQ(gameState.SeList()[2].player, -1);
    gameState.FreeSe(20);
    EXPECT_TRUE(sound_->Take().empty());

    gameState.FreeAllSe();
    EXPECT_EQ(sound_->Take(), (Calls{"ReleaseSe 0", "ReleaseSe 2"}));
    EXPECT_EQ(gameState.SeCount(), 0);
}

TEST_F(SoundFrontEnd, AnEffectWithoutAPlayerIsListedButSilent) {
    // With no free player the open fails, and volume, play, stop and release calls are all left
    // out. The number still takes up a place in the list until it is freed.
    sound_->seFull = true;
    gameState.PlaySe(7);
    gameState.StopSe(7);
    gameState.SetSeVolume(100);
    EXPECT_EQ(sound_->Take(), (Calls{"OpenSe 7"}));
    EXPECT_EQ(ListedNumbers(), (std::vector<std::int16_t>{7}));
    gameState.FreeAllSe();
    EXPECT_TRUE(sound_->Take().empty());
    EXPECT_EQ(gameState.SeCount(), 0);
}

TEST_F(SoundFrontEnd, TheEffectsAreFreedAtTheSceneChangeAfterAReleaseRequest) {
    gameState.LoadSe(1);
    gameState.EnterScene(19);
    EXPECT_EQ(gameState.SeCount(), 1);
    gameState.RequestSeRelease();
    // Loaded after the request but before the scene change, and freed as well: the request covers
    // what is listed when the scene changes.
    gameState.LoadSe(2);
    sound_->Take();
    gameState.EnterScene(19);
    EXPECT_EQ(sound_->Take(), (Calls{"ReleaseSe 0", "ReleaseSe 1"}));
    EXPECT_EQ(gameState.SeCount(), 0);
    // The mark is used up.
    gameState.LoadSe(3);
    gameState.EnterScene(19);
    EXPECT_EQ(gameState.SeCount(), 1);
}

TEST_F(SoundFrontEnd, SystemVoicePlaysFromItsPoolUntilTheStreamCloses) {
    gameState.PlaySystemVoice(2);
    // The number goes through a table and is not a fixed offset: 2 opens entry 2028, while 54
    // opens 2066.
    EXPECT_EQ(sound_->Take(), (Calls{"OpenSystemVoice 2028 -1", "SetSystemVoiceVolume 0 255"}));
    EXPECT_EQ(gameState.IsVoicePlaying(), 1);
    sound_->voicePlaying = 0;
    // This query also has an effect: on finding the stream closed, it forgets the voice. That is
    // why the stop below makes no call although the recorder reports a playing voice again.
    EXPECT_EQ(gameState.IsVoicePlaying(), 0);
    // Forgotten once closed: a stop has nothing to fade.
    sound_->voicePlaying = 1;
    gameState.StopVoice();
    EXPECT_TRUE(sound_->Take().empty());

    // A new voice fades the one still playing.
    gameState.PlayVoice(500, 0);
    // Story voices and system voices share one volume, so the 200 set here also applies to the
    // system voice opened next.
    gameState.SetVoiceVolume(200);
    gameState.PlaySystemVoice(54);
    EXPECT_EQ(sound_->Take(),
              (Calls{"OpenVoice 500 -1", "SetVoiceVolume 1 255", "SetVoiceVolume 1 200",
                     "StopVoice 1", "OpenSystemVoice 2066 -1", "SetSystemVoiceVolume 2 200"}));

    // Numbers outside the system-voice table do nothing.
    gameState.PlaySystemVoice(55);
    gameState.PlaySystemVoice(-1);
    EXPECT_TRUE(sound_->Take().empty());
    // The refused numbers did not stop the voice that was playing before them.
    EXPECT_EQ(gameState.IsVoicePlaying(), 1);
}

TEST_F(SoundFrontEnd, SkipModeStopsTheVoiceWhenItBegins) {
    game_->RunFrame();
    gameState.PlayVoice(12, 0);
    sound_->Take();
    game_->HoldKey(29, true);
    game_->Step();
    // The voice is stopped by the step in which the key goes down. Holding the key further does
    // not count as a new start, so voice 13 survives.
    EXPECT_EQ(sound_->Take(), (Calls{"StopVoice 0"}));
    gameState.PlayVoice(13, 0);
    sound_->Take();
    for (int i = 0; i < 5; ++i) game_->RunFrame();  // still held: the new voice plays on
    EXPECT_TRUE(sound_->Take().empty());
    game_->HoldKey(29, false);
}

TEST_F(SoundFrontEnd, DuringAFadeCtrlStopsTheVoiceAtEveryStepButSkipsNothing) {
    game_->RunFrame();
    gameState.FadeOut(0, 0, 0, 32);
    game_->HoldKey(29, true);
    for (int i = 0; i < 4; ++i) {
        // Each pass starts a new voice, which gets the next player number, so pass 2 expects
        // StopVoice 2.
        gameState.PlayVoice(static_cast<std::int16_t>(100 + i), 0);
        sound_->Take();
        game_->Step();
        // A rendered step followed by a frame without a step shows that the held key does not
        // speed up the game during the fade.
        EXPECT_TRUE(game_->Rendered()) << i;
        EXPECT_EQ(sound_->Take(), (Calls{"StopVoice " + std::to_string(i)})) << i;
        game_->RunFrame();  // still paced
        EXPECT_FALSE(game_->Stepped()) << i;
    }
    game_->HoldKey(29, false);
}

TEST_F(SoundFrontEnd, ShutdownReleasesTheEffects) {
    gameState.LoadSe(4);
    sound_->Take();
    // Only the game is destroyed here; the recorder is still alive and its log can be read.
    // TearDown later resets an empty pointer, which does nothing.
    game_.reset();
    EXPECT_EQ(sound_->Take(), (Calls{"ReleaseSe 0"}));
}

// The calls reach a real sound manager on the dummy audio driver.
class SoundFrontEndOnDevice : public soundtest::SoundManagerFixture {
  protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        tone_ = soundtest::Tone(0.2, 2, 44100);
        WritePair(2, {tone_, tone_});
        WritePair(3, {tone_, tone_});
        // The system voices sit at entries 2022 and on.
        std::vector<std::vector<std::uint8_t>> voices(2029, std::vector<std::uint8_t>(4, 0));
        // PlaySystemVoice(2) opens entry 2028, so the pair needs 2029 entries. The others hold
        // just four zero bytes.
        voices[2028] = tone_;
        WritePair(10, voices);
        soundManager = manager_.get();
        // gameState is global and keeps volumes from one test to the next, so the values checked
        // below are set here.
        gameState.SetSeVolume(174);
        gameState.SetBgmVolume(140);
        gameState.SetVoiceVolume(255);
    }
    void TearDown() override {
        // Everything is released while the real manager still exists, and the global is cleared
        // before the base class takes it down.
        gameState.FreeAllSe();
        gameState.StopBgm();
        gameState.StopVoice();
        soundManager = nullptr;
        SoundManagerFixture::TearDown();
    }
    std::vector<std::uint8_t> tone_;
};

TEST_F(SoundFrontEndOnDevice, EffectsMusicAndTheFarewellVoicePlay) {
    gameState.PlaySe(1);
    ASSERT_EQ(gameState.SeCount(), 1);
    const std::int32_t player = gameState.SeList()[0].player;
    // The player number is used as an index below, so the test has to end here if the effect got
    // no player.
    ASSERT_GE(player, 0);
    EXPECT_TRUE(manager_->Se(player).IsPlaying());
    EXPECT_EQ(manager_->Se(player).Volume(), 174.0);

    gameState.PlayBgm(1, 0, 0);
    EXPECT_EQ(manager_->Bgm(0).GetState(), WaveStream::StatePlaying);
    EXPECT_EQ(manager_->Bgm(0).Volume(), 140.0);

    gameState.PlaySystemVoice(2);
    EXPECT_EQ(manager_->SystemVoice(0).GetState(), WaveStream::StatePlaying);
    EXPECT_EQ(gameState.IsVoicePlaying(), 1);
    // Played out, the stream closes and the voice counts as ended.
    std::vector<std::int16_t> out;
    // Each round mixes more output and then asks again, so the short tone is used up while the
    // test waits.
    ASSERT_TRUE(soundtest::WaitUntil([&] {
        Mix(2205, out);
        return gameState.IsVoicePlaying() == 0;
    }));
}
