// The skill set-up screen frame by frame: the entrance, the slot grid, the detail window with its
// page wipe, and the learning steps of a level-up visit.
#include <cstdio>

#include "engine/KeyCode.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "screens/SkillSetupScreen.h"
#include "screens/SkillSetupScreenTables.h"
#include "ui/PanelManager.h"

namespace {

// The screen's sounds: a pick, the pointed card changed, close or cancel.
constexpr std::int16_t SeCardChanged = 242;
constexpr std::int16_t SeClose = SeCursor;
constexpr std::int16_t VoiceClassChange = 2045, VoiceSkillLearned = 2050;
constexpr int Dimmed = 128, Bright = 255;

// The detail window's top-left and centre, and the page area's left edge and top.
constexpr float WindowX = 315, WindowY = 4, WindowW = 305, WindowH = 469;
constexpr float WindowCX = WindowX + WindowW / 2, WindowCY = WindowY + WindowH / 2;
constexpr float PageX = WindowX + 25, PageY = WindowY + 222, PageSide = 256;

const SkillRecord& SkillOf(std::int16_t skill) {
    return gameState.Tables().Skill(skill);
}

void Turn(PictureElement& e, float angle) {
    if (e.IsLabel())
        panelManager.SetDigitLabelRotation(e.Id(), angle);
    else
        modelLayer.SetRotation(e.Id(), 0, 0, angle);
}

// The window's contents: offset from its top-left (a sprite's top-left or a label's text end).
constexpr float DetailPlaces[SkillSetupScreen::DetailElementCount][2] = {
    {0, 0},    {87, 63},  {98, 94},   {189, 94},  {127, 117}, {172, 117}, {214, 117}, {262, 117},
    {82, 145}, {89, 167}, {250, 168}, {177, 190}, {269, 190}, {182, 28},  {47, 404},  {105, 404},
};
constexpr float PageArrowPlaces[2][2] = {{194, 394}, {248, 394}};
constexpr float PageNumberPlaces[3][2] = {{226, 391}, {237, 391}, {248, 391}};

// Moves a value toward a target by a step; true once it stands there.
bool Approach(float& value, float step, float target) {
    if (value < target) {
        value += step;
        if (value >= target) value = target;
    } else if (value > target) {
        value -= step;
        if (value <= target) value = target;
    }
    return value == target;
}

}  // namespace

// ---- the detail window ----

void SkillSetupScreen::BuildDetail() {
    auto sprite = [](PictureElement& e, std::int16_t texture, float x, float y, float w, float h) {
        e.Init();
        e.SetTexture(texture);
        e.Build(x, y, w, h);
    };
    auto number = [](PictureElement& e) {
        e.Init();
        e.CreateNumber(0);
    };
    sprite(detail[DetailFrame], sheetB, 0, 0, WindowW, WindowH);
    detail[DetailLabel].Init();
    detail[DetailLabel].CreateBlankTexture(128, 128);
    detail[DetailLabel].Build(0, 0, 128, 20);
    for (int e : {DetailBreak, DetailPower, DetailUsesLeft, DetailUseLimit, DetailUsesPerBattle,
                  DetailGuard, DetailLowest, DetailHighest})
        number(detail[e]);
    sprite(detail[DetailBonus], strip, 63, 160, 20, 20);
    sprite(detail[DetailKind], sheetB, 305, 67, 128, 20);
    sprite(detail[DetailTargetKind], strip, 0, 0, 63, 20);
    sprite(detail[DetailFamily], sheetB, 0, 469, 92, 26);
    sprite(detail[DetailSelect], sheetB, 92, 469, 56, 27);
    sprite(detail[DetailClose], sheetB, 362, 27, 56, 27);
    sprite(selectLit, sheetB, 305, 0, 56, 27);
    sprite(closeLit, sheetB, 362, 0, 56, 27);
    selectLit.SetPosition(WindowX + 47, WindowY + 404);
    closeLit.SetPosition(WindowX + 105, WindowY + 404);
    for (int i = 0; i < 2; ++i) {
        pages[i].Init();
        pages[i].CreateBlankTexture(PageSide, PageSide);
        pages[i].Build(0, 0, PageSide, PageSide);
        sprite(pageArrows[i], sheetB, 305.0f + 20 * i, 30, 20, 20);
        sprite(pageArrows[2 + i], sheetB, 305.0f + 20 * i, 50, 20, 20);
        pageArrows[2 + i].SetPosition(WindowX + PageArrowPlaces[i][0],
                                      WindowY + PageArrowPlaces[i][1]);
    }
    for (PictureElement& n : pageNumbers) number(n);
    panelManager.SetDigitText(pageNumbers[1].Id(), "/");
    PlaceDetail();
}

// Every scaled element pivots about the window's centre.
void SkillSetupScreen::PlaceDetail() {
    for (int e = 0; e < DetailElementCount; ++e)
        detail[e].PlaceAboutPivot(WindowCX, WindowCY, WindowX + DetailPlaces[e][0] - WindowCX,
                                  WindowY + DetailPlaces[e][1] - WindowCY);
    for (int i = 0; i < 2; ++i)
        pageArrows[i].PlaceAboutPivot(WindowCX, WindowCY,
                                      WindowX + PageArrowPlaces[i][0] - WindowCX,
                                      WindowY + PageArrowPlaces[i][1] - WindowCY);
    for (int i = 0; i < 3; ++i)
        pageNumbers[i].PlaceAboutPivot(WindowCX, WindowCY,
                                       WindowX + PageNumberPlaces[i][0] - WindowCX,
                                       WindowY + PageNumberPlaces[i][1] - WindowCY);
}

void SkillSetupScreen::ResetDetail() {
    detailScale = 0;
    detailRotation = -180;
    detailStep = DetailOpen;
    for (PictureElement& e : detail) {
        e.SetScale(0);
        Turn(e, -180);
        e.Show(0);
    }
    for (PictureElement* e : {&selectLit, &closeLit, &pageArrows[2], &pageArrows[3]}) e->Show(0);
    for (int i = 0; i < 2; ++i) {
        pages[i].Show(0);
        pageArrows[i].Show(0);
        pages[i].SetScaleXY(0, 0);
    }
    for (PictureElement& n : pageNumbers) n.Show(0);
    frontPage = 0;
    pageTurn = 0;
}

void SkillSetupScreen::ShowPage(int element, std::int16_t index) {
    PictureElement& p = pages[element];
    const SkillPages* entry = SkillPageTable::At(SkillOf(detailSkill).pageIndex);
    const std::int16_t picture = entry && index >= 0 && index < 3 ? entry->pictures[index] : -1;
    const std::int16_t texture = picture >= 0 ? pictureCache.LoadPictureToVram(picture) : -1;
    if (texture < 0) {
        p.Show(0);
        return;
    }
    p.SetTexture(texture);
    modelLayer.SetTexture(p.Id(), texture);
    p.SetSourceOffset(FloatPoint{0, 0});
    p.PlaceAboutPivot(WindowCX, WindowCY, PageX - WindowCX, PageY - WindowCY);
    modelLayer.SetSize(p.Id(), PageSide, PageSide);
    p.SetScaleXY(detailScale, detailScale);
    p.Show(1);
}

void SkillSetupScreen::FillDetail(const SkillCard& card) {
    const std::int16_t skill = card.skill;
    const SkillRecord& record = SkillOf(skill);
    detailSkill = skill;
    detailGroup = card.inUse ? -1 : card.group;
    detailSlot = card.inUse ? -1 : card.slot;
    for (PictureElement& e : detail) e.Show(1);
    PictureElement& label = detail[DetailLabel];
    if (card.labelTexture >= 0) {
        label.SetTexture(card.labelTexture);
        modelLayer.SetTexture(label.Id(), card.labelTexture);
        label.SetSourceOffset(FloatPoint{0, 0});
    } else {
        label.Show(0);
    }
    ColourLabel(label, skill, Bright);
    detail[DetailBreak].SetNumber(record.breakValue);
    SheetCell cell{};
    const bool bonus =
        SkillBonusIconCell(record.IsMarked() ? record.bonusIndex : std::int16_t{6}, cell);
    if (bonus) detail[DetailBonus].SetSourceOffset(FloatPoint{cell.x, cell.y});
    detail[DetailBonus].Show(bonus ? 1 : 0);
    char text[16];
    const std::int16_t power = record.power;
    if (power == 0)
        std::snprintf(text, sizeof text, "---");
    else if (record.IsFixedAmount())
        std::snprintf(text, sizeof text, "%d", power);
    else
        std::snprintf(text, sizeof text, "%d%%", power);
    panelManager.SetDigitText(detail[DetailPower].Id(), text);
    detail[DetailUsesLeft].SetNumber(card.inUse ? record.useLimit : card.usesLeft);
    detail[DetailUseLimit].SetNumber(record.useLimit);
    detail[DetailUsesPerBattle].SetNumber(record.usesPerBattle);
    const bool kind = SkillKindCell(record.kind, cell);
    if (kind) detail[DetailKind].SetSourceOffset(FloatPoint{cell.x, cell.y});
    detail[DetailKind].Show(kind ? 1 : 0);
    const bool target = SkillTargetKindCell(record.targetKind, cell);
    if (target) detail[DetailTargetKind].SetSourceOffset(FloatPoint{cell.x, cell.y});
    detail[DetailTargetKind].Show(target ? 1 : 0);
    detail[DetailGuard].SetNumber(record.guardValue);
    detail[DetailLowest].SetNumber(record.lowestCondition);
    detail[DetailHighest].SetNumber(record.highestCondition);
    detail[DetailFamily].Show(record.OneOfFamilyPerGroup() ? 1 : 0);
    const bool buttons = ButtonsOffered();
    detail[DetailSelect].Show(buttons ? 1 : 0);
    detail[DetailClose].Show(buttons ? 1 : 0);
    // The page count is held to the two pages the window can turn.
    const SkillPages* entry = SkillPageTable::At(record.pageIndex);
    pageCount = entry ? entry->count : 0;
    if (pageCount > 2) pageCount = 2;
    page = previousPage = 0;
    frontPage = 0;
    pages[1].Show(0);
    ShowPage(0, 0);
    const bool paged = pageCount >= 2;
    for (int i = 0; i < 2; ++i) pageArrows[i].Show(paged ? 1 : 0);
    for (PictureElement& n : pageNumbers) n.Show(paged ? 1 : 0);
    pageNumbers[0].SetNumber(1);
    pageNumbers[2].SetNumber(pageCount);
    PlaceDetail();
    for (PictureElement& e : detail) Turn(e, detailRotation);
}

std::int16_t SkillSetupScreen::AnimateDetail(bool closing) {
    float s = detailScale < 0 ? 0 : detailScale > 1 ? 1 : detailScale;
    float r = detailRotation < -180 ? -180 : detailRotation > 0 ? 0 : detailRotation;
    for (PictureElement& e : detail) {
        e.SetScale(s);
        Turn(e, r);
    }
    for (PictureElement* e : {&pages[0], &pages[1], &pageArrows[0], &pageArrows[1], &pageNumbers[0],
                              &pageNumbers[1], &pageNumbers[2]}) {
        e->SetScaleXY(s, s);
        Turn(*e, r);
    }
    detailScale = s;
    detailRotation = r;
    if (closing ? (s <= 0 && r <= -180) : (s >= 1 && r >= 0)) return -1;
    detailScale += closing ? -0.07f : 0.07f;
    detailRotation += closing ? -12.5f : 12.5f;
    return 0;
}

// The two pages after pageFrames frames of the wipe, 8 pixels a frame.
void SkillSetupScreen::ApplyPageWipe() {
    const float moved = 8.0f * pageFrames;
    PictureElement& oldPage = pages[1 - frontPage];
    PictureElement& newPage = pages[frontPage];
    auto window = [](PictureElement& p, float left, float screenX, float width) {
        p.PlaceAboutPivot(WindowCX, WindowCY, screenX - WindowCX, PageY - WindowCY);
        const std::int16_t sized = p.SystemTexture() >= 0 ? p.SystemTexture() : p.VramTexture();
        meshManager.SetQuadUv(modelLayer.GetVertexBuffer(p.Id()), FloatPoint{left, 0},
                              FloatPoint{width, PageSide},
                              FloatPoint{static_cast<float>(pictureCache.Width(sized)),
                                         static_cast<float>(pictureCache.Height(sized))});
        modelLayer.SetSize(p.Id(), width, PageSide);
    };
    if (pageTurn > 0) {
        window(oldPage, moved, PageX + moved, PageSide - moved);
        window(newPage, 0, PageX, moved);
    } else {
        window(newPage, PageSide - moved, PageX + PageSide - moved, moved);
        window(oldPage, 0, PageX, PageSide - moved);
    }
}

bool SkillSetupScreen::StepPageWipe() {
    ++pageFrames;
    ApplyPageWipe();
    if (pageFrames < 32) return false;
    pages[1 - frontPage].Show(0);
    return true;
}

void SkillSetupScreen::OpenDetail(const SkillCard& card) {
    FillDetail(card);
    for (PictureElement& e : panel) e.SetColor(Dimmed, Dimmed, Dimmed);
    for (PictureElement& e : frames) e.SetColor(Dimmed, Dimmed, Dimmed);
    detailStep = DetailOpen;
    mainState = SkillScreenDetail;
}

// ---- pointing and input ----

bool SkillSetupScreen::Clicked() const {
    return gameState.IsButtonClicked(MouseLeft) != 0;
}

bool SkillSetupScreen::Cancelled() const {
    return gameState.IsButtonClicked(MouseRight) != 0;
}

bool SkillSetupScreen::PointedAt(const PictureElement& e) const {
    return e.HitTest(mouseX, mouseY) != 0;
}

bool SkillSetupScreen::Pointed(const SkillCard& card) const {
    if (card.inUse)
        return HitTestRect(card.left, card.top, SkillCard::Width, SkillCard::Height, mouseX,
                           mouseY) != 0;
    // A slot answers at its unselected rest place, also while drawn further left.
    return HitTestRect(327, 25.0f + 50 * card.slot + 150 * card.group, SkillCard::Width,
                       SkillCard::Height, mouseX, mouseY) != 0;
}

SkillCard* SkillSetupScreen::PointedCard() {
    for (SkillGroup& g : groups)
        for (SkillCard& c : g.cards)
            if (Pointed(c)) return &c;
    return nullptr;
}

void SkillSetupScreen::Update() {
    if (leaving) return;
    gameState.GetMousePosition(mouseX, mouseY);
    switch (mainState) {
        case SkillScreenEntrance:
            Entrance();
            break;
        case SkillScreenGrid:
            Grid();
            break;
        case SkillScreenDetail:
            Detail();
            break;
        case SkillScreenLearn:
            Learn();
            break;
        default:
            break;
    }
}

// ---- main state 0: entrance ----

void SkillSetupScreen::Entrance() {
    panelShift += slideVelocity;
    slideVelocity -= 2.9f;
    bool done = false;
    if (slideVelocity <= 0 || panelShift >= 0) {
        slideVelocity = 0;
        panelShift = 0;
        done = true;
    }
    PlacePanel(panelShift);
    for (std::int16_t g = 0; g < 3; ++g) {
        for (SkillCard& c : groups[g].cards) {
            float left = c.left;
            if (!Approach(left, 30, CardRestLeft(c))) done = false;
            PlaceCard(c, left, c.top);
        }
        PlaceMarker(g);
    }
    if (!done) return;
    if (entry == EntryCharacterQueue) {
        mainState = SkillScreenLearn;
        if (classChanged) {
            gameState.PlayVoice(VoiceClassChange, 1);
            notice.Show(1);
            learnStep = LearnNoticeIn;
        } else if (learnedPosition > 0) {
            gameState.PlayVoice(VoiceSkillLearned, 1);
            banner.Show(1);
            learnStep = LearnBannerIn;
        } else {
            learnStep = LearnWait;
        }
        return;
    }
    mainState = SkillScreenGrid;
    if (OtherMember() >= 0) {
        memberArrows[0].Show(1);
        memberArrows[1].Show(1);
    }
}

// ---- main state 1: the slot grid ----

void SkillSetupScreen::Grid() {
    ShowElement(&highlight, 0);
    if (Cancelled()) {
        Leave();
        return;
    }
    if (entry != EntryCharacterQueue) {
        if (gameState.IsKeyReleased(KeyRight)) {
            ToMember(NextMember());
            if (leaving) return;
        }
        if (gameState.IsKeyReleased(KeyLeft)) {
            ToMember(PreviousMember());
            if (leaving) return;
        }
        memberArrows[2].Show(0);
        memberArrows[3].Show(0);
        if (OtherMember() >= 0) {
            memberArrows[0].PulseAlpha(0, 255);
            memberArrows[1].PulseAlpha(0, 255);
            for (int side = 0; side < 2; ++side) {
                if (!PointedAt(memberArrows[side])) continue;
                memberArrows[2 + side].Show(1);
                if (Clicked()) {
                    ToMember(side == 0 ? PreviousMember() : NextMember());
                    return;
                }
            }
        }
    }
    if (SkillCard* c = PointedCard()) {
        cursorSound.Update(c, SeCardChanged);
        if (Clicked() && c->HoldsSkill()) {
            gameState.PlaySe(SePick);
            OpenDetail(*c);
            return;
        }
        MoveElement(&highlight, c->left, c->top);
        ShowElement(&highlight, 1);
        statusButton.Show(0);
        closeButton.Show(0);
        return;
    }
    cursorSound.SetCurrent(nullptr);
    if (PointedAt(closeButton)) {
        closeButton.Show(1);
        closeButton.PulseAlpha(0, 255);
        if (Clicked()) {
            gameState.PlaySe(SeClose);
            Leave();
            return;
        }
    } else {
        closeButton.SetAlpha(0, 5);
        closeButton.Show(0);
    }
    if (entry == EntryCharacterQueue) return;
    if (PointedAt(statusButton)) {
        statusButton.Show(1);
        statusButton.PulseAlpha(0, 255);
        // The visit goes on through the fade: only the scene change ends it.
        if (Clicked()) {
            gameState.PlaySe(SePick);
            ToStatus();
        }
    } else {
        statusButton.SetAlpha(0, 5);
        statusButton.Show(0);
    }
}

// ---- main state 2: the detail window ----

void SkillSetupScreen::Detail() {
    switch (detailStep) {
        case DetailOpen:
            DetailStepOpen();
            break;
        case DetailInput:
            DetailStepInput();
            break;
        case DetailPage:
            DetailStepPage();
            break;
        case DetailClose:
            DetailStepClose();
            break;
        default:
            break;
    }
}

void SkillSetupScreen::DetailStepOpen() {
    memberArrows[0].SetAlpha(0, SkillSetupScreen::MemberArrowStep);
    memberArrows[1].SetAlpha(0, SkillSetupScreen::MemberArrowStep);
    if (AnimateDetail(false) != -1) return;
    detailStep = DetailInput;
    if (ButtonsOffered()) {
        savedMouseX = mouseX;
        savedMouseY = mouseY;
        gameState.SetMousePosition(static_cast<std::int16_t>(WindowX + 47 + 28),
                                   static_cast<std::int16_t>(WindowY + 404 + 13));
    }
}

void SkillSetupScreen::DetailStepInput() {
    for (PictureElement* e : {&selectLit, &closeLit, &pageArrows[2], &pageArrows[3]}) e->Show(0);
    if (Cancelled()) {
        gameState.PlaySe(SeClose);
        detailStep = DetailClose;
        return;
    }
    if (pageCount >= 2) {
        for (int side = 0; side < 2; ++side) {
            if (!PointedAt(pageArrows[side])) continue;
            const std::int16_t target = static_cast<std::int16_t>(page + (side == 0 ? -1 : 1));
            const bool possible = target >= 0 && target <= 1 && target < pageCount;
            if (possible) pageArrows[2 + side].Show(1);
            if (possible && Clicked()) {
                previousPage = page;
                page = target;
                pageTurn = side == 0 ? -1 : 1;
                frontPage = static_cast<std::int16_t>(1 - frontPage);
                ShowPage(frontPage, page);
                // The new page draws over the old one, the arrows and numbers over both.
                modelLayer.MoveTo2DRoot(pages[frontPage].Id());
                for (int i = 0; i < 4; ++i) modelLayer.MoveTo2DRoot(pageArrows[i].Id());
                for (PictureElement& n : pageNumbers) panelManager.RaiseDigitLabel(n.Id());
                pageNumbers[0].SetNumber(page + 1);
                pageFrames = 0;
                ApplyPageWipe();
                detailStep = DetailPage;
            }
            return;
        }
    }
    if (ButtonsOffered()) {
        if (PointedAt(detail[DetailClose])) {
            closeLit.Show(1);
            closeLit.PulseAlpha(0, 255);
            if (Clicked()) {
                gameState.PlaySe(SeClose);
                detailStep = DetailClose;
            }
            return;
        }
        if (PointedAt(detail[DetailSelect])) {
            selectLit.Show(1);
            selectLit.PulseAlpha(0, 255);
            if (Clicked()) {
                gameState.PlaySe(SePick);
                if (detailSlot >= 0) SelectSlot(detailGroup, detailSlot);
                detailStep = DetailClose;
            }
        }
        return;
    }
    if (Clicked()) {
        gameState.PlaySe(SeClose);
        detailStep = DetailClose;
    }
}

void SkillSetupScreen::DetailStepPage() {
    if (StepPageWipe()) detailStep = DetailInput;
}

void SkillSetupScreen::DetailStepClose() {
    for (PictureElement* e : {&selectLit, &closeLit, &pageArrows[2], &pageArrows[3]}) e->Show(0);
    if (savedMouseX >= 0) {
        gameState.SetMousePosition(static_cast<std::int16_t>(savedMouseX),
                                   static_cast<std::int16_t>(savedMouseY));
        savedMouseX = savedMouseY = -1;
    }
    bool shrunk = true;
    if (shrinkOnClose) shrunk = shrinkOnClose->StepScale(-0.1f, 0) == -1;
    const bool closed = AnimateDetail(true) == -1;
    if (!closed || !shrunk) return;
    if (entry != EntryCharacterQueue || placed) {
        mainState = SkillScreenGrid;
        AllColours(Bright);
    } else {
        mainState = SkillScreenLearn;
    }
    ResetDetail();
    shrinkOnClose = nullptr;
}
