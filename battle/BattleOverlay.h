#pragma once
#include <cstdint>

#include "ui/PictureElement.h"
#include "ui/UiElement.h"

// The battle overlay: the 2D captions thrown over the battle picture (skill plates and their
// labels, floating labels, the two-part banner, pop and stamp words, labelled icons). All its
// elements are built once, hidden; each caption is played by an OverlayElement task that the
// spawners below create as children of the calling task. The data block of the overlay task
// (in the battle, and alone in scene 7).
struct OverlayElement;

class BattleOverlay {
  public:
    static constexpr int FloatingLabels = 21;
    static constexpr int PlateTable = 492;  // plate numbers 0..491; plate 0 has no picture
    // Source rows of the four icon labels on the icon sheet.
    static constexpr float LabelRows[4] = {0, 18, 36, 74};

    static std::int16_t CreateTask();
    void Init();
    void Update();

    // Spawners: each creates the caption task of its kind and returns its id (-1 for none).
    std::int16_t ShowRow(std::int16_t row, std::int16_t a, std::int16_t b, std::int16_t c,
                         std::int16_t d);
    std::int16_t ShowSkillPlate(std::int16_t plate, std::int16_t side, std::int16_t leave,
                                std::int16_t highlight);
    std::int16_t ShowRowLabel(std::int16_t row, std::int16_t side, std::int16_t leave);
    std::int16_t ShowCornerLabel(std::int16_t row, std::int16_t side, std::int16_t leave);
    std::int16_t ShowFloatingLabel(std::int16_t slot, std::int16_t row, float x, float y);
    std::int16_t DropPlates(std::int16_t side);
    std::int16_t ShowBanner(float x, float y, std::int16_t breakUp);
    std::int16_t ShowPopWord(float x, float y);
    std::int16_t ShowStampWord(float x, float y);
    std::int16_t ShowIconLabel(std::int16_t index, float x, float y, std::int16_t clear);

    // The picture of a plate number; -1 for plate 0 and for numbers outside the table.
    static std::int16_t PlatePicture(std::int16_t plate);

    // The caption elements, read-only.
    const UiElement& Plate(int side) const { return plates[side]; }
    const PictureElement& Banner(int half) const { return banners[half]; }
    std::int16_t FloatCursor() const { return floatCursor; }

  private:
    // A caption task drives the elements of its kind.
    friend struct OverlayElement;

    void LoadTextures();
    std::int16_t Spawn(std::int16_t kind, std::int16_t index, std::int16_t side, std::int16_t row,
                       float x, float y, std::int16_t leave, std::int16_t flag);

    UiElement labels[4];
    UiElement icons[4];
    UiElement plates[2];
    UiElement rows[2];
    UiElement corner;
    UiElement floats[FloatingLabels];
    PictureElement banners[2];
    UiElement pops[2];
    PictureElement stamps[2];
    std::int16_t floatCursor = 0;
    std::int16_t iconTexture = -1, rowTexture = -1, cornerTexture = -1;
    std::int16_t plateTextures[2] = {-1, -1};
    std::int16_t plateSources[2] = {-1, -1};  // the loaded plate pictures
    std::int16_t selfTask = -1;

    std::int16_t iconTasks[4] = {-1, -1, -1, -1};
    std::int16_t plateTasks[2] = {-1, -1};
    std::int16_t rowTasks[2] = {-1, -1};
    std::int16_t cornerTask = -1;
    std::int16_t floatTasks[3] = {-1, -1, -1};
    std::int16_t bannerTask = -1, popTask = -1, dropTask = -1, stampTask = -1;
};

// One caption: drives one or two of the overlay's elements through appear, hold and leave.
struct OverlayElement {
    enum State : std::int16_t { Appear = 0, Hold = 1, Leave = 2 };
    enum Kind : std::int16_t {
        KindSkillPlate = 0,
        KindRowLabel = 1,
        KindCornerLabel = 2,
        KindFloatingLabel = 3,
        KindPlateDrop = 4,
        KindBanner = 5,
        KindPopWord = 6,
        KindStampWord = 7,
        KindWideLabel = 8,
        KindIconLabel = 9,
    };
    std::int16_t done = 0;
    std::int16_t state = Appear;
    std::int16_t leave = 0;
    std::int16_t frame = 0;
    std::int16_t overlayTask = -1;
    std::int16_t kind = 0;
    std::int16_t index = 0;  // element index (floating label, icon label)
    std::int16_t side = 0;
    std::int16_t row = 0;
    std::int16_t flag = 0;  // highlight or break-up
    float x = 0, y = 0;
    float accumulator = 0;
    float startY[2] = {};

    void Setup(BattleOverlay& o);
    // One frame; true when the caption has ended.
    bool Step(BattleOverlay& o);
};

void BattleOverlayTaskProc();
void OverlayElementTaskProc();
void StartBattleOverlayScene();
