#pragma once
#include <cstdint>

#include "frontend/FrontendPictures.h"
#include "ui/UiElement.h"

// Every value the options screen sets: the snapshot taken on entry and the defaults.
struct OptionValues {
    std::int32_t colorDepthChoice = 0;  // 1 32 bits, 0 16 bits
    std::int32_t frameSkipping = 0;
    std::int32_t glyphAntialias = 0;
    float seVolume = 0;      // 0..255
    float bgmVolume = 0;     // 0..255
    float voiceVolume = 0;   // 0..255
    float textSpeed = 0;     // frames per typing step, 1..15; 1 shows text at once
    float masterVolume = 0;  // percent
    std::int32_t textShadow = 0;
};

// Scene 16, the options: colour depth (full screen only), frame skipping, anti-aliased glyphs,
// the text shadow, three sound volumes, the speakers' master volume and the text speed. Every
// change takes effect at once; cancelling puts back what was set on entry. Leaving returns to
// the scene the options were entered from. The data block of the scene's one task.
class OptionsScreen {
  public:
    static constexpr std::int16_t SheetPicture = OptionsSheetPicture;
    enum State : std::int32_t { StateEntering = 0, StateLive = 1, StateLeaving = 2 };
    enum Row { RowColorDepth = 0, RowFrameSkipping = 1, RowGlyphAntialias = 2, RowTextShadow = 3 };
    enum Slider { SliderSe = 0, SliderBgm = 1, SliderVoice = 2, SliderMaster = 3 };
    enum Button { ButtonDefaults = 0, ButtonOk = 1, ButtonCancel = 2 };
    static constexpr int RowCount = 4, VolumeSliderCount = 4, ButtonCount = 3;
    // Every slider track runs from x 247 for 275 pixels; a knob's x is its place along it.
    static constexpr float TrackX = 247, TrackLength = 275;

    // The values a fresh installation has; the master volume is the one found at start-up.
    static OptionValues Defaults();

    void Init();
    void Update();

    std::int32_t State() const { return state; }
    // 1 once the scene the options came from was asked for.
    std::uint32_t Leaving() const { return leaving; }
    // The values set on entry, which a cancel puts back.
    const OptionValues& Snapshot() const { return snapshot; }
    const UiElement& Panel() const { return panel; }
    const UiElement& ButtonHighlight(int button) const { return buttonHighlights[button]; }
    // A row's lamp of value 0 or 1.
    const UiElement& Lamp(int row, int value) const { return lamps[row][value]; }
    const UiElement& VolumeKnob(int slider) const { return volumeKnobs[slider]; }
    const UiElement& SpeedKnob() const { return speedKnob; }

  private:
    void SetColorDepthChoice(std::int32_t choice);
    void SetFrameSkippingChoice(std::int32_t choice);
    void SetGlyphAntialiasChoice(std::int32_t choice);
    void SetTextShadowChoice(std::int32_t choice);
    void SetSeVolume(std::int32_t value);
    void SetBgmVolume(std::int32_t value);
    void SetVoiceVolume(std::int32_t value);
    void SetMasterVolume(std::int32_t value);
    void ApplyValues(const OptionValues& v);
    void TakeSnapshot(OptionValues& v);

    void LiveFrame();
    // The depth lamps show the depth in force.
    void RefreshDepthLamps();
    void ShowRowLamps(int row, std::int32_t value);
    void SetVolumeOf(int slider, std::int32_t value);
    void PlaceVolumeKnob(int slider, float value);
    void DragVolume(int slider);
    void DragTextSpeed();
    // Places the speed knob for a speed and switches text at once with its end stop.
    void PlaceSpeedKnob(float speed);
    void SetRowChoice(int row, std::int32_t value);
    // Asks for the scene the options were entered from; once.
    void Leave();

    std::uint32_t leaving = 0;
    std::uint32_t initialising = 0;
    std::int16_t sheet = -1;
    std::int32_t state = StateEntering;
    UiElement background;
    UiElement panel;
    UiElement buttonHighlights[ButtonCount];
    OptionValues snapshot;
    std::int32_t mouseX = 0, mouseY = 0;
    // Per row, the lamp of value 0 and the lamp of value 1.
    UiElement lamps[RowCount][2];
    UiElement volumeKnobs[VolumeSliderCount];
    UiElement speedKnob;
};

void StartOptionsScene();
void OptionsScreenTaskProc();
