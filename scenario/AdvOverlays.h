#pragma once
#include <cstdint>

class AdvScene;
struct AdvSaveBlock;

// The story scene's two colour overlays, 0 below the portraits and 1 above them, with their
// timed alpha changes and endless pulse, and the status popup that shows a change of a
// character's level (kind 0), bond (1) or condition (2). An overlay number outside 0..1 is
// ignored. What the overlays show is kept in the save block.
class AdvOverlays {
  public:
    AdvOverlays(AdvScene& scene, AdvSaveBlock& block) : scene_(scene), block_(block) {}
    AdvOverlays(const AdvOverlays&) = delete;
    AdvOverlays& operator=(const AdvOverlays&) = delete;

    // Each overlay is made once, in draw order.
    void Create(std::int16_t n);
    void Show(std::int16_t n, std::int16_t on);
    void SetColor(std::int16_t n, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void SetAlpha(std::int16_t n, std::uint8_t alpha);
    void SetBlend(std::int16_t n, std::int16_t mode);
    void AddAlpha(std::int16_t n, std::int32_t delta);
    // Timed changes: true when the opcode is to wait for the effect (see AdvScene).
    bool StepAlpha(std::int16_t n, std::int16_t delta, std::int16_t frames);
    bool FadeIn(std::int16_t n, std::int16_t target, std::int16_t frames);
    bool FadeTo(std::int16_t n, std::int16_t target, std::int16_t frames);
    // Endless, not counted as a script effect; kept in the save block. A new pulse replaces a
    // running one.
    void StartPulse(std::int16_t n, std::int16_t from, std::int16_t to, std::int16_t halfPeriod);
    void StopPulse();
    // A restored block's overlays shown again and its pulse restarted.
    void Restore();

    // The popup is made once, after the message window.
    void CreateStatusPopup();
    void FillStatusPopup(std::int16_t character, std::int16_t kind, std::int16_t amount);
    void ShowStatusPopup();
    void PlaceStatusPopup(std::int16_t x, std::int16_t y);
    // The popup's slide ended.
    void EndStatusPopup();

    std::int16_t Node(std::int16_t n) const { return n == 0 || n == 1 ? nodes_[n] : -1; }
    bool StatusPopupRunning() const { return statusPopupRunning_ != 0; }
    // The popup's label, texture and its restore source, and its nodes: icon, labels level /
    // bond / condition, plus and minus signs.
    std::int16_t PopupLabel() const { return popupLabel_; }
    std::int16_t PopupTexture() const { return popupTexture_; }
    std::int16_t PopupSource() const { return popupSource_; }
    std::int16_t PopupNode(int i) const { return i >= 0 && i < 6 ? popupNodes_[i] : -1; }

  private:
    AdvScene& scene_;
    AdvSaveBlock& block_;
    std::int16_t nodes_[2] = {-1, -1};
    std::int16_t pulseTask_ = -1;
    std::int16_t statusPopupTask_ = -1;
    std::int16_t statusPopupRunning_ = 0;
    std::int16_t popupLabel_ = -1, popupTexture_ = -1, popupSource_ = -1;
    std::int16_t popupNodes_[6] = {-1, -1, -1, -1, -1, -1};
};

// The data blocks of the colour overlays' timed changes, their endless pulse and the status
// popup's slide.

// Adds delta to the overlay's alpha each frame.
struct OverlayAlphaStepTask {
    AdvScene* scene;
    std::int16_t overlay, count, frames, delta;
};
void OverlayAlphaStepTaskProc();

// Steps the alpha by step each frame and sets the target exactly in the last frame; the fade
// in starts from 0, the fade to from the alpha the overlay has.
struct OverlayFadeInTask {
    AdvScene* scene;
    std::int16_t overlay, count, frames, target, step;
};
using OverlayFadeToTask = OverlayFadeInTask;
void OverlayFadeInTaskProc();
void OverlayFadeToTaskProc();

// Swings the overlay's alpha up and down by step a frame, turning after half period + 1
// frames; endless.
struct OverlayPulseTask {
    AdvScene* scene;
    std::int16_t overlay, halfPeriod, count, direction;  // direction 1 up, -1 down
    float step, value;
};
void OverlayPulseTaskProc();

// The status popup slides in from the right over 20 frames, stays 140 and slides out over 20.
struct StatusPopupTask {
    AdvScene* scene;
    float x, y;
    std::int16_t count;
};
void StatusPopupTaskProc();

// The popup's icon picture for character 0..29; -1 outside the table.
std::int16_t StatusPopupIcon(std::int16_t character);
