/*
 * Shows a grid of replayable scenes and starts the script of the one picked, provided it has been
 * read. A state machine, stepped once per task run, fades the grid in, browses it and, for an
 * entry with both scripts read, opens a two-row menu before starting. An entry's index ties
 * together its scripts, its thumbnail, its grid cell and its label strip. Init turns replay mode
 * on, and it stays on when a script or the movie starts; only leaving for the title turns it off.
 */
#include "frontend/SceneReplayScreen.h"

#include <iterator>
#include <new>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"

// Entries in order: variants, script A, script B.
const SceneReplayScreen::Entry SceneReplayScreen::ReplayTable[EntryCount] = {
    {1, 7, -1},   {2, 8, 920}, {1, 9, -1},  {2, 10, 939}, {1, 11, -1}, {1, 12, -1}, {1, 13, -1},
    {2, 14, 936}, {1, 15, -1}, {1, 18, -1}, {2, 17, 927}, {1, 19, -1}, {1, 16, -1}, {1, 20, -1},
    {1, 21, -1},  {1, 22, -1}, {1, 23, -1}, {1, 24, -1},  {1, 25, -1}, {1, 26, -1}, {1, 27, -1},
    {1, 28, -1},  {1, 29, -1}, {1, 30, -1}, {2, 31, 891}, {1, 32, -1}, {1, 33, -1}, {1, 34, -1},
    {1, 35, -1},  {1, 36, -1}, {1, 37, -1}, {1, 38, -1},
};

// Runs parallel to ReplayTable: the two must keep the same order and length, as must the label
// strips on the sheet.
const std::int16_t SceneReplayScreen::Thumbnails[EntryCount] = {
    3584, 3589, 3590, 3594, 3595, 3597, 3599, 3604, 3605, 3612, 3616, 3617, 3618, 3626, 3630, 3631,
    3640, 3645, 3646, 3657, 3663, 3666, 3670, 3671, 3675, 3676, 3677, 3678, 3679, 3680, 3681, 3682,
};

namespace {
constexpr std::int32_t ReplayFlag = 50;
constexpr float ThumbSide = 64;
constexpr std::int16_t FadeStep = 4;
constexpr int Dimmed = 180, Lit = 255;

// Where the sheet's pieces lie (x, y, width, height) and where they stand on screen.
struct Piece {
    float u, v, width, height, x, y;
};
constexpr Piece BackgroundPiece{0, 0, 640, 480, 0, 0};
constexpr Piece PanelPiece{0, 480, 611, 414, 30, 6};
constexpr Piece BackPiece{0, 894, 68, 34, 54, 428};
// Entry n's label lies at (LabelU, LabelHeight n); the movie's below the last.
constexpr float LabelU = 640, LabelWidth = 302, LabelHeight = 28, MovieLabelV = 896;
constexpr float LabelX = 286, LabelY = 64;
constexpr float MovieX = 365, MovieY = 342;
constexpr float MenuX = 320, MenuY = 240;

// Cells run seven to a row, left to right. Entry 31 is column 3 of row 4, at (288, 342), and the
// movie's fixed place (365, 342) is the next cell, so another entry would land on it.
float EntryX(int n) {
    return 57.0f + 77.0f * static_cast<float>(n % 7);
}
// Rows are 58 pixels apart but tiles are 64 high, so neighbouring rows share a strip of six
// pixels. Browsing tests entries in rising order, so the upper tile answers there.
float EntryY(int n) {
    return 110.0f + 58.0f * static_cast<float>(n / 7);
}

void BuildPiece(UiElement* e, std::int16_t sheet, const Piece& p) {
    CreateElement(e, sheet, p.u, p.v, p.width, p.height, 1);
    MoveElement(e, p.x, p.y);
}

bool Over(const UiElement& e, std::int32_t mx, std::int32_t my) {
    return HitTestRect(e.x, e.y, e.width, e.height, mx, my) != 0;
}

}  // namespace

// How many of an entry's scripts have been read: 0 means locked. Script B is looked at only for
// entries of two variants, since the others hold -1 there. An index outside the table counts as
// locked.
std::int16_t SceneReplayScreen::ReadVariants(std::int16_t entry) {
    if (entry < 0 || entry >= EntryCount) return 0;
    const Entry& e = ReplayTable[entry];
    std::int16_t n = gameState.ScriptRead(e.scriptA) ? 1 : 0;
    if (e.variants == 2 && gameState.ScriptRead(e.scriptB)) ++n;
    return n;
}

void SceneReplayScreen::Init() {
    gameState.PlayBgm(0, 0, 0);
    // The opening movie tests this mode to decide whether to come back here.
    gameState.SetReplayMode(1);
    gameState.ClearFlag(ReplayFlag);
    leaving_ = 0;
    chosenEntry_ = 0;
    chosenVariant_ = 0;
    frameCounter_ = 0;
    state_ = StateOpening;
    cursorSound_.Reset();

    sheetTexture_ = LoadScreenSheet(SheetPicture);
    lockedTexture_ = pictureCache.LoadPictureToVram(LockedPicture);

    BuildPiece(&pieces_.background, sheetTexture_, BackgroundPiece);
    BuildPiece(&pieces_.panel, sheetTexture_, PanelPiece);
    for (int n = 0; n < EntryCount; ++n) {
        UiElement* e = &pieces_.entries[n];
        // Read state picks the picture only once, here; Browsing checks it again when the pointer
        // is over the tile.
        if (ReadVariants(static_cast<std::int16_t>(n)) > 0)
            CreateElement(e, Thumbnails[n], 0, 0, ThumbSide, ThumbSide, 0);
        else
            CreateElement(e, lockedTexture_, 0, 0, ThumbSide, ThumbSide, 1);
        MoveElement(e, EntryX(n), EntryY(n));
    }
    CreateElement(&pieces_.movieEntry, MoviePicture, 0, 0, ThumbSide, ThumbSide, 0);
    MoveElement(&pieces_.movieEntry, MovieX, MovieY);
    for (UiElement* e : {&pieces_.background, &pieces_.panel, &pieces_.movieEntry}) {
        // Everything that fades in starts at alpha 0; Opening raises it to 255.
        SetElementAlpha(e, 0, FadeStep);
        ShowElement(e, 1);
    }
    for (UiElement& e : pieces_.entries) {
        SetElementAlpha(&e, 0, FadeStep);
        ShowElement(&e, 1);
    }

    CreateElement(&pieces_.titleLabel, sheetTexture_, LabelU, 0, LabelWidth, LabelHeight, 1);
    MoveElement(&pieces_.titleLabel, LabelX, LabelY);
    ShowElement(&pieces_.titleLabel, 0);
    BuildPiece(&pieces_.backHighlight, sheetTexture_, BackPiece);
    SetElementBlendOpaque(&pieces_.backHighlight, 0);
    ShowElement(&pieces_.backHighlight, 0);

    // Two variant rows in the second column; the row plate and highlight bar below them.
    const ListMenuRow frames[2] = {{100, 26, 100, 230, 0, 0, MenuPicture},
                                   {100, 26, 0, 230, 0, 0, MenuPicture}};
    const ListMenuRow rows[2] = {{100, 26, 100, 26, 0, 0, MenuPicture},
                                 {100, 26, 100, 0, 0, 0, MenuPicture}};
    variantMenu_.Create(frames);
    variantMenu_.SetRows(rows, 2);
    variantMenu_.LayoutRows();
    variantMenu_.FitToRows();
    variantMenu_.MoveTo(MenuX, MenuY);
    // The menu waits hidden at scale 0, the state MenuClosing also returns it to, so each opening
    // grows from nothing.
    variantMenu_.SetListScale(0);
    variantMenu_.Hide();

    TintAll(Dimmed);
}

void SceneReplayScreen::TintAll(int level) {
    for (UiElement& e : pieces_.entries) SetElementColor(&e, level, level, level);
    SetElementColor(&pieces_.movieEntry, level, level, level);
}

void SceneReplayScreen::Update() {
    gameState.GetMousePosition(mouseX_, mouseY_);
    if (leaving_) return;
    // One handler per state (plain functions: tables of member pointers trip the bounds
    // checker).
    using Handler = void (*)(SceneReplayScreen&);
    // Indexed by state_, so the order here must match the values of the states. A state outside
    // the table runs nothing.
    static constexpr Handler Handlers[] = {
        [](SceneReplayScreen& s) { s.Opening(); },     [](SceneReplayScreen& s) { s.Browsing(); },
        [](SceneReplayScreen& s) { s.MenuOpening(); }, [](SceneReplayScreen& s) { s.MenuInput(); },
        [](SceneReplayScreen& s) { s.MenuClosing(); }, [](SceneReplayScreen& s) { s.Chosen(); },
    };
    if (state_ >= 0 && state_ < static_cast<std::int32_t>(std::size(Handlers)))
        Handlers[state_](*this);
}

void SceneReplayScreen::Opening() {
    bool done = FadeElement(&pieces_.background, 1, 255) == -1;
    // The fade call stands before "&& done" on purpose: the other way round, one unfinished
    // element would short-circuit the rest and they would fade one after another instead of
    // together.
    done = (FadeElement(&pieces_.panel, 1, 255) == -1) && done;
    for (UiElement& e : pieces_.entries) done = (FadeElement(&e, 1, 255) == -1) && done;
    done = (FadeElement(&pieces_.movieEntry, 1, 255) == -1) && done;
    if (done) state_ = StateBrowsing;
}

void SceneReplayScreen::Leave(std::int16_t scene) {
    gameState.RequestScene(scene, 1);
    leaving_ = 1;
}

// Resets label, highlight and tint each frame, then lights at most one thing under the pointer. As
// this runs only while browsing, the picked entry stays lit with its label showing while the
// variant menu is open.
void SceneReplayScreen::Browsing() {
    ShowElement(&pieces_.titleLabel, 0);
    ShowElement(&pieces_.backHighlight, 0);
    TintAll(Dimmed);
    if (gameState.IsButtonClicked(MouseRight)) {
        gameState.SetReplayMode(0);
        Leave(SceneTitle);
        return;
    }
    for (int n = 0; n < EntryCount; ++n) {
        UiElement* e = &pieces_.entries[n];
        if (!Over(*e, mouseX_, mouseY_)) continue;
        // A locked entry neither lights nor answers.
        if (ReadVariants(static_cast<std::int16_t>(n)) == 0) return;
        cursorSound_.Update(e, SeCursor);
        // Label strips are 28 pixels high, so entry 3 reads from 84; the movie's strip at 896 is
        // where a 33rd entry's would be.
        SetElementSourceOffset(&pieces_.titleLabel,
                               FloatPoint{LabelU, LabelHeight * static_cast<float>(n)});
        ShowElement(&pieces_.titleLabel, 1);
        SetElementColor(e, Lit, Lit, Lit);
        if (gameState.IsButtonClicked(MouseLeft)) {
            gameState.PlaySe(SePick);
            StartEntry(static_cast<std::int16_t>(n));
        }
        return;
    }
    // Unlike the entries, the movie has no read check and can be picked from the start.
    if (Over(pieces_.movieEntry, mouseX_, mouseY_)) {
        cursorSound_.Update(&pieces_.movieEntry, SeCursor);
        SetElementSourceOffset(&pieces_.titleLabel, FloatPoint{LabelU, MovieLabelV});
        ShowElement(&pieces_.titleLabel, 1);
        SetElementColor(&pieces_.movieEntry, Lit, Lit, Lit);
        if (gameState.IsButtonClicked(MouseLeft)) {
            gameState.StopBgm();
            gameState.PlaySe(SePick);
            // The replay mode stays set: the movie comes back here.
            Leave(SceneOpeningMovie);
        }
        return;
    }
    // Reached only when the pointer is over no tile, so no tile stays current for the cursor
    // sound.
    cursorSound_.SetCurrent(nullptr);
    if (Over(pieces_.backHighlight, mouseX_, mouseY_)) {
        ShowElement(&pieces_.backHighlight, 1);
        if (gameState.IsButtonClicked(MouseLeft)) {
            gameState.SetReplayMode(0);
            Leave(SceneTitle);
        }
    }
}

void SceneReplayScreen::MenuOpening() {
    // The step of 0.1 takes the menu from scale 0 to full size in about ten frames; input is
    // ignored meanwhile.
    if (variantMenu_.StepListScale(0.1f, 1) == -1) state_ = StateMenu;
}

void SceneReplayScreen::MenuInput() {
    // A right click here only closes the menu and returns to the grid; in Browsing it leaves for
    // the title.
    if (gameState.IsButtonClicked(MouseRight)) {
        state_ = StateMenuClosing;
        return;
    }
    const std::int16_t row = variantMenu_.Update(mouseX_, mouseY_);
    if (row < 0) return;
    gameState.PlaySe(SeDone);
    // The row number is the variant: row 0 starts script A, row 1 script B. The start itself waits
    // in Chosen while the row blinks.
    chosenVariant_ = row;
    variantMenu_.StartHighlightBlink(5, -1, 255, 0);
    state_ = StateChosen;
}

void SceneReplayScreen::MenuClosing() {
    if (variantMenu_.StepListScale(-0.1f, 0) != -1) return;
    variantMenu_.SetListScale(0);
    variantMenu_.Hide();
    state_ = StateBrowsing;
}

void SceneReplayScreen::Chosen() {
    // Counts frames from 0, which Init sets and the line below restores, and starts the script on
    // frame number ChosenFrames.
    if (++frameCounter_ < ChosenFrames) return;
    frameCounter_ = 0;
    variantMenu_.StopHighlightBlink();
    StartVariant(chosenEntry_, chosenVariant_);
}

// Asks only when there is a real choice. Entry 1 has scripts 8 and 920: with both read the menu
// opens at the pointer, with only 920 read that one starts directly, and with neither nothing
// happens.
void SceneReplayScreen::StartEntry(std::int16_t entry) {
    if (entry < 0 || entry >= EntryCount) return;
    const Entry& e = ReplayTable[entry];
    const bool readA = gameState.ScriptRead(e.scriptA) != 0;
    if (e.variants == 2) {
        const bool readB = gameState.ScriptRead(e.scriptB) != 0;
        if (readA && readB) {
            // Kept for Chosen, which runs many frames later, when the pointer may be over another
            // entry.
            chosenEntry_ = entry;
            variantMenu_.MoveTo(static_cast<float>(mouseX_), static_cast<float>(mouseY_));
            variantMenu_.Show();
            state_ = StateMenuOpening;
        } else if (readA || readB) {
            StartScript(readA ? e.scriptA : e.scriptB);
        }
        return;
    }
    if (readA) StartScript(e.scriptA);
}

void SceneReplayScreen::StartVariant(std::int16_t entry, std::int16_t variant) {
    if (entry < 0 || entry >= EntryCount) return;
    const Entry& e = ReplayTable[entry];
    StartScript(variant == 1 ? e.scriptB : e.scriptA);
}

void SceneReplayScreen::StartScript(std::int16_t script) {
    // An entry of one variant has no second script to start.
    if (script < 0) return;
    // The script is set before the scene change is requested, and replay mode is left on.
    gameState.SetAdvScript(script);
    Leave(SceneAdv);
}

void SceneReplayScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<SceneReplayScreen>()) screen->Update();
}

void StartSceneReplayScene() {
    const std::int16_t id = taskScheduler.CreateTask<SceneReplayScreen>(SceneReplayScreenTaskProc);
    if (id < 0) return;
    auto* screen = taskScheduler.Data<SceneReplayScreen>(id);
    screen->Init();
}
