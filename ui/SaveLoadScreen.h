#pragma once
#include <cstdint>

#include "game/SaveSlotHeader.h"

// The list of the 50 save slots, 14 at a time, on a framed panel that slides in from above:
// saves into a slot, loads one, or takes a finished game over into a new play-through. The
// screen object lives in its task's data block; the owners poll State.
class SaveLoadScreen {
  public:
    static constexpr int SlotCount = SaveSlotCount;
    static constexpr int RowCount = 14;
    static constexpr std::int16_t LastFirstSlot = SlotCount - RowCount;  // 36
    static constexpr std::int16_t SheetPicture = 23647;
    static constexpr std::int16_t RowPicture = 23649;
    static constexpr std::int16_t SlideFrames = 24;

    enum Mode : std::int16_t { ModeSave = 0, ModeLoad = 1, ModeCarryOver = 2 };
    enum State : std::int16_t {
        StateList = 0,
        StateLeaving = 1,
        StateClosing = 2,
        StateConfirming = 3,
        StateClosed = 4,
        StateLoaded = 5,
    };

    // Creates the screen's task and builds the hidden screen in its block (sheet: a picture
    // slot of the owner, or -1 to load the screen's own). Null when no task could be created.
    static SaveLoadScreen* CreateTask(std::int16_t sheet);

    void Build(std::int16_t sheet);
    void OpenSave() { Open(ModeSave); }
    void OpenLoad() { Open(ModeLoad); }
    void OpenCarryOver() { Open(ModeCarryOver); }
    void Open(std::int16_t mode);
    void Close();
    // One frame of the screen's task.
    void Update();
    std::int16_t DidPerform() const { return performed_; }
    // 2 or 4: the player left; 5: a load requested a scene change.
    std::int16_t State() const { return state_; }
    // The save, load or carry-over of one slot; 1 when it was done, 0 when the file refused it.
    std::int16_t PerformSlotAction(std::int16_t slot);

    // For the owners' layouts and for tests.
    std::int16_t PanelId() const { return panel_; }
    std::int16_t Mode() const { return mode_; }
    std::int16_t IsActive() const { return active_; }
    std::int16_t FirstSlot() const { return first_; }
    std::int16_t HighlightedRow() const { return highlighted_; }
    std::int16_t HighlightMoving() const { return highlightMoving_ ? 1 : 0; }
    const SaveSlotHeader& Header(int n) const { return headers_[n < 0 || n >= SlotCount ? 0 : n]; }
    std::int16_t RowHitImage(int r) const { return rowHit_[r]; }
    std::int16_t RowChapterImage(int r) const { return rowChapter_[r]; }
    std::int16_t RowDateLabel(int r) const { return rowDate_[r]; }
    std::int16_t RowTimeLabel(int r) const { return rowTime_[r]; }
    std::int16_t RowNumberLabel(int r) const { return rowNumber_[r]; }
    // 0..2 the bar's left, middle and right piece, 3..5 their glows.
    std::int16_t BarImage(int i) const { return i < 3 ? bar_[i] : glow_[i - 3]; }
    std::int16_t BackButton() const { return back_; }
    std::int16_t BackGlow() const { return backGlow_; }
    // 0 up, 1 down, 2 up lit, 3 down lit.
    std::int16_t ArrowImage(int i) const { return arrows_[i]; }
    std::int16_t TitleOrnament(int mode) const { return titles_[mode]; }

    // The slide task's view of the screen.
    void SlideEnded(std::int16_t kind);
    std::int16_t TaskId() const { return task_; }

  private:
    void DrawRows(std::int16_t first);
    void PlaceBar(float y, float height);
    void StartHighlightMove();
    void HighlightStep();
    std::int16_t BackButtonStep(std::int32_t mx, std::int32_t my);
    void ScrollStep(std::int16_t keyRequest, std::int32_t mx, std::int32_t my);
    void ListStep(std::int32_t mx, std::int32_t my);
    void PickSlot(std::int16_t slot);
    void StartSlide(std::int16_t kind);
    bool IsEmptyCopy(const SaveSlotHeader& h) const { return h.chapterNumber == 0xFFFF; }
    void SetBackPictures();

    std::uint32_t highlightMoving_ = 0;
    std::int16_t state_ = StateClosed;
    std::int16_t active_ = 0;
    std::int16_t performed_ = 0;
    std::int16_t frame_ = 0;
    std::int16_t highlightFrame_ = 0;
    std::int16_t highlighted_ = 0;
    std::int16_t panel_ = -1;
    std::int16_t mode_ = ModeSave;
    SaveSlotHeader headers_[SlotCount] = {};
    std::int16_t bar_[3] = {-1, -1, -1};
    std::int16_t glow_[3] = {-1, -1, -1};
    std::int16_t back_ = -1;
    std::int16_t backGlow_ = -1;
    std::int16_t arrows_[4] = {-1, -1, -1, -1};
    std::int16_t titles_[3] = {-1, -1, -1};
    std::int16_t sheetSlot_ = -1;
    std::int16_t rowSlot_ = -1;
    std::int16_t rowHit_[RowCount] = {};
    std::int16_t rowChapter_[RowCount] = {};
    std::int16_t rowDate_[RowCount] = {};
    std::int16_t rowTime_[RowCount] = {};
    std::int16_t rowNumber_[RowCount] = {};
    std::int16_t backHover_ = -1;  // 0 hovered, 2 not, -1 before the first step
    std::int16_t backPulse_ = 0;
    std::int16_t leaving_ = 0;
    std::int16_t leavingCounter_ = 0;
    std::int16_t first_ = 0;
    std::int16_t awaiting_ = 0;
    std::int16_t task_ = -1;
};

// A slide of the screen's panel: 24 frames in from above, or out upwards.
struct SaveScreenSlide {
    SaveLoadScreen* screen = nullptr;
    std::int16_t screenTask = -1;
    std::int16_t kind = 1;  // 1 opening, 2 closing
    std::int16_t counter = 0;
    std::int16_t frames = SaveLoadScreen::SlideFrames;
    std::int16_t panel = -1;
    float startOffset = 0;
    float acceleration = 0;
};

// Scene 11: the screen alone, built hidden.
void StartSaveLoadScene();
