/*
 * Shows one skill's details in a window that spins and grows open, with up to two picture pages
 * that wipe from one to the other. Build makes the elements once, Reset puts them at the start
 * pose, and Fill loads a card's skill. The step then moves from opening to input, to a page wipe
 * and back, and finally to closing, with one Step call per frame for the current step. Scale and
 * rotation are shared by the window's parts, so these move as one body about its centre.
 */
#include "screens/SkillDetailWindow.h"

#include <cstdio>

#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "screens/SkillSetupScreen.h"
#include "screens/SkillSetupScreenTables.h"
#include "ui/PanelManager.h"

namespace {

// The window's top-left and centre, and the page area's left edge and top.
constexpr float WindowX = 315, WindowY = 4, WindowW = 305, WindowH = 469;
// This gives the centre (467.5, 238.5), the pivot for every scaled part.
constexpr float WindowCX = WindowX + WindowW / 2, WindowCY = WindowY + WindowH / 2;
// The page area starts at (340, 226).
constexpr float PageX = WindowX + 25, PageY = WindowY + 222, PageSide = 256;

// The window's contents: offset from its top-left (a sprite's top-left or a label's text end).
constexpr float DetailPlaces[SkillDetailWindow::DetailElementCount][2] = {
    {0, 0},    {87, 63},  {98, 94},   {189, 94},  {127, 117}, {172, 117}, {214, 117}, {262, 117},
    {82, 145}, {89, 167}, {250, 168}, {177, 190}, {269, 190}, {182, 28},  {47, 404},  {105, 404},
};
// Left arrow, then right arrow; the lit copies use the same places.
constexpr float PageArrowPlaces[2][2] = {{194, 394}, {248, 394}};
// Current page, slash and page count.
constexpr float PageNumberPlaces[3][2] = {{226, 391}, {237, 391}, {248, 391}};

// Digit labels belong to the panel manager and sprites to the model layer, so the same turn goes
// to different owners.
void Turn(PictureElement& e, float angle) {
    if (e.IsLabel())
        panelManager.SetDigitLabelRotation(e.Id(), angle);
    else
        modelLayer.SetRotation(e.Id(), 0, 0, angle);
}

}  // namespace

// Zero is tested first, so it gives dashes even for a fixed amount. Otherwise 30 becomes "30" when
// fixed and "30%" when not. Text longer than size is cut and still terminated.
void SkillPowerText(const SkillRecord& skill, char* text, std::size_t size) {
    if (skill.power == 0)
        std::snprintf(text, size, "---");
    else if (skill.IsFixedAmount())
        std::snprintf(text, size, "%d", skill.power);
    else
        std::snprintf(text, size, "%d%%", skill.power);
}

void SkillDetailWindow::Build(std::int16_t sheet, std::int16_t strip) {
    auto sprite = [](PictureElement& e, std::int16_t texture, float x, float y, float w, float h) {
        e.Init();
        e.SetTexture(texture);
        e.Build(x, y, w, h);
    };
    auto number = [](PictureElement& e) {
        e.Init();
        e.CreateNumber(0);
    };
    sprite(elements_[DetailFrame], sheet, 0, 0, WindowW, WindowH);
    elements_[DetailLabel].Init();
    // A blank texture gives the label a quad to begin with; Fill swaps in the card's own label
    // texture.
    elements_[DetailLabel].CreateBlankTexture(128, 128);
    elements_[DetailLabel].Build(0, 0, 128, 20);
    for (int e : {DetailBreak, DetailPower, DetailUsesLeft, DetailUseLimit, DetailUsesPerBattle,
                  DetailGuard, DetailLowest, DetailHighest})
        number(elements_[e]);
    sprite(elements_[DetailBonus], strip, 63, 160, 20, 20);
    sprite(elements_[DetailKind], sheet, 305, 67, 128, 20);
    sprite(elements_[DetailTargetKind], strip, 0, 0, 63, 20);
    sprite(elements_[DetailFamily], sheet, 0, 469, 92, 26);
    sprite(elements_[DetailSelectButton], sheet, 92, 469, 56, 27);
    sprite(elements_[DetailCloseButton], sheet, 362, 27, 56, 27);
    sprite(selectLit_, sheet, 305, 0, 56, 27);
    sprite(closeLit_, sheet, 362, 0, 56, 27);
    // The lit buttons get fixed screen places and are not part of Place or Animate, so they fit
    // only when the window is fully open.
    selectLit_.SetPosition(WindowX + 47, WindowY + 404);
    closeLit_.SetPosition(WindowX + 105, WindowY + 404);
    // Arrows 0 and 1 are the plain ones, 2 and 3 their lit copies, so side s lights 2 + s. The lit
    // copies are fixed in place like the lit buttons.
    for (int i = 0; i < 2; ++i) {
        pages_[i].Init();
        pages_[i].CreateBlankTexture(PageSide, PageSide);
        pages_[i].Build(0, 0, PageSide, PageSide);
        sprite(pageArrows_[i], sheet, 305.0f + 20 * i, 30, 20, 20);
        sprite(pageArrows_[2 + i], sheet, 305.0f + 20 * i, 50, 20, 20);
        pageArrows_[2 + i].SetPosition(WindowX + PageArrowPlaces[i][0],
                                       WindowY + PageArrowPlaces[i][1]);
    }
    for (PictureElement& n : pageNumbers_) number(n);
    // The middle label holds the slash; Fill sets just the labels on either side of it.
    panelManager.SetDigitText(pageNumbers_[1].Id(), "/");
    Place();
}

// Every scaled element pivots about the window's centre.
void SkillDetailWindow::Place() {
    // Offsets are taken from the centre, not the corner: the frame at (0, 0) becomes (-152.5,
    // -234.5). The pages are left out here because ShowPage and the wipe place them.
    for (int e = 0; e < DetailElementCount; ++e)
        elements_[e].PlaceAboutPivot(WindowCX, WindowCY, WindowX + DetailPlaces[e][0] - WindowCX,
                                     WindowY + DetailPlaces[e][1] - WindowCY);
    for (int i = 0; i < 2; ++i)
        pageArrows_[i].PlaceAboutPivot(WindowCX, WindowCY,
                                       WindowX + PageArrowPlaces[i][0] - WindowCX,
                                       WindowY + PageArrowPlaces[i][1] - WindowCY);
    for (int i = 0; i < 3; ++i)
        pageNumbers_[i].PlaceAboutPivot(WindowCX, WindowCY,
                                        WindowX + PageNumberPlaces[i][0] - WindowCX,
                                        WindowY + PageNumberPlaces[i][1] - WindowCY);
}

// Sets the pose from which opening starts, scale 0 and -180 degrees. A finished closing ends at
// the same values.
void SkillDetailWindow::Reset() {
    scale_ = 0;
    rotation_ = -180;
    step_ = DetailOpen;
    for (PictureElement& e : elements_) {
        e.SetScale(0);
        Turn(e, -180);
        e.Show(0);
    }
    HideLit();
    for (int i = 0; i < 2; ++i) {
        pages_[i].Show(0);
        pageArrows_[i].Show(0);
        pages_[i].SetScaleXY(0, 0);
    }
    for (PictureElement& n : pageNumbers_) n.Show(0);
    frontPage_ = 0;
    pageTurn_ = 0;
}

// StepInput calls this at the start of each frame and then lights what the pointer is on, so no
// earlier highlight has to be remembered.
void SkillDetailWindow::HideLit() {
    for (PictureElement* e : {&selectLit_, &closeLit_, &pageArrows_[2], &pageArrows_[3]})
        e->Show(0);
}

// Loads page index of the current skill into one of the two page elements. No table entry, an
// index outside 0 to 2, a negative picture or a failed load hides the element instead. It reads
// skill_ and scale_, so both must be set first.
void SkillDetailWindow::ShowPage(int element, std::int16_t index) {
    PictureElement& p = pages_[element];
    const SkillPages* entry = SkillPageTable::At(gameState.Tables().Skill(skill_).pageIndex);
    const std::int16_t picture = entry && index >= 0 && index < 3 ? entry->pictures[index] : -1;
    const std::int16_t texture = picture >= 0 ? pictureCache.LoadPictureToVram(picture) : -1;
    if (texture < 0) {
        p.Show(0);
        return;
    }
    p.SetTexture(texture);
    modelLayer.SetTexture(p.Id(), texture);
    // A wipe leaves the element with another source window, place and width, so all three are set
    // back to the full page.
    p.SetSourceOffset(FloatPoint{0, 0});
    p.PlaceAboutPivot(WindowCX, WindowCY, PageX - WindowCX, PageY - WindowCY);
    modelLayer.SetSize(p.Id(), PageSide, PageSide);
    // During Fill the window may still be at scale 0, and the page must start at the same size as
    // the rest.
    p.SetScaleXY(scale_, scale_);
    p.Show(1);
}

void SkillDetailWindow::Fill(const SkillCard& card, bool buttons) {
    const SkillRecord& record = gameState.Tables().Skill(card.skill);
    step_ = DetailOpen;
    skill_ = card.skill;
    // A card with inUse set gets no group or slot, so -1 marks that the skill shown does not come
    // from one.
    group_ = card.inUse ? -1 : card.group;
    slot_ = card.inUse ? -1 : card.slot;
    // Everything is shown first, and the parts this skill lacks are hidden again below.
    for (PictureElement& e : elements_) e.Show(1);
    PictureElement& label = elements_[DetailLabel];
    if (card.labelTexture >= 0) {
        label.SetTexture(card.labelTexture);
        modelLayer.SetTexture(label.Id(), card.labelTexture);
        label.SetSourceOffset(FloatPoint{0, 0});
    } else {
        label.Show(0);
    }
    elements_[DetailBreak].SetNumber(record.breakValue);
    SheetCell cell{};
    const bool bonus =
        SkillBonusIconCell(record.IsMarked() ? record.bonusIndex : std::int16_t{6}, cell);
    if (bonus) elements_[DetailBonus].SetSourceOffset(FloatPoint{cell.x, cell.y});
    elements_[DetailBonus].Show(bonus ? 1 : 0);
    char text[16];
    SkillPowerText(record, text, sizeof text);
    panelManager.SetDigitText(elements_[DetailPower].Id(), text);
    // A card with inUse set shows the full use limit in place of its own count.
    elements_[DetailUsesLeft].SetNumber(card.inUse ? record.useLimit : card.usesLeft);
    elements_[DetailUseLimit].SetNumber(record.useLimit);
    elements_[DetailUsesPerBattle].SetNumber(record.usesPerBattle);
    const bool kind = SkillKindCell(record.kind, cell);
    if (kind) elements_[DetailKind].SetSourceOffset(FloatPoint{cell.x, cell.y});
    elements_[DetailKind].Show(kind ? 1 : 0);
    const bool target = SkillTargetKindCell(record.targetKind, cell);
    if (target) elements_[DetailTargetKind].SetSourceOffset(FloatPoint{cell.x, cell.y});
    elements_[DetailTargetKind].Show(target ? 1 : 0);
    elements_[DetailGuard].SetNumber(record.guardValue);
    elements_[DetailLowest].SetNumber(record.lowestCondition);
    elements_[DetailHighest].SetNumber(record.highestCondition);
    elements_[DetailFamily].Show(record.OneOfFamilyPerGroup() ? 1 : 0);
    // The buttons flag here has to agree with the one given to StepInput, which decides whether
    // clicks are tested against these buttons.
    elements_[DetailSelectButton].Show(buttons ? 1 : 0);
    elements_[DetailCloseButton].Show(buttons ? 1 : 0);
    // The page count is held to the two pages the window can turn.
    const SkillPages* entry = SkillPageTable::At(record.pageIndex);
    pageCount_ = entry ? entry->count : 0;
    // A skill with three pages is shown as two, so the total and the right arrow agree.
    if (pageCount_ > 2) pageCount_ = 2;
    page_ = 0;
    frontPage_ = 0;
    // An earlier skill may have been left on its second page, which sits in element 1.
    pages_[1].Show(0);
    ShowPage(0, 0);
    const bool paged = pageCount_ >= 2;
    for (int i = 0; i < 2; ++i) pageArrows_[i].Show(paged ? 1 : 0);
    for (PictureElement& n : pageNumbers_) n.Show(paged ? 1 : 0);
    pageNumbers_[0].SetNumber(1);
    pageNumbers_[2].SetNumber(pageCount_);
    Place();
    // Turns the elements to the current angle at once; pages, arrows and page numbers get theirs
    // from the next Animate.
    for (PictureElement& e : elements_) Turn(e, rotation_);
}

// Draws the current pose and then advances it, so the end pose is drawn before true is returned.
// From the start pose, 0.07 and 12.5 degrees a call both reach their ends on the 16th call: 15
// steps give 1.05 and 7.5, held to 1 and 0.
bool SkillDetailWindow::Animate(bool closing) {
    float s = scale_ < 0 ? 0 : scale_ > 1 ? 1 : scale_;
    float r = rotation_ < -180 ? -180 : rotation_ > 0 ? 0 : rotation_;
    for (PictureElement& e : elements_) {
        e.SetScale(s);
        Turn(e, r);
    }
    for (PictureElement* e : {&pages_[0], &pages_[1], &pageArrows_[0], &pageArrows_[1],
                              &pageNumbers_[0], &pageNumbers_[1], &pageNumbers_[2]}) {
        e->SetScaleXY(s, s);
        Turn(*e, r);
    }
    // Storing the clamped values keeps an overshoot from carrying into the opposite movement.
    scale_ = s;
    rotation_ = r;
    // Both scale and rotation must have arrived.
    if (closing ? (s <= 0 && r <= -180) : (s >= 1 && r >= 0)) return true;
    scale_ += closing ? -0.07f : 0.07f;
    rotation_ += closing ? -12.5f : 12.5f;
    return false;
}

bool SkillDetailWindow::StepOpening() {
    if (!Animate(false)) return false;
    step_ = DetailInput;
    return true;
}

// The lit images do not scale with the window, so they are hidden before it shrinks. The step is
// left unchanged; the caller acts on the true result.
bool SkillDetailWindow::StepClosing() {
    HideLit();
    return Animate(true);
}

// Cancel is tested first, then the page arrows, then the buttons. Without buttons, a click
// anywhere off the arrows closes the window; with them, a click beside them does nothing.
SkillDetailWindow::Choice SkillDetailWindow::StepInput(std::int32_t mouseX, std::int32_t mouseY,
                                                       bool clicked, bool cancelled, bool buttons) {
    HideLit();
    auto pointedAt = [&](const PictureElement& e) { return e.HitTest(mouseX, mouseY) != 0; };
    auto close = [&](std::int16_t se, Choice choice) {
        gameState.PlaySe(se);
        // The choice is returned at once, while the closing animation is still to be run.
        step_ = DetailClose;
        return choice;
    };
    if (cancelled) return close(SeCursor, Choice::Close);
    if (pageCount_ >= 2) {
        for (int side = 0; side < 2; ++side) {
            if (!pointedAt(pageArrows_[side])) continue;
            const std::int16_t target = static_cast<std::int16_t>(page_ + (side == 0 ? -1 : 1));
            // On page 0 the left arrow gives -1 and stays plain, while the right one gives 1 and
            // lights if there are two pages.
            const bool possible = target >= 0 && target <= 1 && target < pageCount_;
            if (possible) pageArrows_[2 + side].Show(1);
            if (possible && clicked) TurnPage(target, side);
            // Returning here even for an arrow that cannot turn keeps a click on it from falling
            // through and closing the window.
            return Choice::None;
        }
    }
    if (buttons) {
        if (pointedAt(elements_[DetailCloseButton])) {
            closeLit_.Show(1);
            closeLit_.PulseAlpha(0, 255);
            return clicked ? close(SeCursor, Choice::Close) : Choice::None;
        }
        if (pointedAt(elements_[DetailSelectButton])) {
            selectLit_.Show(1);
            selectLit_.PulseAlpha(0, 255);
            if (clicked) return close(SePick, Choice::Select);
        }
        return Choice::None;
    }
    return clicked ? close(SeCursor, Choice::Close) : Choice::None;
}

// page_ is the skill's page and frontPage_ the element that holds it. The elements swap roles at
// each turn, so the new page loads into the one not on view while the old page stays visible.
void SkillDetailWindow::TurnPage(std::int16_t target, int side) {
    page_ = target;
    pageTurn_ = side == 0 ? -1 : 1;
    frontPage_ = static_cast<std::int16_t>(1 - frontPage_);
    ShowPage(frontPage_, page_);
    // The new page draws over the old one, the arrows and numbers over both.
    modelLayer.MoveTo2DRoot(pages_[frontPage_].Id());
    for (int i = 0; i < 4; ++i) modelLayer.MoveTo2DRoot(pageArrows_[i].Id());
    for (PictureElement& n : pageNumbers_) panelManager.RaiseDigitLabel(n.Id());
    pageNumbers_[0].SetNumber(page_ + 1);
    pageFrames_ = 0;
    // ShowPage has just set the new page to full size; applying frame 0 cuts it to zero width
    // before the wipe begins.
    ApplyPageWipe();
    step_ = DetailPage;
}

// The two pages after pageFrames_ frames of the wipe, 8 pixels a frame.
void SkillDetailWindow::ApplyPageWipe() {
    const float moved = 8.0f * pageFrames_;
    PictureElement& oldPage = pages_[1 - frontPage_];
    PictureElement& newPage = pages_[frontPage_];
    // Shows the strip of a page that starts at texture column left, at screenX. Both sides use the
    // same column, so the pages stand still and only the border between them moves.
    auto window = [](PictureElement& p, float left, float screenX, float width) {
        p.PlaceAboutPivot(WindowCX, WindowCY, screenX - WindowCX, PageY - WindowCY);
        // Texture coordinates are scaled by the size of the texture in use, the system one if
        // there is one, else the VRAM one.
        const std::int16_t sized = p.SystemTexture() >= 0 ? p.SystemTexture() : p.VramTexture();
        meshManager.SetQuadUv(modelLayer.GetVertexBuffer(p.Id()), FloatPoint{left, 0},
                              FloatPoint{width, PageSide},
                              FloatPoint{static_cast<float>(pictureCache.Width(sized)),
                                         static_cast<float>(pictureCache.Height(sized))});
        modelLayer.SetSize(p.Id(), width, PageSide);
    };
    // Forward, the border runs from left to right: after 8 frames the new page covers columns 0 to
    // 64 and the old one keeps 64 to 256. Backward it runs from the right, the new page covering
    // 192 to 256.
    if (pageTurn_ > 0) {
        window(oldPage, moved, PageX + moved, PageSide - moved);
        window(newPage, 0, PageX, moved);
    } else {
        window(newPage, PageSide - moved, PageX + PageSide - moved, moved);
        window(oldPage, 0, PageX, PageSide - moved);
    }
}

void SkillDetailWindow::StepPageWipe() {
    // Counted before drawing, because TurnPage has already drawn frame 0.
    ++pageFrames_;
    ApplyPageWipe();
    // 32 frames of 8 pixels cover the 256 pixel page. The old page then has zero width and is
    // hidden, and input resumes.
    if (pageFrames_ < 32) return;
    pages_[1 - frontPage_].Show(0);
    step_ = DetailInput;
}
