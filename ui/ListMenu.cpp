/*
 * Builds a pop-up list from panel images, tracks the selected row by pointer or keys, and offers
 * animation steps that the owner calls frame by frame. Create comes first, then SetRows and, if
 * wanted, CreateTitle; LayoutRows, FitToRows and MoveTo follow in that order, since each uses
 * positions or sizes set before it. Update then finds the row, moves the highlight through PointAt
 * and reports a pick. Blinking is different: it runs in a scheduler task of its own with its own
 * data block, and the menu keeps only the id of the last one started.
 */
#include "ui/ListMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

namespace {
constexpr int PlateTemplate = 0, HighlightTemplate = 1;

// Moves the alpha by one step and turns round at the end of each sweep. With 30 frames a sweep and
// a limit of 2, the 61st call counts the second sweep as done, puts the alpha back to 255 and ends
// the task.
void BlinkStep() {
    auto* b = taskScheduler.CurrentData<BlinkTask>();
    if (!b) return;
    if (b->frame >= b->framesPerSweep) {
        ++b->sweepsDone;
        b->frame = 0;
        b->alphaStep = -b->alphaStep;
    }
    // The clamp keeps the alpha between the two ends whichever way the sweep runs.
    b->alpha = std::clamp(b->alpha + b->alphaStep, static_cast<float>(b->lower),
                          static_cast<float>(b->upper));
    panelManager.SetImageAlpha(b->panel, b->image, static_cast<int>(b->alpha));
    if (b->sweepLimit != -1 && b->sweepsDone >= static_cast<std::uint32_t>(b->sweepLimit)) {
        panelManager.SetImageAlpha(b->panel, b->image, 255);
        taskScheduler.KillCurrent();
        // The data block belongs to the task just killed, so it must not be touched after this.
        return;
    }
    ++b->frame;
}

}  // namespace

// ---- CursorSoundTracker ----

void CursorSoundTracker::Reset() {
    counters[0] = counters[1] = counters[2] = 0;
    current_ = nullptr;
}

void CursorSoundTracker::Update(const void* item, std::int16_t se) {
    // A change to null counts as a change and plays the sound too. After Reset the first item that
    // is not null plays it, unless SetCurrent has named that item beforehand.
    if (item != current_) uiServices.PlaySe(se);
    current_ = item;
}

// ---- ListMenu ----

std::int16_t ListMenu::PictureSlotFor(std::int32_t picture) {
    for (int i = 0; i < MaxPictures; ++i) {
        if (pictures_[i] == picture) return pictureSlots_[i];
        // Entries fill from the front, so the first -1 ends the search. A row with picture -1
        // already matches such a free entry in the line above and gets slot -1 without a load.
        if (pictures_[i] == -1) {
            pictures_[i] = static_cast<std::int16_t>(picture);
            pictureSlots_[i] = panelManager.LoadPictureSlot(static_cast<std::int16_t>(picture));
            return pictureSlots_[i];
        }
    }
    // An eleventh picture still shows; it only gets a slot of its own.
    return panelManager.LoadPictureSlot(static_cast<std::int16_t>(picture));
}

// Starts afresh with a new list panel and forgets the old ids without removing what they named.
// The picture table must be filled with -1 before the templates are added, because PictureSlotFor
// reads -1 as free and the members start out as 0.
void ListMenu::Create(const ListMenuRow templates[2]) {
    pointedRow_ = -1;
    std::fill(std::begin(pictures_), std::end(pictures_), std::int16_t{-1});
    std::fill(std::begin(pictureSlots_), std::end(pictureSlots_), std::int16_t{-1});
    blinkTask_ = -1;
    titlePanel_ = -1;
    titleImage_ = -1;
    rowCount_ = 0;
    pulse_ = 0;
    highlight_ = -1;
    listPanel_ = panelManager.CreatePanel();
    panelManager.RaisePanelFrame(listPanel_);
    for (int t = 0; t < 2; ++t) {
        const ListMenuRow& row = templates[t];
        templates_[t] = panelManager.AddImage(listPanel_, PictureSlotFor(row.picture), row.textureX,
                                              row.textureY, row.width, row.height, 0);
        panelManager.SetImageAnchor(listPanel_, templates_[t], 0);
        // The templates stay hidden; SetRows shows copies of them.
        panelManager.ShowImage(listPanel_, templates_[t], 0);
    }
    panelManager.ShowShadow(listPanel_, 1);
    panelManager.SetMargins(listPanel_, 24, 24, 24, 24);
    panelManager.MovePanel(listPanel_, 128, 128);
    panelManager.ShowPanel(listPanel_, 0);
    titleScale_ = listScale_ = 1;
    titleVelocityX_ = titleVelocityY_ = listVelocityX_ = listVelocityY_ = 0;
}

// Call once after Create: a further call would add new images and leave the earlier ones in the
// panel. Null rows or a negative n give an empty list, and an n of 12 is cut to 10.
void ListMenu::SetRows(const ListMenuRow* rows, std::int16_t n) {
    rowCount_ = static_cast<std::int16_t>(std::clamp<int>(rows ? n : 0, 0, MaxRows));
    for (int i = 0; i < rowCount_; ++i) {
        plateImages_[i] = panelManager.CopyImage(listPanel_, templates_[PlateTemplate]);
        panelManager.SetImagePosition(listPanel_, plateImages_[i], rows[i].x, rows[i].y);
        panelManager.ShowImage(listPanel_, plateImages_[i], 1);
    }
    // Created after all the plates and before all the row pictures, which is why the rows take two
    // loops.
    highlight_ = panelManager.CopyImage(listPanel_, templates_[HighlightTemplate]);
    panelManager.ShowImage(listPanel_, highlight_, 0);
    for (int i = 0; i < rowCount_; ++i) {
        const ListMenuRow& row = rows[i];
        rowImages_[i] = panelManager.AddImage(listPanel_, PictureSlotFor(row.picture), row.textureX,
                                              row.textureY, row.width, row.height, 0);
        panelManager.SetImageAnchor(listPanel_, rowImages_[i], 0);
        panelManager.SetImagePosition(listPanel_, rowImages_[i], row.x, row.y);
        panelManager.ShowImage(listPanel_, rowImages_[i], 1);
    }
}

void ListMenu::CreateTitle(const ListMenuRow& row) {
    titlePanel_ = panelManager.CreatePanel();
    titleImage_ = panelManager.AddImage(titlePanel_, PictureSlotFor(row.picture), row.textureX,
                                        row.textureY, row.width, row.height, 0);
    panelManager.SetImageAnchor(titlePanel_, titleImage_, 0);
    panelManager.SetImagePosition(titlePanel_, titleImage_, 4, 4);
    panelManager.ShowImage(titlePanel_, titleImage_, 1);
    // 4 units of space on each side of the picture: 100 by 20 gives a content area of 108 by 28.
    panelManager.SetContentSize(titlePanel_, row.width + 8, row.height + 8);
    float w = 0, h = 0;
    panelManager.GetPanelSize(titlePanel_, w, h);
    // With the pivot in the middle, the panel's position means its centre; MoveTo and Slide count
    // on this when they use half the height.
    panelManager.SetPanelPivot(titlePanel_, w / 2, h / 2);
}

// Replaces the positions given in SetRows by one column. With plates 24 high the rows start at 4,
// 32 and 60. The highlight is not moved here; PointAt places it when the pointed row next changes.
void ListMenu::LayoutRows() {
    float w = 0, h = 0;
    panelManager.GetImageSize(listPanel_, templates_[PlateTemplate], w, h);
    for (int i = 0; i < rowCount_; ++i) {
        const float y = 4 + static_cast<float>(i) * (h + 4);
        panelManager.SetImagePosition(listPanel_, rowImages_[i], 4, y);
        panelManager.SetImagePosition(listPanel_, plateImages_[i], 4, y);
    }
}

// Takes the last plate as the lowest one. In a column of three plates 24 high it stands at 60, so
// the content height is 60 + 24 + 8 = 92. An empty list keeps its size.
void ListMenu::FitToRows() {
    if (rowCount_ <= 0) return;
    float x = 0, y = 0, w = 0, h = 0;
    panelManager.GetImagePosition(listPanel_, plateImages_[rowCount_ - 1], x, y);
    panelManager.GetImageSize(listPanel_, plateImages_[rowCount_ - 1], w, h);
    panelManager.SetContentSize(listPanel_, w + 8, y + h + 8);
    float ow = 0, oh = 0;
    panelManager.GetPanelSize(listPanel_, ow, oh);
    panelManager.SetPanelPivot(listPanel_, ow / 2, oh / 2);
}

// x and y are the centre of the list once FitToRows has set the pivot. The size is read here to
// place the title, so a later change of the rows' extent needs another call.
void ListMenu::MoveTo(float x, float y) {
    listX_ = listX2_ = x;
    listY_ = y;
    panelManager.MovePanel(listPanel_, x, y);
    if (titlePanel_ < 0) return;
    float lw = 0, lh = 0, tw = 0, th = 0;
    panelManager.GetPanelSize(listPanel_, lw, lh);
    panelManager.GetPanelSize(titlePanel_, tw, th);
    // With y 300, a list 140 high and a title 40 high this gives 300 - 70 - 40 - 8 = 182 for the
    // title's centre: its lower edge is at 202, 28 above the list's top at 230.
    titleY_ = std::trunc(y - lh / 2 - th - 8);
    panelManager.MovePanel(titlePanel_, x, titleY_);
}

void ListMenu::Show() {
    panelManager.ShowPanel(listPanel_, 1);
    if (titlePanel_ >= 0) panelManager.ShowPanel(titlePanel_, 1);
}

void ListMenu::Hide() {
    panelManager.ShowPanel(listPanel_, 0);
    if (titlePanel_ >= 0) panelManager.ShowPanel(titlePanel_, 0);
}

void ListMenu::PointAt(std::int16_t row) {
    // Leaving early on the same row lets the pulse run on; a new row starts it again from dark.
    if (row == pointedRow_) return;
    pulse_ = 0;
    pointedRow_ = row;
    if (row >= 0) {
        float x = 0, y = 0;
        panelManager.GetImagePosition(listPanel_, plateImages_[row], x, y);
        panelManager.SetImagePosition(listPanel_, highlight_, x, y);
        panelManager.ShowImage(listPanel_, highlight_, 1);
    } else {
        panelManager.ShowImage(listPanel_, highlight_, 0);
    }
}

// Up and Down move the selection and put the pointer on the selected row's middle; the row
// the keys chose, or -2 when no key moved it.
std::int16_t ListMenu::KeyStep() {
    // Without rows the clamp below would give row -1 and index the images with it.
    if (rowCount_ <= 0) return -2;
    int row = pointedRow_;
    bool moved = false;
    if (uiServices.IsKeyTyped(KeyDown)) {
        // From no row (-1) either key leads to row 0. At the ends the row stays and does not wrap,
        // but it still counts as moved and brings the pointer back to its middle.
        row = std::min(row + 1, rowCount_ - 1);
        moved = true;
    }
    if (uiServices.IsKeyTyped(KeyUp)) {
        row = std::max(row - 1, 0);
        moved = true;
    }
    if (!moved) return -2;
    float x = 0, y = 0, w = 0, h = 0;
    panelManager.GetImageScreenPosition(listPanel_, rowImages_[row], x, y);
    panelManager.GetImageSize(listPanel_, rowImages_[row], w, h);
    uiServices.SetMousePosition(static_cast<std::int16_t>(x + w / 2),
                                static_cast<std::int16_t>(y + h / 2));
    return static_cast<std::int16_t>(row);
}

std::int16_t ListMenu::Update(std::int32_t mx, std::int32_t my) {
    // The pointer follows a key only from the next frame; until then the key's row stands.
    std::int16_t row = KeyStep();
    if (row == -2) {
        row = -1;
        for (int i = 0; i < rowCount_; ++i) {
            if (panelManager.HitTest(listPanel_, rowImages_[i], static_cast<std::int16_t>(mx),
                                     static_cast<std::int16_t>(my))) {
                row = static_cast<std::int16_t>(i);
                break;
            }
        }
    }
    PointAt(row);
    // A triangle wave over 128 frames: pulse 16 gives alpha 64, pulse 100 folds to 28 and gives
    // 112. At the peak 4 * 64 would be 256, hence the fixed 255.
    int e = pulse_ % 128;
    if (e > 64) e = 128 - e;
    panelManager.SetImageAlpha(listPanel_, highlight_, e < 64 ? 4 * e : 255);
    ++pulse_;
    // A left click is answered first, even beside the rows, where it returns -1 like a frame
    // without input. Enter counts only while a row is pointed at.
    if (uiServices.IsButtonClicked(MouseLeft)) return pointedRow_;
    if (pointedRow_ >= 0 && uiServices.IsKeyReleased(KeyEnter)) return pointedRow_;
    if (uiServices.IsButtonClicked(MouseRight)) return Cancelled;
    return -1;
}

// Adds the acceleration to the speed before moving, so from rest an ay of 2 moves the panel 2, 4,
// then 6. vx and vy refer to the members of one panel, which keeps the title and list slides
// apart.
std::int16_t ListMenu::Slide(std::int16_t panel, float& vx, float& vy, float ax, float ay,
                             float stopY) {
    vx += ax;
    vy += ay;
    panelManager.MovePanelBy(panel, vx, vy);
    std::int32_t px = 0, py = 0;
    panelManager.GetPanelPosition(panel, px, py);
    float w = 0, h = 0;
    panelManager.GetPanelSize(panel, w, h);
    const float top = static_cast<float>(py) - h / 2;
    // The sign of vy tells from which side the edge arrives; with vy 0 the slide does not stop. An
    // overshoot is put back: stopY 40 and height 100 give a centre of 90. Only vy is cleared, so
    // vx carries over into the next slide.
    if ((vy > 0 && top >= stopY) || (vy < 0 && top <= stopY)) {
        panelManager.MovePanel(panel, static_cast<float>(px), std::trunc(stopY + h / 2));
        vy = 0;
        return -1;
    }
    return 0;
}

// Needs CreateTitle first: unlike MoveTo, Show and Hide, the title's slide and scale calls do not
// check that the panel exists.
std::int16_t ListMenu::SlideTitle(float ax, float ay, float stopY) {
    return Slide(titlePanel_, titleVelocityX_, titleVelocityY_, ax, ay, stopY);
}

std::int16_t ListMenu::SlideList(float ax, float ay, float stopY) {
    return Slide(listPanel_, listVelocityX_, listVelocityY_, ax, ay, stopY);
}

namespace {

// One step of a scale towards a limit; -1 when it stopped.
std::int16_t StepScale(float& scale, float delta, float limit) {
    scale += delta;
    // Zero is a stop whatever the limit. From 1 with delta -0.25 and limit 0.5 the steps give
    // 0.75, then 0.5 with -1.
    if (scale <= 0) {
        scale = 0;
        return -1;
    }
    if ((delta > 0 && scale >= limit) || (delta < 0 && scale <= limit)) {
        scale = limit;
        return -1;
    }
    return 0;
}

}  // namespace

std::int16_t ListMenu::StepTitleScale(float delta, float limit) {
    float s = titleScale_;
    const std::int16_t r = StepScale(s, delta, limit);
    // Goes through the setter so that the stored scale and the panel's scale stay equal.
    SetTitleScale(s);
    return r;
}

std::int16_t ListMenu::StepListScale(float delta, float limit) {
    float s = listScale_;
    const std::int16_t r = StepScale(s, delta, limit);
    SetListScale(s);
    return r;
}

void ListMenu::SetTitleScale(float scale) {
    titleScale_ = scale;
    panelManager.ScalePanel(titlePanel_, scale, scale);
}

void ListMenu::SetListScale(float scale) {
    listScale_ = scale;
    panelManager.ScalePanel(listPanel_, scale, scale);
}

void ListMenu::GetTitleSize(float& width, float& height) const {
    panelManager.GetPanelSize(titlePanel_, width, height);
}

// The first sweep runs from alphaFrom to alphaTo, rising or falling. Only one id is remembered, so
// stop a running blink before starting another.
void ListMenu::StartBlink(std::int16_t panel, std::int16_t image, std::int32_t frames,
                          std::int32_t sweepLimit, std::int32_t alphaFrom, std::int32_t alphaTo) {
    const std::int16_t id = taskScheduler.CreateTask<BlinkTask>(BlinkStep);
    auto* b = taskScheduler.Data<BlinkTask>(id);
    if (id < 0 || !b) return;
    b->panel = panel;
    b->image = image;
    // A sweep of no frames would divide by zero; it takes one frame instead.
    frames = std::max(frames, 1);
    b->framesPerSweep = static_cast<std::uint32_t>(frames);
    b->sweepLimit = sweepLimit;
    alphaFrom = std::clamp(alphaFrom, 0, 255);
    alphaTo = std::clamp(alphaTo, 0, 255);
    b->lower = static_cast<std::uint8_t>(std::min(alphaFrom, alphaTo));
    b->upper = static_cast<std::uint8_t>(std::max(alphaFrom, alphaTo));
    // Divides in whole numbers: 0 to 255 over 30 frames gives 8 a frame, so the sweep turns at
    // 240.
    b->alphaStep = static_cast<float>((alphaTo - alphaFrom) / frames);
    b->alpha = static_cast<float>(alphaFrom);
    blinkTask_ = id;
}

// Pass the same panel and image as at the start. With no blink remembered it leaves the alpha
// alone; otherwise the image ends at 255, even if the blink had already finished.
void ListMenu::StopBlink(std::int16_t panel, std::int16_t image) {
    if (blinkTask_ < 0) return;
    // A blink that ended by its sweep limit has left its node free for other tasks: remove the
    // node only while it still runs this blink.
    const auto* b = taskScheduler.Data<BlinkTask>(blinkTask_);
    if (taskScheduler.InUse(blinkTask_) && taskScheduler.ProcOf(blinkTask_) == BlinkStep && b &&
        b->panel == panel && b->image == image)
        taskScheduler.RemoveAt(blinkTask_);
    blinkTask_ = -1;
    panelManager.SetImageAlpha(panel, image, 255);
}

// Call after SetRows, which creates the highlight. Update writes the same image's alpha in every
// call, so the blink shows undisturbed only while the owner is not calling Update.
void ListMenu::StartHighlightBlink(std::int32_t frames, std::int32_t sweepLimit,
                                   std::int32_t alphaFrom, std::int32_t alphaTo) {
    panelManager.SetImageAlpha(listPanel_, highlight_, 255);
    StartBlink(listPanel_, highlight_, frames, sweepLimit, alphaFrom, alphaTo);
}

void ListMenu::StopHighlightBlink() {
    StopBlink(listPanel_, highlight_);
}
