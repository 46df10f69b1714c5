/*
 * Runs the options as sheet elements laid over a backdrop, with the live settings kept in the game
 * state, the display and the volume mixer. Init snapshots those settings, builds the elements and
 * applies the snapshot, which puts lamps and knobs in step with it. The task then steps the
 * slide-in, and only after that does LiveFrame turn the mouse into setter calls that act at once.
 * Cancelling applies the snapshot again through the same ApplyValues, so settings and picture go
 * back together. Leave asks for the previous scene and ends all further work.
 */
#include "frontend/OptionsScreen.h"

#include <algorithm>
#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/VolumeMixer.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"

namespace {
// Sliding elements start this far above their place and come down at 30 pixels a frame,
// slowing by 0.97 each frame.
constexpr float SlideHeight = 480, SlideSpeed = 30, SlideDeceleration = 0.97f;
constexpr std::int16_t LampAlpha = 210;
constexpr float VolumeMaximum = 255, MasterMaximum = 100;
constexpr float ButtonWidth = 80, ButtonHeight = 30, LampWidth = 47, LampHeight = 22;
constexpr float TrackHeight = 22;

// An element's rectangle on the sheet and the screen point of its top-left corner.
struct Look {
    float u, v, width, height;
    float x, y;
};
constexpr Look BackgroundLook{0, 0, 640, 480, 0, 0};
constexpr Look PanelLook{0, 532, 508, 393, 69, 34};
// Per row, the lamp of value 0, then the lamp of value 1.
constexpr Look LampLooks[OptionsScreen::RowCount][2] = {
    {{47, 480, 47, 22, 270, 320}, {0, 480, 47, 22, 218, 320}},     // colour depth 16 / 32
    {{141, 480, 47, 22, 270, 350}, {94, 480, 47, 22, 218, 350}},   // frame skipping
    {{248, 480, 47, 22, 492, 320}, {201, 480, 47, 22, 440, 320}},  // anti-aliased glyphs
    {{141, 480, 47, 22, 492, 350}, {94, 480, 47, 22, 440, 350}},   // text shadow
};
constexpr Look ButtonLooks[OptionsScreen::ButtonCount] = {
    {0, 502, 80, 30, 118, 383},    // defaults
    {80, 502, 80, 30, 370, 383},   // OK
    {160, 501, 80, 30, 449, 383},  // cancel
};
constexpr std::int16_t ButtonSounds[OptionsScreen::ButtonCount] = {SePick, SePick, SeCancel};
constexpr Look SpeedKnobLook{190, 480, 10, 22, 247, 110};
// Sound effects, music, voices, master.
constexpr Look VolumeKnobLooks[OptionsScreen::VolumeSliderCount] = {
    {190, 480, 10, 22, 247, 150},
    {190, 480, 10, 22, 247, 190},
    {190, 480, 10, 22, 247, 230},
    {190, 480, 10, 22, 247, 270},
};

// The value at the right end of a track: 100 for the master slider, 255 for the other three.
// Placing and dragging both scale by it, so they stay inverse to each other.
float SliderMaximum(int slider) {
    return slider == OptionsScreen::SliderMaster ? MasterMaximum : VolumeMaximum;
}

// The resting place goes into the origin, negated, so the element's own x and y are only offsets
// from it. That lets the slide work on y alone and lets a knob's x be its distance along the
// track.
void BuildElement(UiElement* e, std::int16_t sheet, const Look& look, bool slides) {
    SetElementTexture(e, sheet, 1);
    BuildElementQuadFromPairs(e, FloatPoint{look.u, look.v}, FloatPoint{look.width, look.height});
    MoveElement(e, 0, slides ? -SlideHeight : 0);
    SetElementOrigin(e, -look.x, -look.y);
    // Slowing by 0.97 a frame, the steps could add up to about 30 / 0.03 = 1000 pixels, well over
    // the 480 needed, so the slide arrives before its speed dies away. Elements built without a
    // slide get the speed too, but Update doesn't step them.
    SetElementVelocity(e, 0, SlideSpeed);
}

bool Hit(const Look& look, float width, float height, std::int32_t x, std::int32_t y) {
    return HitTestRect(look.x, look.y, width, height, x, y) != 0;
}

}  // namespace

OptionValues OptionsScreen::Defaults() {
    OptionValues v;
    v.colorDepthChoice = 1;
    v.frameSkipping = 1;
    v.glyphAntialias = 1;
    v.seVolume = 174;
    v.bgmVolume = 140;
    v.voiceVolume = 255;
    v.textSpeed = 4;
    // The one default that isn't fixed: it comes from the mixer's saved volume, or is 0 without a
    // mixer.
    v.masterVolume = volumeMixer ? static_cast<float>(volumeMixer->GetSavedVolume()) : 0;
    v.textShadow = 1;
    return v;
}

void OptionsScreen::TakeSnapshot(OptionValues& v) {
    // Any depth other than 32 is recorded as choice 0, the 16-bit one.
    v.colorDepthChoice = GetColorDepth() == 32 ? 1 : 0;
    v.frameSkipping = gameState.FrameSkipping();
    v.glyphAntialias = gameState.GlyphAntialias();
    v.seVolume = gameState.SeVolume();
    v.bgmVolume = gameState.BgmVolume();
    v.voiceVolume = gameState.VoiceVolume();
    v.textSpeed = gameState.TextSpeed();
    std::int32_t master = 0;
    if (volumeMixer && !volumeMixer->GetVolume(master)) master = 0;
    v.masterVolume = static_cast<float>(master);
    v.textShadow = gameState.TextShadow();
}

// The order matters: the snapshot has to be taken before anything is applied, and the elements
// have to exist before ApplyValues shows lamps and moves knobs. While initialising is set,
// applying the colour depth only refreshes its lamps, so opening the screen doesn't reset the
// graphics device.
void OptionsScreen::Init() {
    leaving = 0;
    initialising = 1;
    state = StateEntering;
    background = panel = UiElement{};
    for (UiElement& e : buttonHighlights) e = UiElement{};
    for (auto& row : lamps) row[0] = row[1] = UiElement{};
    for (UiElement& e : volumeKnobs) e = UiElement{};
    speedKnob = UiElement{};
    TakeSnapshot(snapshot);

    sheet = LoadScreenSheet(SheetPicture);
    BuildElement(&background, sheet, BackgroundLook, false);
    BuildElement(&panel, sheet, PanelLook, true);
    for (int row = 0; row < RowCount; ++row)
        for (int value = 1; value >= 0; --value) {
            UiElement* lamp = &lamps[row][value];
            BuildElement(lamp, sheet, LampLooks[row][value], true);
            ShowElement(lamp, 0);
            SetElementAlpha(lamp, LampAlpha, 0);
        }
    for (int i = 0; i < ButtonCount; ++i) {
        BuildElement(&buttonHighlights[i], sheet, ButtonLooks[i], false);
        ShowElement(&buttonHighlights[i], 0);
        SetElementOpaque(&buttonHighlights[i], 0);
    }
    for (int i = 0; i < VolumeSliderCount; ++i)
        BuildElement(&volumeKnobs[i], sheet, VolumeKnobLooks[i], true);
    BuildElement(&speedKnob, sheet, SpeedKnobLook, true);

    ApplyValues(snapshot);
    initialising = 0;
}

// Sets every option and its lamp or knob from one set of values; used on entry, for the defaults
// and for a cancel. After Init it goes through the full colour depth path, so in full screen both
// the defaults and a cancel reset the device.
void OptionsScreen::ApplyValues(const OptionValues& v) {
    SetColorDepthChoice(v.colorDepthChoice);
    SetGlyphAntialiasChoice(v.glyphAntialias);
    SetFrameSkippingChoice(v.frameSkipping);
    SetTextShadowChoice(v.textShadow);

    SetSeVolume(static_cast<std::int32_t>(v.seVolume));
    SetBgmVolume(static_cast<std::int32_t>(v.bgmVolume));
    SetVoiceVolume(static_cast<std::int32_t>(v.voiceVolume));
    SetMasterVolume(static_cast<std::int32_t>(v.masterVolume));
    PlaceVolumeKnob(SliderSe, v.seVolume);
    PlaceVolumeKnob(SliderBgm, v.bgmVolume);
    PlaceVolumeKnob(SliderVoice, v.voiceVolume);
    PlaceVolumeKnob(SliderMaster, v.masterVolume);

    gameState.SetTextSpeed(static_cast<std::int16_t>(v.textSpeed));
    // PlaceSpeedKnob below sets this switch again from the knob's place. For whole speeds the two
    // agree: speed 1 gives 1, speed 2 and up give 0.
    gameState.SetTextAtOnce(v.textSpeed <= 1 ? 1 : 0);
    PlaceSpeedKnob(v.textSpeed);
}

// ---- setters ----

void OptionsScreen::SetColorDepthChoice(std::int32_t choice) {
    // In a window the screen keeps the desktop's depth.
    if (!initialising && displayMode.windowed == 0) {
        const std::int32_t depth = choice == 0 ? 16 : 32;
        StoreColorDepth(depth);
        if (archiveManager) archiveManager->SetDisplayConfig(depth, displayMode.windowed);
        // Every choice resets, also to the depth in force (the device never has a depth
        // buffer, so there is none to leave out of the new parameters).
        if (graphicsDevice) graphicsDevice->Reset(1);
    }
    // The lamps follow the depth reported after the attempt, not the choice, so a click in a
    // window leaves them as they were.
    RefreshDepthLamps();
}

// A depth that is neither 32 nor 16 leaves both lamps unchanged.
void OptionsScreen::RefreshDepthLamps() {
    const std::int32_t depth = GetColorDepth();
    if (depth == 32) {
        ShowRowLamps(RowColorDepth, 1);
    } else if (depth == 16) {
        ShowRowLamps(RowColorDepth, 0);
    }
}

// Lights exactly one lamp of the row; any value but 1 counts as 0.
void OptionsScreen::ShowRowLamps(int row, std::int32_t value) {
    ShowElement(&lamps[row][1], value == 1 ? 1 : 0);
    ShowElement(&lamps[row][0], value == 1 ? 0 : 1);
}

void OptionsScreen::SetFrameSkippingChoice(std::int32_t choice) {
    gameState.SetFrameSkipping(choice);
    ShowRowLamps(RowFrameSkipping, choice);
}

void OptionsScreen::SetGlyphAntialiasChoice(std::int32_t choice) {
    gameState.SetGlyphAntialias(choice);
    ShowRowLamps(RowGlyphAntialias, choice);
}

void OptionsScreen::SetTextShadowChoice(std::int32_t choice) {
    gameState.SetTextShadow(choice);
    ShowRowLamps(RowTextShadow, choice);
}

void OptionsScreen::SetSeVolume(std::int32_t value) {
    gameState.SetSeVolume(static_cast<std::int16_t>(value));
}

void OptionsScreen::SetBgmVolume(std::int32_t value) {
    gameState.SetBgmVolume(static_cast<std::int16_t>(value));
}

void OptionsScreen::SetVoiceVolume(std::int32_t value) {
    gameState.SetVoiceVolume(static_cast<std::int16_t>(value));
}

void OptionsScreen::SetMasterVolume(std::int32_t value) {
    // The mixer takes an unsigned value, so a negative one is raised to 0 first; cast as it is, it
    // would become a huge volume.
    if (volumeMixer) volumeMixer->SetVolume(static_cast<std::uint32_t>(std::max(value, 0)));
}

void OptionsScreen::SetVolumeOf(int slider, std::int32_t value) {
    switch (slider) {
        case SliderSe:
            SetSeVolume(value);
            break;
        case SliderBgm:
            SetBgmVolume(value);
            break;
        case SliderVoice:
            SetVoiceVolume(value);
            break;
        default:
            SetMasterVolume(value);
            break;
    }
}

void OptionsScreen::SetRowChoice(int row, std::int32_t value) {
    switch (row) {
        case RowColorDepth:
            SetColorDepthChoice(value);
            break;
        case RowFrameSkipping:
            SetFrameSkippingChoice(value);
            break;
        case RowGlyphAntialias:
            SetGlyphAntialiasChoice(value);
            break;
        default:
            SetTextShadowChoice(value);
            break;
    }
}

// ---- sliders ----

void OptionsScreen::PlaceVolumeKnob(int slider, float value) {
    UiElement* knob = &volumeKnobs[slider];
    const float x = std::clamp(value * TrackLength / SliderMaximum(slider), 0.0f, TrackLength);
    MoveElement(knob, x, knob->y);
}

// The reverse of PlaceVolumeKnob, from the pointer's x. At x 384 the distance is 137, so a 255
// slider gets 127.04: 127 is stored, while the knob is placed from the unrounded value and stays
// under the pointer.
void OptionsScreen::DragVolume(int slider) {
    const float m = SliderMaximum(slider);
    const float d = std::clamp(static_cast<float>(mouseX) - TrackX, 0.0f, TrackLength);
    float value = m * d / TrackLength;
    if (d >= TrackLength || value >= m) value = m;
    SetVolumeOf(slider, static_cast<std::int32_t>(value));
    PlaceVolumeKnob(slider, value);
}

// Right means faster: the distance maps to 1..15 and is taken from 16 to give frames per step. At
// x 347 the distance is 100, b is about 5.45 and the speed 10.
void OptionsScreen::DragTextSpeed() {
    float d = std::max(static_cast<float>(mouseX) - TrackX, 0.0f);
    if (d >= TrackLength) {
        d = TrackLength;
        gameState.SetTextAtOnce(1);
    } else {
        gameState.SetTextAtOnce(0);
    }
    const float b = std::clamp(d * 15 / TrackLength, 1.0f, 15.0f);
    const auto speed = std::max(static_cast<std::int32_t>(16 - b), 1);
    gameState.SetTextSpeed(static_cast<std::int16_t>(speed));
    // Placing the knob from the whole speed makes it snap: for a distance of 100 it goes to 110.
    // It also has the last word on showing text at once, since a distance of 260 already rounds to
    // speed 1 and so to the end stop.
    PlaceSpeedKnob(static_cast<float>(speed));
}

void OptionsScreen::PlaceSpeedKnob(float speed) {
    // Speed 4 gives c 12 and x 220. Speed 15 would give c 1, which is pulled to 0 so that the
    // slowest speed rests at the left end; speed 1 gives 15, the right end.
    float c = 16 - speed;
    if (c <= 1) c = 0;
    if (c >= 15) c = 15;
    float x = c * TrackLength / 15;
    if (x <= 0) x = 0;
    if (x >= TrackLength) {
        x = TrackLength;
        gameState.SetTextAtOnce(1);
    } else {
        gameState.SetTextAtOnce(0);
    }
    MoveElement(&speedKnob, x, speedKnob.y);
}

// ---- the frame ----

void OptionsScreen::Update() {
    if (leaving) return;
    switch (state) {
        case StateEntering: {
            // The count starts afresh each frame, so the screen goes live only in a frame where
            // all fourteen sliding elements report arrival: the panel, eight lamps, four volume
            // knobs and the speed knob. Until then the mouse isn't read, so even a right click
            // does nothing.
            int arrived = StepElementMotion(&panel, 0, SlideDeceleration, 1, 1) != 0;
            for (auto& row : lamps)
                for (UiElement& lamp : row)
                    arrived += StepElementMotion(&lamp, 0, SlideDeceleration, 1, 1) != 0;
            for (UiElement& knob : volumeKnobs)
                arrived += StepElementMotion(&knob, 0, SlideDeceleration, 1, 1) != 0;
            arrived += StepElementMotion(&speedKnob, 0, SlideDeceleration, 1, 1) != 0;
            if (arrived == 1 + 2 * RowCount + VolumeSliderCount + 1) state = StateLive;
            break;
        }
        case StateLive:
            LiveFrame();
            break;
        default:
            Leave();
            break;
    }
}

// Handles one frame of input in a fixed order: right click, buttons, lamps, tracks. The first area
// under the pointer ends the frame, clicked or not, so one click can't act twice.
void OptionsScreen::LiveFrame() {
    const bool cancelled = gameState.IsButtonClicked(MouseRight) != 0;
    gameState.GetMousePosition(mouseX, mouseY);
    // Highlights are cleared before any test, so a button is lit only in frames where the pointer
    // is over it.
    for (UiElement& e : buttonHighlights) ShowElement(&e, 0);
    if (cancelled) {
        ApplyValues(snapshot);
        Leave();
        return;
    }
    RefreshDepthLamps();
    const bool clicked = gameState.IsButtonClicked(MouseLeft) != 0;

    for (int i = 0; i < ButtonCount; ++i) {
        if (!Hit(ButtonLooks[i], ButtonWidth, ButtonHeight, mouseX, mouseY)) continue;
        ShowElement(&buttonHighlights[i], 1);
        if (clicked) {
            gameState.PlaySe(ButtonSounds[i]);
            if (i == ButtonDefaults) {
                ApplyValues(Defaults());
            } else if (i == ButtonOk) {
                // OK has nothing left to store, as each change was applied when made. The next
                // Update sees this state and leaves; cancel leaves within the same frame.
                state = StateLeaving;
            } else {
                ApplyValues(snapshot);
                Leave();
            }
        }
        return;
    }

    for (int row = 0; row < RowCount; ++row)
        for (int value = 0; value < 2; ++value) {
            if (!Hit(LampLooks[row][value], LampWidth, LampHeight, mouseX, mouseY)) continue;
            if (clicked) SetRowChoice(row, value);
            return;
        }

    // Tracks follow the held button rather than a click, so a value changes every frame of a drag.
    // Nothing captures the drag: it stops when the pointer leaves the track and moves to another
    // slider if the pointer gets there with the button down.
    const bool held = gameState.IsMouseButtonHeld(MouseLeft) != 0;
    for (int i = 0; i < VolumeSliderCount; ++i) {
        if (!HitTestRect(TrackX, VolumeKnobLooks[i].y, TrackLength, TrackHeight, mouseX, mouseY))
            continue;
        if (held) DragVolume(i);
        return;
    }
    if (HitTestRect(TrackX, SpeedKnobLook.y, TrackLength, TrackHeight, mouseX, mouseY) && held)
        DragTextSpeed();
}

// Setting leaving makes Update return at once from then on, so the scene is requested a single
// time.
void OptionsScreen::Leave() {
    if (leaving) return;
    gameState.RequestScene(gameState.PreviousScene(), 1);
    leaving = 1;
}

void OptionsScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<OptionsScreen>()) screen->Update();
}

void StartOptionsScene() {
    const std::int16_t id = taskScheduler.CreateTask<OptionsScreen>(OptionsScreenTaskProc);
    if (id < 0) return;
    auto* screen = taskScheduler.Data<OptionsScreen>(id);
    screen->Init();
}
