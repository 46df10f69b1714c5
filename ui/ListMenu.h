#pragma once
#include <cstdint>

// One row of a list menu as its owner describes it: the rectangle of a picture to show and
// where it stands in the panel's content area.
struct ListMenuRow {
    float width = 0, height = 0;
    float textureX = 0, textureY = 0;
    float x = 0, y = 0;
    std::int32_t picture = -1;
};

// The data block of the task that makes one panel image blink between two alphas.
struct BlinkTask {
    std::int16_t panel = -1;
    std::int16_t image = -1;
    std::uint32_t frame = 0;
    std::uint32_t framesPerSweep = 1;
    std::uint32_t sweepsDone = 0;
    std::int32_t sweepLimit = -1;  // -1 endless
    float alpha = 0;
    float alphaStep = 0;
    std::uint8_t upper = 255;
    std::uint8_t lower = 0;
};

// Plays a sound when the item a screen points at changes. Items are compared by address.
class CursorSoundTracker {
  public:
    void Reset();
    void Update(const void* item, std::int16_t se);
    void SetCurrent(const void* item) { current_ = item; }
    std::int16_t IsCurrent(const void* item) const { return item == current_ ? 1 : 0; }

    std::int16_t counters[3] = {};  // for the owner's use

  private:
    const void* current_ = nullptr;
};

// A small pop-up menu of up to ten picture rows on a framed panel, with an optional title plate
// on a second panel. The row under the pointer gets a pulsing highlight bar; a click, or Enter,
// reports the row. Up and Down move the selection and the pointer with it. The owner animates
// the two panels through the slide and scale steps. Lives in its owner's data; its panels and
// pictures belong to the scene.
class ListMenu {
  public:
    static constexpr int MaxRows = 10;
    static constexpr int MaxPictures = 10;
    // What Update returns for a right click or Escape.
    static constexpr std::int16_t Cancelled = -2;

    // templates[0] the row plate, templates[1] the highlight bar.
    void Create(const ListMenuRow templates[2]);
    void SetRows(const ListMenuRow* rows, std::int16_t n);
    void CreateTitle(const ListMenuRow& row);
    void LayoutRows();
    void FitToRows();
    void MoveTo(float x, float y);
    void Show();
    void Hide();
    // One frame: hover, highlight pulse, keys. The row picked this frame (which may be -1 for a
    // click beside every row), Cancelled, or -1.
    std::int16_t Update(std::int32_t mx, std::int32_t my);

    // One frame of a slide; -1 when the panel's top edge stopped at stopY, else 0.
    std::int16_t SlideTitle(float ax, float ay, float stopY);
    std::int16_t SlideList(float ax, float ay, float stopY);
    // One scale step; -1 when it stopped at 0 or at the limit, else 0.
    std::int16_t StepTitleScale(float delta, float limit);
    std::int16_t StepListScale(float delta, float limit);
    void SetTitleScale(float scale);
    void SetListScale(float scale);
    void GetTitleSize(float& width, float& height) const;

    void StartBlink(std::int16_t panel, std::int16_t image, std::int32_t frames,
                    std::int32_t sweepLimit, std::int32_t alphaFrom, std::int32_t alphaTo);
    void StopBlink(std::int16_t panel, std::int16_t image);
    void StartHighlightBlink(std::int32_t frames, std::int32_t sweepLimit, std::int32_t alphaFrom,
                             std::int32_t alphaTo);
    void StopHighlightBlink();

    // For the owner's animations and for tests.
    std::int16_t ListPanel() const { return listPanel_; }
    std::int16_t TitlePanel() const { return titlePanel_; }
    std::int16_t TitleImage() const { return titleImage_; }
    std::int16_t RowCount() const { return rowCount_; }
    std::int16_t PointedRow() const { return pointedRow_; }
    std::int16_t HighlightImage() const { return highlight_; }
    std::int16_t RowImage(int i) const { return i >= 0 && i < rowCount_ ? rowImages_[i] : -1; }
    std::int16_t PlateImage(int i) const { return i >= 0 && i < rowCount_ ? plateImages_[i] : -1; }
    std::int16_t BlinkTaskId() const { return blinkTask_; }
    float TitleScale() const { return titleScale_; }
    float ListScale() const { return listScale_; }

  private:
    std::int16_t PictureSlotFor(std::int32_t picture);
    void PointAt(std::int16_t row);
    std::int16_t Slide(std::int16_t panel, float& vx, float& vy, float ax, float ay, float stopY);
    std::int16_t KeyStep();

    std::int16_t listPanel_ = -1;
    std::int16_t rowImages_[MaxRows] = {};
    std::int16_t plateImages_[MaxRows] = {};
    std::int16_t highlight_ = -1;
    std::int16_t templates_[2] = {-1, -1};
    std::int16_t pictures_[MaxPictures] = {};
    std::int16_t pictureSlots_[MaxPictures] = {};
    std::int16_t rowCount_ = 0;
    std::int16_t pointedRow_ = -1;
    std::int16_t pulse_ = 0;
    float listX_ = 0, titleY_ = 0, listX2_ = 0, listY_ = 0;
    std::int16_t titlePanel_ = -1;
    std::int16_t titleImage_ = -1;
    std::int16_t blinkTask_ = -1;
    float titleScale_ = 1, listScale_ = 1;
    float titleVelocityX_ = 0, titleVelocityY_ = 0;
    float listVelocityX_ = 0, listVelocityY_ = 0;
};
