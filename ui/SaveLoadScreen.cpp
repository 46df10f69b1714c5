/*
 * Runs a panel of save slots for saving, loading or carrying a finished game over. CreateTask
 * makes the task and builds the hidden panel; Open then reads the slot headers, fills the rows and
 * starts a slide in a task of its own. Input is ignored until SlideEnded sets active_, after which
 * Update acts on state_: browsing the list, waiting for a confirmation, or playing the back
 * button's glow before Close. The rows come from headers_, and first_ plus a row number gives the
 * slot.
 */
#include "ui/SaveLoadScreen.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

namespace {

// The panel: position, frame size and content margins (top, bottom, left, right).
constexpr float PanelX = 78, PanelY = 36;
constexpr float FrameWidth = 486, FrameHeight = 386;
constexpr std::int16_t Margins[4] = {49, 54, 25, 23};
constexpr float SlideDistance = 480;
// From distance = acceleration × t² / 2: 24² / 2 is 288, so 24 frames cover the full 480 pixels. A
// different slide length needs a different divisor.
constexpr float SlideAcceleration = SlideDistance / 288;

constexpr float RowHeight = 20;
// The frame width less the left and right margins: 486 - 25 - 23 = 438.
constexpr float RowWidth = 438;
constexpr float DateX = 32, TimeX = 148, ChapterX = 214;
constexpr float ChapterWidth = 212;

// Where the pointer goes after an action: onto the back button.
constexpr std::int16_t BackPointerX = 480, BackPointerY = 381;
// Where the pointer goes for a row picked by key: x, and y = 20 × row + this.
constexpr std::int16_t RowPointerX = 104, RowPointerY = 88;

struct Rect {
    float x, y, width, height;
};

// Mode titles (sheet), ornaments at anchor 0, offset (32, -12).
constexpr Rect TitleRects[3] = {{0, 156, 188, 34}, {0, 190, 188, 34}, {0, 244, 188, 34}};

// The six frame ornaments: anchor, offset, size and texture position on the sheet.
struct FrameOrnament {
    std::int16_t anchor, x, y;
    float width, height, textureX, textureY;
};
constexpr FrameOrnament FrameOrnaments[6] = {
    {0, -8, -10, 50, 100, 0, 0}, {2, 8, -10, 50, 100, 50, 0}, {4, -8, 5, 48, 56, 0, 100},
    {6, 8, 5, 48, 56, 48, 100},  {1, -8, 8, 52, 88, 100, 0},  {3, 8, 8, 52, 88, 152, 0}};

// Highlight bar pieces (sheet): texture rectangle, x in the content area, drawn width.
struct BarPiece {
    Rect texture;
    float x, width;
};
// The end pieces keep their width of 50 while the middle is stretched from 110 to 338, so 50 + 338
// + 50 fills the 438 of a row.
constexpr BarPiece BarPieces[3] = {
    {{0, 224, 50, 20}, 0, 50}, {{100, 224, 110, 20}, 50, 338}, {{50, 224, 50, 20}, 388, 50}};

// Scroll arrows (sheet), placed from the frame corner: up, down, up lit, down lit.
struct Arrow {
    Rect texture;
    float x, y;
};
// The order matters: ScrollStep uses 0 for up and 1 for down and adds 2 to find the lit picture.
constexpr Arrow Arrows[4] = {{{216, 28, 26, 8}, 230, 39},
                             {{216, 36, 26, 8}, 230, 335},
                             {{216, 44, 32, 16}, 226, 36},
                             {{216, 60, 32, 16}, 226, 331}};

// Back button (frame corner) and its glow: the sheet's for saving and carrying over, the
// panel manager's frame picture's for loading.
constexpr float BackX = 370, BackY = 337;
constexpr Rect BackSheet = {188, 182, 65, 26}, BackSheetGlow = {188, 156, 65, 26};
constexpr Rect BackFrame = {50, 78, 77, 26}, BackFrameGlow = {50, 52, 77, 26};

// Chapter pictures 13..15 on the sheet; 1..12 are rows of the row picture.
constexpr Rect LateChapters[3] = {{116, 94, 98, 20}, {96, 114, 158, 20}, {96, 134, 158, 20}};

void ScreenTask() {
    auto* s = taskScheduler.CurrentData<SaveLoadScreen>();
    if (s) s->Update();
}

// Moves the panel one frame along its slide. Opening counts t down, so the panel slows into place;
// closing counts it up, so it gathers speed. At t = 12 the panel is 144 × (480 / 288) / 2 = 120
// pixels above its resting place.
void SlideTask() {
    auto* slide = taskScheduler.CurrentData<SaveScreenSlide>();
    if (!slide) return;
    ++slide->counter;
    const float t = slide->kind == 1 ? static_cast<float>(slide->frames - slide->counter)
                                     : static_cast<float>(slide->counter);
    panelManager.MovePanel(slide->panel, PanelX, PanelY - t * t * slide->acceleration / 2);
    if (slide->counter < slide->frames) return;
    // The screen's block goes with its task: tell it only while that task still holds it.
    SaveLoadScreen* screen = slide->screen;
    if (screen && taskScheduler.InUse(slide->screenTask) &&
        taskScheduler.Data<SaveLoadScreen>(slide->screenTask) == screen)
        screen->SlideEnded(slide->kind);
    // Comes last because slide is this task's own data and is read up to here.
    taskScheduler.KillCurrent();
}

}  // namespace

// Returns null when there is no task data to build in. The screen is built but stays closed until
// Open is called.
SaveLoadScreen* SaveLoadScreen::CreateTask(std::int16_t sheet) {
    const std::int16_t id = taskScheduler.CreateTask<SaveLoadScreen>(ScreenTask);
    auto* screen = taskScheduler.Data<SaveLoadScreen>(id);
    if (!screen) return nullptr;
    // Stored for StartSlide, which hands it to the slide so that SlideTask can check the screen
    // still exists.
    screen->task_ = id;
    screen->Build(sheet);
    return screen;
}

void SaveLoadScreen::Build(std::int16_t sheet) {
    PanelManager& pm = panelManager;
    // A caller that already holds the sheet passes its slot; a negative value makes the screen
    // load it.
    sheetSlot_ = sheet >= 0 ? sheet : pm.LoadPictureSlot(SheetPicture);
    rowSlot_ = pm.LoadPictureSlot(RowPicture);

    panel_ = pm.CreatePanel();
    pm.LayoutFrame(panel_, FrameWidth, FrameHeight);
    pm.SetMargins(panel_, Margins[0], Margins[1], Margins[2], Margins[3]);
    pm.RaisePanelFrame(panel_);

    for (int m = 0; m < 3; ++m) {
        const Rect& r = TitleRects[m];
        // The three titles lie on the same spot, and Open shows the one whose index equals the
        // mode.
        titles_[m] = pm.AddOrnament(panel_, 0, 32, -12, r.width, r.height, r.x, r.y, sheetSlot_);
    }
    for (const FrameOrnament& o : FrameOrnaments)
        pm.AddOrnament(panel_, o.anchor, o.x, o.y, o.width, o.height, o.textureX, o.textureY,
                       sheetSlot_);

    const std::int16_t font = pm.DefaultFont();
    auto label = [&](const char* text, float x, float y) {
        const std::int16_t d = pm.CreateDigitLabel(text, font);
        pm.SetDigitLabelAlign(d, 0);
        pm.AttachDigitLabel(panel_, d);
        pm.SetDigitLabelAnchor(d, 0);
        pm.MoveDigitLabel(d, x, y);
        pm.ShowDigitLabel(d, 1, -1);
        return d;
    };
    for (int r = 0; r < RowCount; ++r) {
        const float y = RowHeight * static_cast<float>(r);
        // The hit area covers the whole row, so ListStep finds the row under the pointer even
        // where nothing is drawn.
        rowHit_[r] = pm.AddHitArea(panel_, RowWidth, RowHeight);
        pm.SetImageAnchor(panel_, rowHit_[r], 0);
        pm.SetImagePosition(panel_, rowHit_[r], 0, y);
        // The texts made here are placeholders; DrawRows replaces them with the slot's own values.
        rowNumber_[r] = label("00", 0, y);
        rowDate_[r] = label("0000/00/00", DateX, y);
        rowTime_[r] = label("00:00", TimeX, y);
        pm.SetDigitLabelBlendMode(rowTime_[r], host::gpu::BlendAlpha);
        pm.SetDigitLabelColorOp(rowTime_[r], host::gpu::ColorOpModulate);
        pm.SetDigitLabelAlpha(rowTime_[r], 255);
        // The picture position is provisional as well, since DrawRows picks the chapter's part of
        // the sheet or hides the image.
        rowChapter_[r] = pm.AddImage(panel_, rowSlot_, 0, 0, ChapterWidth, RowHeight, 0);
        pm.SetImageAnchor(panel_, rowChapter_[r], 0);
        pm.SetImagePosition(panel_, rowChapter_[r], ChapterX, y);
    }

    for (int i = 0; i < 3; ++i) {
        const BarPiece& piece = BarPieces[i];
        // Both arrays are walked as pointers, so the plain bar and its additive glow get the same
        // pieces and sizes.
        for (std::int16_t* ids : {bar_, glow_}) {
            ids[i] = pm.AddImage(panel_, sheetSlot_, piece.texture.x, piece.texture.y,
                                 piece.texture.width, piece.texture.height, 0);
            pm.SetImageAnchor(panel_, ids[i], 0);
            pm.SetImageSize(panel_, ids[i], piece.width, RowHeight);
            pm.ShowImage(panel_, ids[i], 1);
        }
        pm.SetImageBlendMode(panel_, glow_[i], host::gpu::BlendAdditive);
        pm.SetImageColorOp(panel_, glow_[i], host::gpu::ColorOpModulate);
        pm.SetImageAlpha(panel_, glow_[i], 128);
    }
    PlaceBar(0, RowHeight);

    for (int i = 0; i < 4; ++i) {
        const Arrow& a = Arrows[i];
        arrows_[i] = pm.AddImage(panel_, sheetSlot_, a.texture.x, a.texture.y, a.texture.width,
                                 a.texture.height, 0);
        pm.SetImageAnchor(panel_, arrows_[i], 1);
        pm.SetImagePosition(panel_, arrows_[i], a.x, a.y);
        // Only the two plain arrows start visible; ScrollStep shows a lit one over them when
        // needed.
        pm.ShowImage(panel_, arrows_[i], i < 2 ? 1 : 0);
    }

    back_ = pm.AddImage(panel_, sheetSlot_, BackSheet.x, BackSheet.y, BackSheet.width,
                        BackSheet.height, 0);
    backGlow_ = pm.AddImage(panel_, sheetSlot_, BackSheetGlow.x, BackSheetGlow.y,
                            BackSheetGlow.width, BackSheetGlow.height, 0);
    for (std::int16_t n : {back_, backGlow_}) {
        pm.SetImageAnchor(panel_, n, 1);
        pm.SetImagePosition(panel_, n, BackX, BackY);
    }
    pm.ShowImage(panel_, back_, 1);
    pm.SetImageBlendMode(panel_, backGlow_, host::gpu::BlendAdditive);
    pm.SetImageAlpha(panel_, backGlow_, 255);
    pm.ShowImage(panel_, backGlow_, 0);

    pm.MovePanel(panel_, PanelX, PanelY);
    pm.ShowPanel(panel_, 0);

    state_ = StateClosed;
    active_ = 0;
    first_ = 0;
    highlighted_ = 0;
    // Matches neither hover value of BackButtonStep (0 over the button, 2 off it), so its first
    // call restarts the pulse.
    backHover_ = -1;
}

// Depends on mode_, so Open calls it after setting the mode. Slot -1 selects the panel manager's
// own picture.
void SaveLoadScreen::SetBackPictures() {
    const bool load = mode_ == ModeLoad;
    const std::int16_t slot = load ? -1 : sheetSlot_;
    const Rect& b = load ? BackFrame : BackSheet;
    const Rect& g = load ? BackFrameGlow : BackSheetGlow;
    panelManager.SetImagePicture(panel_, back_, slot, b.x, b.y, b.width, b.height);
    panelManager.SetImagePicture(panel_, backGlow_, slot, g.x, g.y, g.width, g.height);
}

void SaveLoadScreen::Open(std::int16_t mode) {
    // A mode outside the known range falls back to saving.
    mode_ = mode >= ModeSave && mode <= ModeCarryOver ? mode : std::int16_t{ModeSave};
    // A damaged file may hold anything here.
    std::int16_t first = 0, row = 0;
    gameState.GetSaveScreenScroll(&first, &row);
    first_ = std::clamp<std::int16_t>(first, 0, LastFirstSlot);
    highlighted_ = std::clamp<std::int16_t>(row, 0, RowCount - 1);
    performed_ = 0;
    SaveSlotHeader read[SaveFile::SlotCount];
    gameState.ReadSlotHeaders(read);
    for (int n = 0; n < SlotCount; ++n) {
        SaveSlotHeader h = read[n];
        // Chapter 0 marks an unused slot. Its copy is filled with 0xFFFF and 255, the values
        // DrawRows prints as dashes.
        if (h.chapterNumber == 0) {
            h.chapterNumber = h.year = h.month = h.day = 0xFFFF;
            h.hour = h.minute = 255;
        }
        headers_[n] = h;
    }
    // The slot under the bar: with first_ 12 and row 3 it is slot 15.
    awaiting_ = static_cast<std::int16_t>(first_ + highlighted_);
    highlightMoving_ = 0;
    PlaceBar(RowHeight * static_cast<float>(highlighted_), RowHeight);
    DrawRows(first_);

    state_ = StateList;
    leaving_ = 0;
    leavingCounter_ = 0;
    panelManager.ShowPanel(panel_, 1);
    panelManager.ShowImage(panel_, backGlow_, 0);
    SetBackPictures();
    for (int m = 0; m < 3; ++m) panelManager.ShowOrnament(panel_, titles_[m], m == mode_ ? 1 : 0);
    // The screen takes no input yet; active_ is set when this slide ends.
    StartSlide(1);
}

void SaveLoadScreen::Close() {
    // Cleared before the slide starts so that Update stops handling input while the panel leaves.
    active_ = 0;
    StartSlide(2);
    gameState.CloseSaveFile();
}

void SaveLoadScreen::StartSlide(std::int16_t kind) {
    // Puts the panel at its starting height at once, 36 - 480 = -444, so it is not seen in its
    // final place before the first slide step.
    if (kind == 1) panelManager.MovePanel(panel_, PanelX, PanelY - SlideDistance);
    const std::int16_t id = taskScheduler.CreateTask<SaveScreenSlide>(SlideTask);
    auto* slide = taskScheduler.Data<SaveScreenSlide>(id);
    if (id < 0 || !slide) {
        // No task to animate it: the panel goes straight to its end.
        panelManager.MovePanel(panel_, PanelX, kind == 1 ? PanelY : PanelY - SlideDistance);
        SlideEnded(kind);
        return;
    }
    *slide = SaveScreenSlide{};
    // The pointer and the task id go together: SlideTask calls the screen back only if that task
    // still holds this very block.
    slide->screen = this;
    slide->screenTask = task_;
    slide->kind = kind;
    slide->panel = panel_;
    slide->startOffset = kind == 1 ? -SlideDistance : 0;
    slide->acceleration = SlideAcceleration;
}

// Opening ends by letting input in. Closing hides the panel only now, so that it stays visible on
// its way out.
void SaveLoadScreen::SlideEnded(std::int16_t kind) {
    if (kind == 1) {
        active_ = 1;
    } else {
        panelManager.ShowPanel(panel_, 0);
        state_ = StateClosed;
    }
}

// Fills the visible rows from headers_, starting at slot first. It reads no file, so headers_ must
// be current before the call.
void SaveLoadScreen::DrawRows(std::int16_t first) {
    char text[40];
    for (int r = 0; r < RowCount; ++r) {
        const int n = first + r;
        // Keeps the index inside the array whatever first is.
        const SaveSlotHeader& h = headers_[std::clamp(n, 0, SlotCount - 1)];
        const std::int16_t image = rowChapter_[r];
        // An empty slot becomes -1, which fails the range test below and hides the chapter
        // picture.
        const int c = IsEmptyCopy(h) ? -1 : h.chapterNumber;
        if (c >= 1 && c <= static_cast<int>(SaveSlotHeader::MaxChapterNumber)) {
            if (c <= 12)
                panelManager.SetImagePicture(panel_, image, rowSlot_, 0, RowHeight * (c - 1),
                                             ChapterWidth, RowHeight);
            else {
                // Chapter 13 is entry 0. The table ends at chapter 15, so a larger
                // MaxChapterNumber would need more entries here.
                const Rect& pic = LateChapters[c - 13];
                panelManager.SetImagePicture(panel_, image, sheetSlot_, pic.x, pic.y, pic.width,
                                             pic.height);
            }
            // The order of these tests sets the priority: the route gives a tint, a finished game
            // overrides it with yellow, and carrying over greys out the unfinished games that
            // PickSlot would refuse there.
            int red = 255, green = 255, blue = 255;
            if (h.route == 1) red = 165, green = 200, blue = 255;
            if (h.route == 2) red = 255, green = 180, blue = 180;
            if (c == SaveSlotHeader::FinishedGame)
                red = 255, green = 255, blue = 90;
            else if (mode_ == ModeCarryOver)
                red = green = blue = 128;
            panelManager.SetImageColor(panel_, image, red, green, blue);
            panelManager.ShowImage(panel_, image, 1);
        } else {
            panelManager.ShowImage(panel_, image, 0);
        }
        if (h.year == 0xFFFF)
            std::snprintf(text, sizeof text, "----/--/--");
        else
            std::snprintf(text, sizeof text, "%04d/%02d/%02d", h.year, h.month, h.day);
        panelManager.SetDigitText(rowDate_[r], text);
        if (h.hour == 255)
            std::snprintf(text, sizeof text, "--:--");
        else
            std::snprintf(text, sizeof text, "%02d:%02d", h.hour, h.minute);
        panelManager.SetDigitText(rowTime_[r], text);
        // Slots count from 0 but are shown from 1, so slot 0 reads 01.
        std::snprintf(text, sizeof text, "%02d", n + 1);
        panelManager.SetDigitText(rowNumber_[r], text);
    }
}

// Sets absolute position and full size for bar and glow, which also undoes the relative moves made
// by HighlightStep.
void SaveLoadScreen::PlaceBar(float y, float height) {
    for (int i = 0; i < 3; ++i) {
        for (std::int16_t n : {bar_[i], glow_[i]}) {
            panelManager.SetImagePosition(panel_, n, BarPieces[i].x, y);
            panelManager.SetImageSize(panel_, n, BarPieces[i].width, height);
        }
    }
}

void SaveLoadScreen::StartHighlightMove() {
    highlightMoving_ = 1;
    highlightFrame_ = 0;
}

// The bar collapses about its middle for 8 frames, then appears whole on the new row.
void SaveLoadScreen::HighlightStep() {
    ++highlightFrame_;
    if (highlightFrame_ <= 8) {
        // The height falls by 20 / 8 = 2.5 a frame while the pieces move down 1.25, half as much,
        // so the middle stays put. After 4 frames the bar is 10 high and 5 lower; after 8 its
        // height is 0.
        const float height = RowHeight - static_cast<float>(highlightFrame_) * RowHeight / 8;
        for (int i = 0; i < 3; ++i) {
            for (std::int16_t n : {bar_[i], glow_[i]}) {
                panelManager.MoveImageBy(panel_, n, 0, 1.25f);
                panelManager.SetImageSize(panel_, n, BarPieces[i].width, height);
            }
        }
        return;
    }
    highlightMoving_ = 0;
    // highlighted_ already names the new row, set when the move began, so the ninth call makes the
    // bar jump there.
    PlaceBar(RowHeight * static_cast<float>(highlighted_), RowHeight);
}

// Runs once per frame from ScreenTask. While the panel slides, or once it is closed, it goes no
// further than the active_ test.
void SaveLoadScreen::Update() {
    ++frame_;
    std::int32_t mx = -1, my = -1;
    uiServices.GetMousePosition(mx, my);
    if (!active_) return;
    switch (state_) {
        case StateConfirming: {
            const std::int16_t r = confirmDialog.GetResult();
            // 0 means the dialog has no answer yet. 1 carries out the save on the slot PickSlot
            // left in awaiting_; another answer just returns to the list.
            if (r == 0) return;
            if (r == 1) {
                uiServices.PlaySe(SeDone);
                if (PerformSlotAction(awaiting_)) performed_ = 1;
            }
            state_ = StateList;
            uiServices.SetMousePosition(BackPointerX, BackPointerY);
            return;
        }
        case StateLeaving:
            // Returns 0 while the glow plays and 1 when it is over, so the panel leaves only after
            // the button's flash.
            if (BackButtonStep(mx, my) == 1) {
                state_ = StateClosing;
                Close();
            }
            return;
        case StateList:
            ListStep(mx, my);
            return;
        default:
            return;
    }
}

// Works in a fixed order: bar animation, back button, keys, rows, scrolling. The first two end the
// frame when they have something to do, so a click on the back button cannot also pick a slot.
void SaveLoadScreen::ListStep(std::int32_t mx, std::int32_t my) {
    if (highlightMoving_) {
        HighlightStep();
        return;
    }
    const std::int16_t a = BackButtonStep(mx, my);
    if (a != 0) {
        // A right click gives -1 and sounds as a cancel. In load mode leaving by the button sounds
        // the same.
        uiServices.PlaySe(a == 1 && mode_ != ModeLoad ? SePick : SeCancel);
        state_ = StateLeaving;
        return;
    }

    // Key request: -1 none, 0 up, 1 down (a scroll past the first or last row).
    std::int16_t request = -1;
    auto typed = [](std::uint8_t code) { return uiServices.IsKeyTyped(code); };
    // The keys do not change the highlight directly. They move the pointer onto the row, and the
    // hit test below picks the row up once the new position has been read.
    std::int16_t keyRow = highlighted_;
    if (typed(KeyDown)) {
        keyRow = static_cast<std::int16_t>(highlighted_ + 1);
        if (keyRow > RowCount - 1) {
            keyRow = RowCount - 1;
            request = 1;
        }
        // Row 3 puts the pointer at y = 20 × 3 + 88 = 148. At the last row the pointer stays there
        // and the request scrolls the list instead.
        uiServices.SetMousePosition(RowPointerX,
                                    static_cast<std::int16_t>(RowHeight * keyRow + RowPointerY));
    }
    if (typed(KeyUp)) {
        keyRow = static_cast<std::int16_t>(highlighted_ - 1);
        if (keyRow < 0) {
            keyRow = 0;
            request = 0;
        }
        uiServices.SetMousePosition(RowPointerX,
                                    static_cast<std::int16_t>(RowHeight * keyRow + RowPointerY));
    }

    // RowCount stands for no row under the pointer.
    int i = RowCount;
    for (int r = 0; r < RowCount; ++r) {
        if (panelManager.HitTest(panel_, rowHit_[r], static_cast<std::int16_t>(mx),
                                 static_cast<std::int16_t>(my))) {
            i = r;
            break;
        }
    }
    if (i < RowCount) {
        if (i != highlighted_) {
            uiServices.PlaySe(SeCursor);
            // The bar collapses where it stands, on the old row, so changing highlighted_ here
            // only decides where it reappears.
            StartHighlightMove();
            highlighted_ = static_cast<std::int16_t>(i);
        }
        if (uiServices.IsButtonClicked(MouseLeft) || uiServices.IsKeyReleased(KeyEnter))
            PickSlot(static_cast<std::int16_t>(first_ + i));
    }
    // PickSlot may have opened the dialog, loaded a game or closed the screen; the list then must
    // not scroll any more.
    if (state_ == StateList) ScrollStep(request, mx, my);
}

// Decides by mode what a picked slot allows. Loading needs an unfinished game, carrying over needs
// a finished one, and saving takes an empty slot at once but asks before replacing a used one.
void SaveLoadScreen::PickSlot(std::int16_t n) {
    const SaveSlotHeader& h = headers_[n];
    const bool empty = IsEmptyCopy(h);
    const bool finished = !empty && h.chapterNumber == SaveSlotHeader::FinishedGame;
    switch (mode_) {
        case ModeLoad:
            if (empty || finished) {
                uiServices.PlaySe(SeUnavailable);
                return;
            }
            uiServices.PlaySe(SeDone);
            // A slot the file refused (its error box has been shown) changes nothing: the list
            // stays, and no scene is entered with a half-loaded game.
            if (!PerformSlotAction(n)) return;
            // Reached only after a load that took: the origin stored with the game chooses the
            // scene to return to.
            gameState.RequestScene(gameState.SaveOrigin() == 1 ? SceneAdv : SceneStrategyMap, 0);
            // Update has no case for this state, so the list takes no further input while the
            // scene change is pending.
            state_ = StateLoaded;
            gameState.SetSaveScreenScroll(first_, highlighted_);
            performed_ = 1;
            return;
        case ModeCarryOver:
            if (!finished) {
                uiServices.PlaySe(SeUnavailable);
                return;
            }
            uiServices.PlaySe(SeDone);
            if (!PerformSlotAction(n)) return;
            Close();
            performed_ = 1;
            return;
        default:
            if (empty) {
                uiServices.PlaySe(SeDone);
                PerformSlotAction(n);
                uiServices.SetMousePosition(BackPointerX, BackPointerY);
                performed_ = 1;
            } else {
                // Update reads this slot back when the dialog is answered.
                awaiting_ = n;
                confirmDialog.Open(1, 0);
                state_ = StateConfirming;
            }
            return;
    }
}

// Scrolls by one slot for a key request, a wheel step or a press on an arrow, then redraws the
// rows every frame, whether or not anything moved.
void SaveLoadScreen::ScrollStep(std::int16_t keyRequest, std::int32_t mx, std::int32_t my) {
    // Both lit arrows start hidden and one is shown again below, so a highlight lasts only while
    // its cause does.
    panelManager.ShowImage(panel_, arrows_[2], 0);
    panelManager.ShowImage(panel_, arrows_[3], 0);
    const auto x = static_cast<std::int16_t>(mx), y = static_cast<std::int16_t>(my);
    std::int16_t h = 2;
    if (panelManager.HitTest(panel_, arrows_[2], x, y))
        h = 0;
    else if (panelManager.HitTest(panel_, arrows_[3], x, y))
        h = 1;
    const std::int16_t w = uiServices.WheelDirection();
    // Here 0 is up, 1 is down and 2 is no scrolling. A key request outranks the wheel, and the
    // wheel outranks an arrow under the pointer.
    std::int16_t index = h;
    if (keyRequest >= 0)
        index = keyRequest;
    else if (w == 1)
        index = 1;
    else if (w == -1)
        index = 0;
    if (index != 2) {
        const bool stepped = keyRequest >= 0 || w != 0;
        const bool held = uiServices.IsMouseButtonHeld(MouseLeft);
        panelManager.ShowImage(panel_, arrows_[2 + index], held || stepped ? 1 : 0);
        const bool repeated = uiServices.IsMouseButtonRepeated(MouseLeft);
        // A key or wheel step counts at once, while an arrow waits for the held button's repeat
        // signal, which sets the scrolling pace.
        if (repeated || stepped) {
            uiServices.PlaySe(SeCursor);
            first_ = static_cast<std::int16_t>(first_ + (index == 1 ? 1 : -1));
        }
    }
    // The step may go one past either end, for example from 0 to -1, and is pulled back here
    // before the rows are drawn.
    first_ = std::clamp<std::int16_t>(first_, 0, LastFirstSlot);
    DrawRows(first_);
}

// Returns 0 when nothing happened, 1 for a click or Enter on the button and -1 for a right click.
// After either it plays the glow on later calls and returns 1 when that is done, so callers tell
// the two uses of 1 apart by state_.
std::int16_t SaveLoadScreen::BackButtonStep(std::int32_t mx, std::int32_t my) {
    if (leaving_) {
        ++leavingCounter_;
        const int d = leavingCounter_ % 10;
        // Alpha rises by 51 a frame to 255 at d = 5 and falls back to 0 at d = 0. Twenty calls
        // make two flashes, and the next one ends the wait.
        panelManager.SetImageAlpha(panel_, backGlow_, (d > 4 ? 10 - d : d) * 255 / 5);
        if (leavingCounter_ <= 20) return 0;
        panelManager.SetImageAlpha(panel_, backGlow_, 255);
        leaving_ = 0;
        return 1;
    }
    panelManager.ShowImage(panel_, backGlow_, 0);
    bool clicked = false;
    std::int16_t hover = 2;
    if (panelManager.HitTest(panel_, back_, static_cast<std::int16_t>(mx),
                             static_cast<std::int16_t>(my))) {
        panelManager.ShowImage(panel_, backGlow_, 1);
        hover = 0;
        clicked = uiServices.IsButtonClicked(MouseLeft) || uiServices.IsKeyReleased(KeyEnter);
    }
    std::int16_t g = clicked ? 1 : 0;
    // Tested after the button, so a right click works anywhere on the screen and wins over a left
    // click in the same frame.
    if (uiServices.IsButtonClicked(MouseRight)) g = -1;
    // Restarts the pulse when the pointer enters or leaves, so the glow begins from dark.
    if (hover != backHover_) backPulse_ = 0;
    backHover_ = hover;
    if (g != 0) {
        panelManager.SetImageAlpha(panel_, backGlow_, 255);
        leaving_ = 1;
        leavingCounter_ = 0;
        // Keeps the list position for the next Open, which reads it back.
        gameState.SetSaveScreenScroll(first_, highlighted_);
        return g;
    }
    ++backPulse_;
    if (hover == 0) {
        // A cycle of 60 frames: m = 15 gives alpha 127, m = 30 gives 255, and m = 45 is back at
        // 127.
        const int m = backPulse_ % 60;
        panelManager.SetImageAlpha(panel_, backGlow_, (m >= 30 ? 60 - m : m) * 255 / 30);
    }
    return 0;
}

// Saves, loads or carries over according to mode_. Returns 0 for a slot out of range or a refused
// load, which PickSlot uses to leave the screen as it is.
std::int16_t SaveLoadScreen::PerformSlotAction(std::int16_t slot) {
    if (slot < 0 || slot >= SlotCount) return 0;
    if (mode_ == ModeSave) {
        headers_[slot] = gameState.SaveSlot(slot);
        // Marks an empty header the same way as Open does, so that DrawRows shows dashes.
        if (headers_[slot].chapterNumber == 0) {
            SaveSlotHeader& h = headers_[slot];
            h.chapterNumber = h.year = h.month = h.day = 0xFFFF;
            h.hour = h.minute = 255;
        }
        DrawRows(first_);
        gameState.WriteCommonBlock();
        return 1;
    }
    // The file's loads report their failures by box only; a load that took sets the pending
    // flag, so it is cleared first and put back when the load was refused.
    const std::int16_t pending = gameState.SlotImagePending();
    gameState.SetSlotImagePending(0);
    if (mode_ == ModeLoad)
        gameState.LoadSlot(slot);
    else
        gameState.LoadCarryOverSlot(slot);
    // Still 0 means the load did not take, so the earlier flag is put back and the caller sees no
    // change.
    if (gameState.SlotImagePending() == 0) {
        gameState.SetSlotImagePending(pending);
        return 0;
    }
    if (mode_ == ModeCarryOver) {
        // Runs only once the slot's data has been accepted, and before the common block is
        // written.
        gameState.ApplyCarryOverCharacters();
        gameState.WriteCommonBlock();
    }
    return 1;
}

// With -1 the screen loads its own sheet. The panel stays hidden until Open is called.
void StartSaveLoadScene() {
    SaveLoadScreen::CreateTask(-1);
}
