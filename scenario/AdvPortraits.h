#pragma once
#include <cstdint>

class AdvScene;
struct AdvSaveBlock;
struct PortraitSlot;

// The story scene's four portraits (slots 0..3) and sixteen name plates (0..15): the character
// and expression each slot shows, where and how it is drawn, the speaker's plate and its slide,
// and the timed portrait effects. What they show is kept in the save block's portrait slots;
// the nodes and textures there are this scene's own.
class AdvPortraits {
  public:
    static constexpr int PortraitCount = 4;
    static constexpr int CharacterTableCount = 59;
    // The height at which a portrait stands on its position.
    static constexpr std::int16_t NeutralHeight = 160;
    // Where the plates rest.
    static constexpr std::int16_t PlateRestX = 0, PlateRestY = 366;

    AdvPortraits(AdvScene& scene, AdvSaveBlock& block) : scene_(scene), block_(block) {}
    AdvPortraits(const AdvPortraits&) = delete;
    AdvPortraits& operator=(const AdvPortraits&) = delete;

    void CreatePortraits();
    void CreateNamePlates();
    void SetPortraitCharacter(std::int16_t slot, std::int16_t character);
    void LoadNamePlate(std::int16_t slot, std::int16_t character);
    void SetPortraitExpression(std::int16_t slot, std::int16_t expression);
    void ShowPortrait(std::int16_t slot, std::int16_t on);
    void SetPortraitAlpha(std::int16_t slot, std::uint8_t alpha);
    void SetSecondHalf(std::int16_t slot, std::int16_t on, std::int16_t partner);
    void SetPortraitGhost(std::int16_t slot, std::int16_t on);
    void SetPortraitGhostOffset(std::int16_t slot, std::int16_t dx, std::int16_t dy);
    void SetPortraitPosition(std::int16_t slot, std::int16_t x, std::int16_t y);
    void MovePortraitBy(std::int16_t slot, std::int16_t dx, std::int16_t dy);
    void PlacePortraitInDepth(std::int16_t slot, std::int16_t sx, std::int16_t sy);
    void SetPortraitDepth(std::int16_t slot, std::int16_t depth);
    void SetPortraitHeight(std::int16_t slot, std::int16_t height);
    void SetPortraitOrigin(std::int16_t slot, float x, float y);
    void SetPortraitScale(std::int16_t slot, float sx, float sy);
    void AddPortraitScale(std::int16_t slot, float dsx, float dsy);
    void SetPortraitRotation(std::int16_t slot, float degrees);
    void AddPortraitRotation(std::int16_t slot, float degrees);
    void SetPortraitFilter(std::int16_t slot, std::int16_t mode);
    void SetPortraitBlend(std::int16_t slot, std::int16_t mode);
    void TintPortraits(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // The camera's per-slot step: the screen position from the world position and depth.
    void PlacePortrait(std::int16_t slot);
    void PlacePortraitOnScreen(std::int16_t slot, float x, float y);
    void SelectSpeaker(std::int16_t slot);
    void ShowNamePlate();
    void HideNamePlates();
    void PlaceNamePlates(std::int16_t x, std::int16_t y);
    void SetNamePlateShake(std::int16_t dx, std::int16_t dy);
    // The picture of a character's expression: single-picture mode, or half 0 / 1 of the
    // two-picture mode; -1 when the character has no such picture.
    static std::int16_t ExpressionPicture(std::int16_t character, std::int16_t expression);
    static std::int16_t TwoPictureHalf(std::int16_t character, std::int16_t expression,
                                       std::int16_t half);
    // The name-plate picture of character c (1..110); -1 outside.
    static std::int16_t NamePlatePicture(std::int16_t character);

    // Timed portrait effects: true when the opcode is to wait for the effect (see AdvScene).
    bool FadeInPortrait(std::int16_t slot, std::int16_t frames);
    bool FadeOutPortrait(std::int16_t slot, std::int16_t frames);
    // The alpha step counts itself and never makes the script wait: its opcode does neither,
    // but the effect's end counts it down like every effect. True when it was started.
    bool StepPortraitAlpha(std::int16_t slot, std::int16_t delta, std::int16_t frames);
    bool StepPortraitScale(std::int16_t slot, float dx, float dy, std::int16_t frames);
    bool StepPortraitMove(std::int16_t slot, std::int16_t dx, std::int16_t dy, std::int16_t frames);
    bool DriftPortrait(std::int16_t slot, std::int16_t vx, std::int16_t vy, std::int16_t frames,
                       std::int16_t mode);
    // While another camera effect runs nothing starts, the count is given back and true is
    // returned: the opcode's count restores it and its wait ends with the running effect.
    bool FocusCameraOnPortrait(std::int16_t slot, std::int16_t frames, std::int16_t vertical);

    // The slide of the plates ended.
    void EndPlateSlide();
    // Slot `slot`'s record (0..15, checked by the caller), and the end values a timed effect
    // leaves in it.
    const PortraitSlot& Slot(std::int16_t slot) const;
    void RecordAlpha(std::int16_t slot, std::int16_t alpha);
    void RecordScale(std::int16_t slot, float sx, float sy);

    std::int16_t SpeakerSlot() const { return speakerSlot_; }
    bool NamePlateShown() const { return namePlateShown_ != 0; }
    bool PlateSlideRunning() const { return plateSlideRunning_ != 0; }
    std::int16_t NamePlateX() const { return namePlateX_; }
    std::int16_t NamePlateY() const { return namePlateY_; }
    std::int32_t PlateShakeX() const { return plateShakeX_; }
    // Plate texture t (0..3): the system-memory copy and the video copy that is drawn.
    std::int16_t PlateTexture(int t) const { return t >= 0 && t < 4 ? plateTextures_[t] : -1; }
    std::int16_t PlateVideoTexture(int t) const {
        return t >= 0 && t < 4 ? plateVideoTextures_[t] : -1;
    }
    // Moves the plates' resting x without moving hidden plates.
    void SetNamePlateX(std::int16_t x) { namePlateX_ = x; }

  private:
    // Loads one picture into a slot texture: fitted to 512 x 512 and kept as the restore
    // source of the slot's texture. The new system texture, or -1.
    std::int16_t LoadPortraitPicture(std::int16_t picture, std::int16_t oldPicture,
                                     std::int16_t texture);
    void ApplyPortraitNodes(std::int16_t slot);

    AdvScene& scene_;
    AdvSaveBlock& block_;
    std::int16_t speakerSlot_ = 0;
    std::int32_t namePlateShown_ = 0;
    std::int16_t plateSlideTask_ = -1;
    std::int16_t plateSlideRunning_ = 0;
    // The plates' top-left corner and their shake offset.
    std::int16_t namePlateX_ = 0, namePlateY_ = 366;
    std::int32_t plateShakeX_ = 0, plateShakeY_ = 0;
    // Four 256 x 256 textures of four 64-pixel bands.
    std::int16_t plateTextures_[4] = {-1, -1, -1, -1};
    std::int16_t plateVideoTextures_[4] = {-1, -1, -1, -1};
};
