/*
 * Builds the sprites of the battle captions once, hidden, and starts a separate task for each
 * caption played with them. CreateTask comes first: it records the overlay's own task id, loads
 * the textures and lays out the elements. The Show functions turn their arguments into a kind, an
 * element index and a side for Spawn, which creates the caption task and hands it the overlay's
 * id. The id that comes back is kept in a field for that kind, where the next caption of the same
 * kind and place overwrites it.
 */
#include "battle/BattleOverlay.h"

#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/RecordTypes.h"
#include "host/gpu/GpuTypes.h"

namespace {

// The overlay's sheets: icon labels, row labels with the banner and word pictures, and the
// corner and floating labels; skill plates are pictures of their own.
constexpr std::int16_t IconSheet = 293, RowSheet = 291, CornerSheet = 292;

}  // namespace

std::int16_t BattleOverlay::PlatePicture(std::int16_t plate) {
    // Plate 1 is the first with a picture and 491 the last; each number is an offset from
    // FirstSkillLabelPicture.
    if (plate <= 0 || plate >= PlateTable) return -1;
    return static_cast<std::int16_t>(FirstSkillLabelPicture + plate);
}

std::int16_t BattleOverlay::CreateTask() {
    const std::int16_t id = taskScheduler.CreateTask<BattleOverlay>(BattleOverlayTaskProc);
    if (BattleOverlay* o = taskScheduler.Data<BattleOverlay>(id)) {
        // Spawn copies selfTask into each caption, so it has to be set before the first caption is
        // requested.
        o->selfTask = id;
        o->Init();
    }
    return id;
}

void BattleOverlayTaskProc() {
    if (auto* o = taskScheduler.CurrentData<BattleOverlay>()) o->Update();
}

void StartBattleOverlayScene() {
    BattleOverlay::CreateTask();
}

void BattleOverlay::Update() {
    // The overlay reads the click like every battle layer does; nothing follows from it.
    (void)gameState.IsButtonClicked(MouseLeft);
}

void BattleOverlay::LoadTextures() {
    iconTexture = pictureCache.LoadPictureToVram(IconSheet);
    rowTexture = pictureCache.LoadPictureToVram(RowSheet);
    cornerTexture = pictureCache.LoadPictureToVram(CornerSheet);
    // Plates have no fixed sheet: each side gets a blank texture of its own, so the two sides can
    // show different plates at once.
    for (int s = 0; s < 2; ++s) plateTextures[s] = pictureCache.CreateBlankVram(128, 128, -1);
}

void BattleOverlay::Init() {
    floatCursor = 0;
    // The elements below are created with these texture ids, so loading has to come first.
    LoadTextures();
    for (int i = 0; i < 4; ++i) {
        // The label rows jump from 36 to 74 because the icon cell shares the sheet: label 2 ends
        // at 54, and the 20-high icon fills 54 to 73.
        CreateElement(&labels[i], iconTexture, 0, LabelRows[i], 83, 18, 1);
        CreateElement(&icons[i], iconTexture, 0, 54, 20, 20, 1);
    }
    for (int s = 0; s < 2; ++s) CreateElement(&plates[s], plateTextures[s], 0, 0, 128, 20, 1);
    for (UiElement& r : rows) CreateElement(&r, rowTexture, 0, 0, 128, 20, 1);
    CreateElement(&corner, cornerTexture, 0, 0, 128, 20, 1);
    for (UiElement& f : floats) CreateElement(&f, cornerTexture, 0, 160, 128, 20, 1);
    for (PictureElement& b : banners) {
        b.Init();
        b.SetTexture(rowTexture);
        b.Build(128, 20, 68, 18);
        b.SetFilter(host::gpu::FilterLinear);
        b.SetPosition(0, 0);
        b.Show(0);
    }
    for (UiElement& w : pops) {
        CreateElement(&w, rowTexture, 128, 40, 58, 18, 1);
        SetElementFilter(&w, host::gpu::FilterLinear);
    }
    for (PictureElement& t : stamps) {
        t.Init();
        t.SetTexture(rowTexture);
        t.Build(128, 0, 65, 18);
        t.SetFilter(host::gpu::FilterLinear);
        t.SetPosition(0, 0);
        t.Show(0);
    }
    // Banners and stamps are missing from this list because their own loops above have already
    // hidden them with Show(0).
    for (UiElement* e :
         {&labels[0], &labels[1], &labels[2], &labels[3], &icons[0], &icons[1], &icons[2],
          &icons[3], &plates[0], &plates[1], &rows[0], &rows[1], &corner, &pops[0], &pops[1]})
        ShowElement(e, 0);
    for (UiElement& f : floats) ShowElement(&f, 0);
}

std::int16_t BattleOverlay::Spawn(std::int16_t kind, std::int16_t index, std::int16_t side,
                                  std::int16_t row, float x, float y, std::int16_t leave,
                                  std::int16_t flag) {
    const std::int16_t id = taskScheduler.CreateTask<OverlayElement>(OverlayElementTaskProc);
    OverlayElement* e = taskScheduler.Data<OverlayElement>(id);
    // Without a data block there is no caption; the callers store this -1 as their task id.
    if (!e) return -1;
    e->overlayTask = selfTask;
    e->kind = kind;
    e->index = index;
    e->side = side;
    e->row = row;
    e->x = x;
    e->y = y;
    e->leave = leave;
    e->flag = flag;
    // A caption asked to leave starts directly in Leave and skips Appear and Hold. All fields are
    // filled before Setup, which receives only the overlay and has to take the rest from the
    // element.
    e->state = leave ? OverlayElement::Leave : OverlayElement::Appear;
    e->Setup(*this);
    return id;
}

std::int16_t BattleOverlay::ShowRow(std::int16_t row, std::int16_t a, std::int16_t b,
                                    std::int16_t c, std::int16_t d) {
    // The meaning of a to d depends on the row: plate, side, leave and highlight for 0, but label
    // row, side and leave for 1 and 2, where d is ignored.
    switch (row) {
        case 0:
            return ShowSkillPlate(a, b, c, d);
        case 1:
            return ShowRowLabel(a, b, c);
        case 2:
            return ShowCornerLabel(a, b, c);
        default:
            DebugTrace("battle overlay: row %d does not exist\n", row);
            return -1;
    }
}

std::int16_t BattleOverlay::ShowSkillPlate(std::int16_t plate, std::int16_t side,
                                           std::int16_t leave, std::int16_t highlight) {
    // Any side other than 1 counts as 0, which keeps the index inside the two-entry arrays.
    const std::int16_t s = side == 1 ? 1 : 0;
    return plateTasks[s] =
               Spawn(OverlayElement::KindSkillPlate, s, s, plate, 0, 0, leave, highlight);
}

std::int16_t BattleOverlay::ShowRowLabel(std::int16_t row, std::int16_t side, std::int16_t leave) {
    const std::int16_t s = side == 1 ? 1 : 0;
    return rowTasks[s] = Spawn(OverlayElement::KindRowLabel, s, s, row, 0, 0, leave, 0);
}

std::int16_t BattleOverlay::ShowCornerLabel(std::int16_t row, std::int16_t side,
                                            std::int16_t leave) {
    // There is a single corner element, so the index is fixed at 0 and the side travels on as
    // given.
    return cornerTask = Spawn(OverlayElement::KindCornerLabel, 0, side, row, 0, 0, leave, 0);
}

std::int16_t BattleOverlay::ShowFloatingLabel(std::int16_t slot, std::int16_t row, float x,
                                              float y) {
    const std::int16_t id =
        Spawn(OverlayElement::KindFloatingLabel, floatCursor, 0, row, x, y, 0, 0);
    // The slot only decides whether the id is remembered. Outside 0..2 the label still plays, but
    // its id exists only in the return value.
    if (slot >= 0 && slot < 3) floatTasks[slot] = id;
    return id;
}

std::int16_t BattleOverlay::DropPlates(std::int16_t side) {
    const std::int16_t s = side == 1 ? 1 : 0;
    // Both sides share the one dropTask field, so a drop on one side replaces the remembered id of
    // the other.
    return dropTask = Spawn(OverlayElement::KindPlateDrop, s, s, 0, 0, 0, 0, 0);
}

std::int16_t BattleOverlay::ShowBanner(float x, float y, std::int16_t breakUp) {
    return bannerTask = Spawn(OverlayElement::KindBanner, 0, 0, 0, x, y, 0, breakUp);
}

std::int16_t BattleOverlay::ShowPopWord(float x, float y) {
    return popTask = Spawn(OverlayElement::KindPopWord, 0, 0, 0, x, y, 0, 0);
}

std::int16_t BattleOverlay::ShowStampWord(float x, float y) {
    return stampTask = Spawn(OverlayElement::KindStampWord, 0, 0, 0, x, y, 0, 0);
}

std::int16_t BattleOverlay::ShowIconLabel(std::int16_t index, float x, float y,
                                          std::int16_t clear) {
    // A nonzero clear starts nothing and leaves the remembered id in iconTasks untouched.
    if (clear || index < 0 || index >= 4) return -1;
    return iconTasks[index] = Spawn(OverlayElement::KindIconLabel, index, 0, 0, x, y, 0, 0);
}
