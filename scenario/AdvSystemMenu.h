#pragma once
#include <cstdint>

struct AdvSaveBlock;
class AdvScene;

// The story scene's system menu: the eight-entry panel that the right button opens in the click
// wait, and the save screen and title confirmation that two of its entries open.
class AdvSystemMenu {
  public:
    static constexpr int EntryCount = 8;

    AdvSystemMenu(AdvScene& scene, AdvSaveBlock& block) : scene_(scene), block_(block) {}
    AdvSystemMenu(const AdvSystemMenu&) = delete;
    AdvSystemMenu& operator=(const AdvSystemMenu&) = delete;

    // Builds the hidden panel on the interface sheet (loaded here when not yet).
    void Create(std::int16_t interfaceSheet);
    // Opens the menu with its growing frame, kept inside the screen near (x, y).
    void Open(std::int16_t x, std::int16_t y);
    void Close();
    // One frame of the open menu: hover, keys and the chosen entry.
    void Update();
    // The click wait while the save screen or the title confirmation is open.
    void UpdateSaveScreenMode();
    void UpdateTitleConfirmation();

    bool IsOpen() const { return open_ != 0; }
    // 0 closed, 1 saving, 2 loading.
    std::int32_t SaveScreenMode() const { return saveScreenMode_; }
    bool TitleConfirmOpen() const { return titleConfirmOpen_ != 0; }
    std::int16_t HoveredEntry() const { return hoveredEntry_; }
    // The panel and entry k's row background, hover image (also its hit box) and label.
    std::int16_t Panel() const { return panel_; }
    std::int16_t RowBackground(int k) const { return Valid(k) ? background_[k] : -1; }
    std::int16_t HoverImage(int k) const { return Valid(k) ? hover_[k] : -1; }
    std::int16_t Label(int k) const { return Valid(k) ? label_[k] : -1; }

    // The opening animation's step; true in its last frame.
    bool StepOpening(std::int16_t frame, float width, float height);

  private:
    static bool Valid(int k) { return k >= 0 && k < EntryCount; }
    void Place(std::int16_t x, std::int16_t y);

    AdvScene& scene_;
    AdvSaveBlock& block_;
    std::int16_t panel_ = -1;
    std::int16_t background_[EntryCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t hover_[EntryCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t label_[EntryCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t hoveredEntry_ = -1;
    std::int16_t open_ = 0;
    std::int32_t saveScreenMode_ = 0;
    std::int16_t titleConfirmOpen_ = 0;
};
