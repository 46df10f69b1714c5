/*
 * Looks up class icons and assembles a panel of pictures and numbers that scale together. Build
 * must come first: it empties the element list and makes element 0 the background, from which
 * AddPicture and AddNumber take their position and origin. Every element starts at scale 0 until
 * StepScale changes it.
 */
#include "screens/StatsPanel.h"

namespace {

// Class icons by class line 0..4 and class rank 1..10; -1 where a line has no such rank.
constexpr std::int16_t ClassIcons[5][10] = {
    {9, 10, 11, 12, 13, -1, -1, -1, -1, -1},  {9, 10, 11, 12, 13, -1, -1, -1, -1, -1},
    {1, 2, 6, 7, 8, 3, 4, 5, 12, 13},         {16, 17, 19, 20, 18, -1, -1, -1, -1, -1},
    {14, 15, -1, -1, -1, -1, -1, -1, -1, -1},
};

}  // namespace

std::int16_t ClassIcon(std::int16_t classLine, std::int16_t classRank) {
    if (classLine < 0 || classLine > 4 || classRank < 1 || classRank > 10) return -1;
    return ClassIcons[classLine][classRank - 1];
}

PictureElement& StatsPanel::Next() {
    // A full panel reuses its last element rather than writing past the array.
    PictureElement& e = elements[count < MaxElements ? count++ : MaxElements - 1];
    e.Init();
    return e;
}

PictureElement& StatsPanel::Build(std::int16_t texture, float textureX, float textureY, float w,
                                  float h, float left, float top) {
    count = 0;
    PictureElement& panel = Next();
    panel.SetTexture(texture);
    panel.Build(textureX, textureY, w, h);
    panel.PlaceCentred(left, top);
    panel.SetScale(0);
    return panel;
}

PictureElement& StatsPanel::AddPicture(std::int16_t texture, float textureX, float textureY,
                                       float w, float h, float dx, float dy) {
    const PictureElement& panel = elements[0];
    PictureElement& e = Next();
    e.SetTexture(texture);
    e.Build(textureX, textureY, w, h);
    e.SetPosition(panel.GetX(), panel.GetY());
    // The offset goes into the origin, not the position, so all parts share one point: panel
    // origin 100 and offset 30 give 70.
    e.SetOrigin(panel.GetOriginX() - dx, panel.GetOriginY() - dy);
    e.SetScale(0);
    return e;
}

PictureElement& StatsPanel::AddNumber(std::int32_t number, float vx, float vy) {
    const PictureElement& panel = elements[0];
    PictureElement& e = Next();
    e.CreateNumber(number);
    e.SetPosition(panel.GetX(), panel.GetY());
    // Numbers take the opposite sign: 130 against origin 100 gives 30.
    e.SetOrigin(vx - panel.GetOriginX(), vy - panel.GetOriginY());
    e.SetScale(0);
    e.Show(1);
    return e;
}

std::int32_t StatsPanel::StepScale(float delta, float limit) {
    std::int32_t done = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t r = elements[i].StepScale(delta, limit);
        // The background's result speaks for the whole panel; an empty one returns 0.
        if (i == 0) done = r;
    }
    return done;
}
