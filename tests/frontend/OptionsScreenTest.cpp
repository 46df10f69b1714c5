// The options screen on the game object: its slide-in, each setting taking effect and being
// kept, cancel and the defaults, the return to the scene it was entered from, and when the
// colour depth resets the device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/DisplayMode.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/VolumeMixer.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "frontend/OptionsScreen.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/mixer/MasterVolume.h"
#include "host/os/MessageBox.h"
#include "support/GameHarness.h"

namespace {

// A mixer that keeps the master volume in a variable.
class FakeMixer : public VolumeMixer {
  public:
    // The base gets a null pointer because the three overrides below answer from plain fields.
    FakeMixer() : VolumeMixer(nullptr) {}
    // Hands back the stored value through the reference and returns 1, as SetVolume does, so a
    // test can set volume directly and have the screen read it on entry.
    int GetVolume(std::int32_t& percent) override {
        percent = volume;
        return 1;
    }
    int SetVolume(std::uint32_t percent) override {
        volume = static_cast<std::int32_t>(percent);
        return 1;
    }
    // Differs from the starting volume of 40, so the defaults test can tell the saved level from
    // the level in force when the screen opened.
    std::int32_t GetSavedVolume() override { return 66; }
    // Holds whatever was last set. The test without a mixer relies on it staying at 40, since that
    // test never writes it.
    std::int32_t volume = 40;
};

// A device that only counts its resets.
class CountingDevice : public GraphicsDevice {
  public:
    // Calls with a zero flag are not counted, so the exact totals in the tests stand for resets
    // asked for with a non-zero flag.
    int Reset(int flag) override {
        if (flag) ++resets;
        return 0;
    }
    int resets = 0;
};

// Global because a scene start is a plain function pointer with no object to count in. SetUp
// zeroes it for each test.
int storyStarts = 0;
void StoryStandIn() {
    ++storyStarts;
}
void TitleStandIn() {}

// Reads the flag from the display node itself, not from the element. The lookup result is used
// unchecked, so the element's id must belong to a live node.
bool Shown(const UiElement& e) {
    return modelLayer.NodeFromId(e.id)->visible != 0;
}

// Points the engine's global service pointers at its own members, drives the real options screen
// frame by frame through the harness, and unhooks everything in TearDown. The members are
// destroyed only after TearDown, so no global is left pointing at a dead one.
class OptionsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        // Taken before Open changes the window flag and the colour depth. Both live in a global
        // that would otherwise carry over into the next test.
        savedMode_ = displayMode;
        soundManager = &sound;
        // After the harness's start-up, which reads the configuration and probes the device.
        archiveManager = &archives;
        graphicsDevice = &device;
        volumeMixer = &mixer;
        gameState.SetSceneStart(SceneOptions, &StartOptionsScene);
        gameState.SetSceneStart(SceneAdv, &StoryStandIn);
        // The device here only counts resets: the scene services' textures, which it cannot
        // make, would add the resets of their failure boxes.
        gameState.upperLayer.initSceneServices = nullptr;
        // The screens the options come from and go back to stay empty here.
        gameState.SetSceneStart(SceneTitle, &TitleStandIn);
        storyStarts = 0;
    }
    void TearDown() override {
        gameState.SetSceneStart(SceneOptions, nullptr);
        gameState.SetSceneStart(SceneAdv, nullptr);
        gameState.SetSceneStart(SceneTitle, nullptr);
        // Runs while soundManager still points at the recorder, so it has to stay above the lines
        // that null the pointers.
        gameState.FreeAllSe();
        volumeMixer = nullptr;
        graphicsDevice = nullptr;
        archiveManager = nullptr;
        soundManager = nullptr;
        displayMode = savedMode_;
        // The result is dropped on purpose: this empties the record so that boxes from one test do
        // not show up in the next.
        host::TakeRecordedBoxes();
    }

    // The options entered from `from`, past their slide-in.
    OptionsScreen& Open(std::int16_t from = SceneTitle, bool windowed = false, int depth = 32) {
        // A request left by the last screen runs out first.
        for (int i = 0; i < 40 && gameState.PendingScene() != -1; ++i) game.Step();
        // Set before the scene is entered, because the screen takes its entry values, which cancel
        // later restores, when it starts.
        displayMode.windowed = windowed ? 1 : 0;
        displayMode.colorDepth = depth;
        // Entering the origin scene first makes it the one the options return to. Swapping these
        // two calls would break the tests that expect the pending scene to equal this argument.
        gameState.EnterScene(from);
        gameState.EnterScene(SceneOptions);
        auto* screen = taskScheduler.Data<OptionsScreen>(0);
        // An empty spot away from the sliders, lamps and buttons, so nothing is highlighted when
        // input starts. Tests also right-click here to leave.
        game.SetPointer(600, 20);
        // The slide-in lasts 31 frames. One fewer would leave the screen in StateEntering, where
        // it ignores input.
        game.Steps(31);
        EXPECT_EQ(screen->State(), OptionsScreen::StateLive);
        // Drops what was recorded while entering, so a test sees just the sounds its own actions
        // cause.
        sound.Take();
        return *screen;
    }
    // Holds the left button on a slider's track and drags to x.
    void Drag(int trackY, int x) {
        // The press lands at x 300, inside the track that runs from 247 to 247 + 275 = 522, and
        // gets a frame of its own so the slider is grabbed first. The move and the release take
        // one frame each. Once grabbed, the slider follows the pointer even past the track's end,
        // which the voice case uses by dragging to 245.
        game.SetPointer(300, trackY + 5);
        game.HoldMouseButton(0, true);
        game.Step();
        game.SetPointer(x, trackY + 5);
        game.Step();
        game.HoldMouseButton(0, false);
        game.Step();
    }

    DisplayMode savedMode_;
    soundtest::RecordingSoundManager sound;
    GameHarness game;
    ArchiveManager archives;
    CountingDevice device;
    FakeMixer mixer;
};

TEST_F(OptionsScreenTest, ElementsSlideInBeforeAnyInputIsRead) {
    displayMode.windowed = 0;
    gameState.EnterScene(SceneTitle);
    gameState.EnterScene(SceneOptions);
    auto* screen = taskScheduler.Data<OptionsScreen>(0);
    // The panel starts 480 above its resting place, which is y 0.
    EXPECT_EQ(screen->Panel().y, -480);
    // Remembered rather than assumed, since the test does not set the volume itself. The click on
    // the track must leave it alone.
    const std::int16_t music = gameState.BgmVolume();
    game.Click(80 + 247, 195);  // the music track
    game.Click(160, 395);       // cancel
    // Each click takes two frames, so the two clicks and these 26 steps make 30, one short of the
    // end of the slide.
    game.Steps(26);
    EXPECT_EQ(screen->State(), OptionsScreen::StateEntering);
    EXPECT_EQ(gameState.PendingScene(), -1);
    EXPECT_EQ(gameState.BgmVolume(), music);
    game.Step();  // the 31st frame
    EXPECT_EQ(screen->State(), OptionsScreen::StateLive);
    for (const UiElement* e : {&screen->Panel(), &screen->SpeedKnob(), &screen->VolumeKnob(3),
                               &screen->Lamp(OptionsScreen::RowTextShadow, 1)})
        EXPECT_EQ(e->y, 0) << "resting exactly on its screen point";
}

TEST_F(OptionsScreenTest, DraggingAVolumeSliderSetsItAtOnceAndKeepsIt) {
    // Music has to be playing before the drag for the recorder to see a volume change on it. Open
    // discards the record of this call.
    gameState.PlayBgm(1, 0, 0);
    OptionsScreen& screen = Open();
    // The expected value is the offset from 247 scaled over the 275-pixel track and cut to a whole
    // number. For sound effects 137 * 255 / 275 gives 127; the master volume is a percentage, so
    // 55 * 100 / 275 gives 20. The knob stays at the pointer's offset of 137 instead of snapping
    // to the spot for 127, which would be 136.96 and outside the tolerance.
    struct Case {
        int slider, trackY, x;
        int value;
        float knobX;
    } cases[] = {
        {OptionsScreen::SliderSe, 150, 247 + 137, 127, 137},
        {OptionsScreen::SliderBgm, 190, 247 + 275, 255, 275},
        {OptionsScreen::SliderVoice, 230, 245, 0, 0},  // in the slack left of the track: 0
        {OptionsScreen::SliderMaster, 270, 247 + 55, 20, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        Drag(c.trackY, c.x);
        // Copied after the drag, with the screen still open, which shows that the value reaches
        // the common block at once and does not wait for OK. The master volume is checked in the
        // mixer alone.
        const SaveCommonBlock kept = gameState.CommonBlock();
        switch (c.slider) {
            case OptionsScreen::SliderSe:
                EXPECT_EQ(gameState.SeVolume(), c.value);
                EXPECT_EQ(kept.seVolume, c.value);
                break;
            case OptionsScreen::SliderBgm:
                EXPECT_EQ(gameState.BgmVolume(), c.value);
                EXPECT_EQ(kept.bgmVolume, c.value);
                break;
            case OptionsScreen::SliderVoice:
                EXPECT_EQ(gameState.VoiceVolume(), c.value);
                EXPECT_EQ(kept.voiceVolume, c.value);
                break;
            default:
                EXPECT_EQ(mixer.volume, c.value);
                break;
        }
        EXPECT_NEAR(screen.VolumeKnob(c.slider).x, c.knobX, 0.01);
        // The pointer is held 5 pixels below trackY during the drag, yet the knob may move only
        // sideways.
        EXPECT_EQ(screen.VolumeKnob(c.slider).y, 0);
    }
    // The playing music took its new volume.
    bool musicSet = false;
    // The record covers all four drags, so the loop looks for one matching call among them and
    // ignores the rest.
    for (const std::string& call : sound.Take()) musicSet |= call == "SetBgmVolume 0 255";
    EXPECT_TRUE(musicSet);
    EXPECT_EQ(gameState.PendingScene(), -1) << "the sliders do not leave";
}

TEST_F(OptionsScreenTest, TheTextSpeedSliderRunsFromFifteenToTextAtOnce) {
    OptionsScreen& screen = Open();
    // Lower numbers mean faster text and lie further right. Unlike the volume knobs, this one
    // snaps to a step: at offset 137 the speed becomes 8 and the knob goes to 8 * 275 / 15 =
    // 146.67, away from the pointer. Only speed 1 turns on text at once.
    struct Case {
        int x;
        std::int16_t speed;
        std::int32_t atOnce;
        float knobX;
    } cases[] = {
        {247 + 275, 1, 1, 275},  // the right end shows text at once
        {247, 15, 0, 0},         // the left end
        {247 + 137, 8, 0, 8 * 275.0f / 15},
        {247 + 274, 1, 1, 275},  // just short of the end rounds to speed 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Drag(110, c.x);
        EXPECT_EQ(gameState.TextSpeed(), c.speed);
        EXPECT_EQ(gameState.TextAtOnce(), c.atOnce);
        EXPECT_EQ(gameState.CommonBlock().textSpeed, c.speed);
        EXPECT_NEAR(screen.SpeedKnob().x, c.knobX, 0.01);
    }
}

TEST_F(OptionsScreenTest, LampsSetTheirRowsWithoutASound) {
    OptionsScreen& screen = Open();
    // In each row the left lamp stands for 1 and the right one for 0. Frame skipping and text
    // shadow are switched off and then on again, so both directions are covered.
    struct Case {
        int row, x, y;
        std::int32_t value;
    } cases[] = {
        {OptionsScreen::RowFrameSkipping, 275, 355, 0},
        {OptionsScreen::RowGlyphAntialias, 497, 325, 0},
        {OptionsScreen::RowTextShadow, 497, 355, 0},
        {OptionsScreen::RowFrameSkipping, 220, 355, 1},
        {OptionsScreen::RowTextShadow, 445, 355, 1},
    };
    for (const Case& c : cases) {
        // Row and value share one number, so a failure names both: row 2 with value 1 would read
        // 21.
        SCOPED_TRACE(c.row * 10 + c.value);
        game.Click(c.x, c.y);
        switch (c.row) {
            case OptionsScreen::RowFrameSkipping:
                EXPECT_EQ(gameState.FrameSkipping(), c.value);
                EXPECT_EQ(gameState.CommonBlock().everyFrameDrawn, c.value ^ 1)
                    << "frame skipping on keeps the draw-every-step flag clear";
                break;
            case OptionsScreen::RowGlyphAntialias:
                EXPECT_EQ(gameState.GlyphAntialias(), c.value);
                break;
            default:
                EXPECT_EQ(gameState.TextShadow(), c.value);
                EXPECT_EQ(gameState.CommonBlock().textShadow, c.value);
                break;
        }
        // Lamps are indexed by the value they stand for, and value ^ 1 picks the other lamp of the
        // pair. Exactly one of the two may be lit.
        EXPECT_EQ(Shown(screen.Lamp(c.row, c.value)), true);
        EXPECT_EQ(Shown(screen.Lamp(c.row, c.value ^ 1)), false);
    }
    // Covers all five clicks, because nothing has emptied the record since Open.
    EXPECT_TRUE(sound.TakeEffects().empty());
}

TEST_F(OptionsScreenTest, TheColourDepthResetsTheDeviceOnEveryChoiceInFullScreenOnly) {
    {
        OptionsScreen& screen = Open(SceneTitle, true, 32);
        EXPECT_EQ(device.resets, 0) << "entering resets nothing";
        // In a window the choice is refused outright: the depth stays 32 and lamp 1, the 32-bit
        // one, stays lit.
        game.Click(275, 325);  // 16 bits, in a window
        EXPECT_EQ(GetColorDepth(), 32);
        EXPECT_EQ(device.resets, 0);
        EXPECT_TRUE(Shown(screen.Lamp(OptionsScreen::RowColorDepth, 1)));
        game.Click(160, 395);  // cancel: nothing to reset in a window
        EXPECT_EQ(device.resets, 0);
    }
    // Opens the screen again on the same device, so the counter runs on. It is still 0 here, and
    // the totals below are absolute.
    OptionsScreen& screen = Open(SceneTitle, false, 32);
    EXPECT_EQ(device.resets, 0);
    // Choosing the depth already in force still resets the device; the screen does not compare it
    // with the current one first.
    game.Click(220, 325);  // 32 bits while 32 bits are set
    EXPECT_EQ(device.resets, 1);
    game.Click(275, 325);  // 16 bits
    EXPECT_EQ(device.resets, 2);
    EXPECT_EQ(GetColorDepth(), 16);
    EXPECT_EQ(displayMode.requestedColorDepth, 16);
    DisplayConfig config;
    archives.GetDisplayConfig(config);
    EXPECT_EQ(config.screenBits, 16) << "written to the configuration at exit";
    EXPECT_EQ(config.windowed, 0);
    EXPECT_TRUE(Shown(screen.Lamp(OptionsScreen::RowColorDepth, 0)));
    EXPECT_FALSE(Shown(screen.Lamp(OptionsScreen::RowColorDepth, 1)));
}

TEST_F(OptionsScreenTest, CancelAndRightClickPutBackTheEntryValues) {
    // 0 leaves by a left click on the cancel button, 1 by a right click on empty space. Both must
    // restore the same values and differ only in sound: cancel plays 254, the right click plays
    // nothing.
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        // These must be set before Open, as they are the entry values that should come back. Each
        // differs from what the drags and clicks below set: 90 becomes 255, speed 6 becomes 15,
        // volume 40 becomes 0.
        gameState.SetBgmVolume(90);
        gameState.SetTextSpeed(6);
        gameState.SetFrameSkipping(1);
        mixer.volume = 40;
        // The device outlives both rounds of the loop, so resets are counted from this point.
        const int resets = device.resets;
        OptionsScreen& screen = Open(SceneTitle, false, 32);
        Drag(190, 247 + 275);
        Drag(110, 247);
        Drag(270, 247);
        game.Click(275, 355);  // frame skipping off
        game.Click(275, 325);  // 16 bits
        // Proves the changes took hold first. Without that, the checks after leaving could pass on
        // values that never moved.
        ASSERT_EQ(gameState.BgmVolume(), 255);
        ASSERT_EQ(GetColorDepth(), 16);
        sound.TakeEffects();
        if (button == 0)
            game.Click(460, 395);  // cancel
        else
            game.Click(600, 20, 1);
        EXPECT_EQ(gameState.BgmVolume(), 90);
        EXPECT_EQ(gameState.TextSpeed(), 6);
        EXPECT_EQ(gameState.FrameSkipping(), 1);
        EXPECT_EQ(mixer.volume, 40);
        EXPECT_EQ(GetColorDepth(), 32);
        EXPECT_EQ(device.resets, resets + 2) << "the 16-bit choice, then back at the entry depth";
        // The knob has to move back with the value: 90 * 275 / 255 is about 97.06.
        EXPECT_NEAR(screen.VolumeKnob(OptionsScreen::SliderBgm).x, 90 * 275 / 255.0, 0.01);
        EXPECT_EQ(sound.TakeEffects(), button == 0 ? std::vector<int>{254} : std::vector<int>{});
        EXPECT_EQ(screen.Leaving(), 1u);
        EXPECT_EQ(gameState.PendingScene(), SceneTitle);
    }
}

TEST_F(OptionsScreenTest, DefaultsSetTheFreshValuesAndStay) {
    // Each setting starts away from its default, so a default that was not applied cannot pass
    // unnoticed. Opening at 16 bits does the same for the colour depth and accounts for the single
    // reset.
    gameState.SetSeVolume(10);
    gameState.SetBgmVolume(20);
    gameState.SetVoiceVolume(30);
    gameState.SetTextSpeed(12);
    gameState.SetFrameSkipping(0);
    gameState.SetGlyphAntialias(0);
    gameState.SetTextShadow(0);
    OptionsScreen& screen = Open(SceneTitle, false, 16);
    const int resets = device.resets;
    // Hovering for a frame before the click lets the highlight be checked on its own. It makes no
    // sound, as the effects list below holds the click alone.
    game.SetPointer(130, 390);
    game.Step();
    EXPECT_TRUE(Shown(screen.ButtonHighlight(OptionsScreen::ButtonDefaults)));
    game.Click(130, 390);
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{238});
    EXPECT_EQ(gameState.SeVolume(), 174);
    EXPECT_EQ(gameState.BgmVolume(), 140);
    EXPECT_EQ(gameState.VoiceVolume(), 255);
    EXPECT_EQ(gameState.TextSpeed(), 4);
    EXPECT_EQ(gameState.TextAtOnce(), 0);
    EXPECT_EQ(gameState.FrameSkipping(), 1);
    EXPECT_EQ(gameState.GlyphAntialias(), 1);
    EXPECT_EQ(gameState.TextShadow(), 1);
    EXPECT_EQ(mixer.volume, 66) << "the master volume the game started with";
    EXPECT_EQ(GetColorDepth(), 32);
    EXPECT_EQ(device.resets, resets + 1);
    // Speed 4 sits at step 12 of 15, which is 220 pixels along the track.
    EXPECT_NEAR(screen.SpeedKnob().x, 12 * 275 / 15.0, 0.01);
    EXPECT_EQ(screen.Leaving(), 0u);
    EXPECT_EQ(gameState.PendingScene(), -1);
}

TEST_F(OptionsScreenTest, OkAndRightClickReturnToTheSceneTheyCameFrom) {
    // OK from the title: state 2 on the click, the request on the next frame, once.
    OptionsScreen& fromTitle = Open(SceneTitle);
    Drag(150, 247 + 100);
    const std::int16_t se = gameState.SeVolume();
    game.Click(400, 390);
    EXPECT_EQ(sound.TakeEffects(), std::vector<int>{238});
    EXPECT_EQ(fromTitle.State(), OptionsScreen::StateLeaving);
    EXPECT_EQ(gameState.PendingScene(), -1);
    game.Step();
    EXPECT_EQ(gameState.PendingScene(), SceneTitle);
    EXPECT_EQ(fromTitle.Leaving(), 1u);
    EXPECT_EQ(gameState.SeVolume(), se) << "OK keeps what was set";

    // A right click in the options entered from a story scene goes back to the story.
    gameState.SetTextSpeed(9);
    Open(SceneAdv);
    // Read after Open, which enters the story scene itself, so the difference counts only the
    // return.
    const int before = storyStarts;
    Drag(110, 247 + 275);
    ASSERT_EQ(gameState.TextSpeed(), 1);
    game.Click(600, 20, 1);
    EXPECT_EQ(gameState.PendingScene(), SceneAdv);
    EXPECT_EQ(gameState.TextSpeed(), 9);
    EXPECT_EQ(gameState.TextAtOnce(), 0);
    // Gives the pending request time to run out and the scene change to happen.
    game.Steps(16);
    EXPECT_EQ(gameState.CurrentScene(), SceneAdv);
    EXPECT_EQ(gameState.PreviousScene(), SceneOptions) << "the story resumes from its stored state";
    EXPECT_EQ(storyStarts, before + 1);
}

TEST_F(OptionsScreenTest, WithoutAMixerTheMasterSliderSetsNothing) {
    // Cleared before Open, so the screen has no mixer from its first frame. The fake object still
    // exists and shows by its unchanged 40 that nothing reached it.
    volumeMixer = nullptr;
    OptionsScreen& screen = Open();
    EXPECT_EQ(screen.Snapshot().masterVolume, 0);
    Drag(270, 247 + 275);
    EXPECT_EQ(mixer.volume, 40);
    // The slider itself still works: its knob follows the drag although there is no volume to set.
    EXPECT_NEAR(screen.VolumeKnob(OptionsScreen::SliderMaster).x, 275, 0.01);
}

}  // namespace
