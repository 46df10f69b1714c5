#pragma once
#include <cstdint>

class BattleOverlay;
class BattleRules;

// The battle's displays beside its own picture: the stage background, the HUD, the floating
// numbers and the overlay's captions, each a task of its own. The playback reaches them only
// through these calls; a display whose task is gone is skipped.
class BattleDisplays {
  public:
    std::int16_t CreateStageBackground(std::int16_t stage);
    // The HUD's panels in panel order, with the empty slots' panels greyed out.
    void CreateHud(const BattleRules& rules);
    void CreateNumbers();
    void CreateOverlay();

    std::int16_t StageBackgroundTask() const { return stageBackgroundTask_; }
    std::int16_t HudTask() const { return hudTask_; }
    std::int16_t NumbersTask() const { return numbersTask_; }
    std::int16_t OverlayTask() const { return overlayTask_; }

    // A HUD value change of a panel.
    void HudChange(std::int16_t panel, std::int16_t kind, std::int16_t hold, std::int32_t amount);
    void ShowSkillBanner(std::int16_t icon, std::int16_t targetWord, std::int16_t phaseWord,
                         std::int16_t side);
    void HideSkillBanner(std::int16_t side);
    void ShowBanner(float x, float y, std::int16_t failed);
    void ShowPopWord(float x, float y);
    void DropPlates(std::int16_t side);
    void ShowStampWord(float x, float y);
    void ShowIconLabel(std::int16_t index, float x, float y);
    void ShowFloatingLabel(std::int16_t slot, std::int16_t id, float x, float y);
    // A floating number: colour 0 white, 1 green, 2 red; none in an event battle.
    void ShowNumber(std::int32_t value, std::int32_t x, std::int32_t y, std::int16_t colour);

  private:
    BattleOverlay* Overlay() const;

    std::int16_t stageBackgroundTask_ = -1;
    std::int16_t hudTask_ = -1;
    std::int16_t numbersTask_ = -1;
    std::int16_t overlayTask_ = -1;
    bool eventBattle_ = false;
};
