/*
 * Sets up and draws one character's skill screen: StartSkillSetupScene creates the task and calls
 * Init at once, and SkillSetupTaskProc then runs Update on it. Init settles the character, loads
 * the sheets, builds the panel and the nine slot cards at their starting places, and leaves the
 * screen in its entrance state. A card's stored left and top drive both its drawing and its
 * group's marker, so cards are placed before markers. The selection is kept in the character's
 * record, which may be null, and the card rest places are worked out from it. The visit ends by
 * asking gameState for another scene.
 */
#include "screens/SkillSetupScreen.h"

#include <cstdio>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "screens/ScreenNumbers.h"
#include "screens/SkillSetupScreenTables.h"
#include "ui/PanelManager.h"

namespace {

// Pictures of the screen.
constexpr std::int16_t BackgroundPicture = 22373, SheetAPicture = 3333, SheetBPicture = 3334;
constexpr std::int16_t StripPicture = 3571, BannerPicture = 9194, PanelPicture = 3241;
constexpr std::int16_t NoticePicture = 9195, ClassTitlePicture = 22374;

const SkillRecord& SkillOf(std::int16_t skill) {
    return gameState.Tables().Skill(skill);
}

// A side above 0 is written as width and height to both the texture and its restore source, so the
// two agree; with 0 the loaded size stays.
std::int16_t LoadSheet(std::int16_t picture, float side) {
    const std::int16_t texture = pictureCache.LoadPictureToVram(picture);
    if (side > 0) {
        for (std::int16_t t : {texture, pictureCache.GetRestoreSource(texture)}) {
            pictureCache.SetWidth(t, static_cast<std::int16_t>(side));
            pictureCache.SetHeight(t, static_cast<std::int16_t>(side));
        }
    }
    return texture;
}

void Number(PictureElement& e, std::int32_t value) {
    e.Init();
    e.CreateNumber(value);
}

// Rest places of the character panel's 16 elements: top-left of a picture, text end of a label.
constexpr float FrameB[2] = {25, 54}, FrameA[2] = {27, 242};
// The order is that of panel[] in BuildPanel, and PlacePanel pairs the two by index, so a row
// moved here must move there too. Most rows hang on one of the two frames: row 9 rests at 27 + 210
// = 237 and 242 + 62 = 304.
constexpr float PanelRest[16][2] = {
    {FrameB[0], FrameB[1]},
    {FrameA[0], FrameA[1]},
    {FrameB[0] + 50, FrameB[1] + 8},
    {FrameB[0] + 14, FrameB[1] + 24},
    {FrameB[0] + 14, FrameB[1] + 148},
    {FrameA[0], FrameA[1] + 10},
    {FrameA[0] + 58, FrameA[1] + 43},
    {FrameA[0] + 115, FrameA[1] + 41},
    {FrameA[0] + 130, FrameA[1] + 62},
    {FrameA[0] + 210, FrameA[1] + 62},
    {FrameA[0] + 130, FrameA[1] + 98},
    {FrameA[0] + 130, FrameA[1] + 122},
    {FrameA[0] + 130, FrameA[1] + 147},
    {FrameA[0] + 130, FrameA[1] + 172},
    {FrameA[0] + 210, FrameA[1] + 172},
    {FrameA[0] + 130, FrameA[1] + 195},
};
// Squad mark cells (x at y 482) for squads 0..5.
constexpr float SquadMarkX[6] = {105, 125, 145, 165, 265, 285};

}  // namespace

void StartSkillSetupScene() {
    const std::int16_t task = taskScheduler.CreateTask<SkillSetupScreen>(SkillSetupTaskProc);
    // A negative number means no task was created, so there is no screen to initialise.
    if (task < 0) return;
    taskScheduler.Data<SkillSetupScreen>(task)->Init();
}

void SkillSetupTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<SkillSetupScreen>()) screen->Update();
}

// ---- building ----

void SkillSetupScreen::Init() {
    panelManager.SetDefaultFont(DigitFont);
    entry = gameState.ScreenEntry();
    // A queue visit takes its character off the queue here, once, so what Leave finds pending are
    // the characters still to come.
    character =
        entry == EntryCharacterQueue ? gameState.PopCharacterQueue() : gameState.FocusCharacter();
    record = gameState.CharacterRecord(character);
    if (record) {
        squad = record->squad;
        // Slot 3 stands for no place in a squad: the member searches then give -1 and the panel
        // draws the no-squad mark.
        squadSlot = record->squadSlot >= 0 && record->squadSlot <= 2 ? record->squadSlot : 3;
    }
    // This also catches a missing record, whose squad is still -1. With slot 3 the member searches
    // return before they use the squad number.
    if (squad < 0 || squad >= 60) squadSlot = 3;
    if (entry == EntryCharacterQueue) levelUp_.Load(character);

    background = LoadSheet(BackgroundPicture, 1024);
    sheetA = LoadSheet(SheetAPicture, 512);
    sheetB = LoadSheet(SheetBPicture, 512);
    strip = LoadSheet(StripPicture, 0);
    bannerSheet = LoadSheet(BannerPicture, 0);
    panelSheet = LoadSheet(PanelPicture, 0);
    noticeSheet = LoadSheet(NoticePicture, 0);
    titleSheet = LoadSheet(ClassTitlePicture, 0);

    SkillLayoutSprite(backdrop, background, 0);
    backdrop.Show(1);
    BuildPanel();

    for (std::int16_t g = 0; g < 3; ++g) {
        groups[g].group = g;
        for (std::int16_t k = 0; k < 3; ++k) {
            const std::int16_t skill = gameState.CharacterSlotSkill(character, g, k);
            // The uses lie flat in the record, three to a group: group 2, slot 1 reads uses[7].
            // Without a record they count as 0.
            const std::int16_t uses = record ? record->uses[g * 3 + k] : 0;
            BuildCard(groups[g].cards[k], g, k, skill, uses, false);
        }
    }
    for (std::int16_t g = 0; g < 3; ++g) {
        SkillSheetSprite(markers[g], sheetA, 104, 464, 54, 18);
        markers[g].Show(1);
    }
    // BuildCard stores a slot's starting position only after FillCard has placed the elements, and
    // an empty card was not placed at all. This pass brings the elements to the stored positions.
    for (std::int16_t g = 0; g < 3; ++g)
        for (SkillCard& c : groups[g].cards) PlaceCard(c, c.left, c.top);
    for (std::int16_t g = 0; g < 3; ++g) PlaceMarker(g);

    SkillLayoutSprite(frames[3], sheetA, 8);
    frames[3].Show(1);
    // BuildPanel placed the panel before frames[3] was built, so a second placing gives that frame
    // the same shift as the others.
    PlacePanel(panelShift);
    SkillLayoutSprite(statusButton, sheetA, 14);
    SkillLayoutSprite(closeButton, sheetA, 13);
    for (PictureElement* b : {&statusButton, &closeButton}) {
        b->SetBlendMode(host::gpu::BlendAdditive);
        b->SetAlpha(0, 5);
        b->Show(0);
    }
    // Arrows 0 and 1 are the pulsing pair and 2 and 3 their lit forms, so the lit arrow of a side
    // is 2 + side. All four stay hidden until the entrance is over.
    for (int i = 0; i < 4; ++i) {
        SkillLayoutSprite(memberArrows[i], sheetA, 23 + i);
        if (i < 2) {
            memberArrows[i].SetAlpha(0, MemberArrowStep);
        } else {
            memberArrows[i].SetBlendMode(host::gpu::BlendAdditive);
        }
        memberArrows[i].Show(0);
    }

    levelUp_.Build(bannerSheet, sheetB, panelSheet);
    highlight = UiElement{};
    CreateColorElement(&highlight, static_cast<std::int16_t>(SkillCard::Width),
                       static_cast<std::int16_t>(SkillCard::Height), 0, 0, 255, 180);
    modelLayer.SetBlendMode(highlight.id, host::gpu::BlendAdditive);
    detailWindow.Build(sheetB, strip);
    detailWindow.Reset();
    levelUp_.BuildNotice(noticeSheet);

    // -1 means no pointer position is saved, and CloseDetail then leaves the pointer alone.
    savedMouseX = savedMouseY = -1;
    cursorSound.Reset();
    mainState = SkillScreenEntrance;
}

void SkillSetupScreen::BuildPanel() {
    // Without a record the values are read from a zeroed one, so the panel can still be built in
    // full.
    const ::CharacterRecord empty{};
    const ::CharacterRecord& r = record ? *record : empty;
    SkillSheetSprite(panel[0], sheetA, 0, 0, 236, 186);
    SkillSheetSprite(panel[1], sheetA, 236, 0, 244, 228);
    const std::int16_t picture = SkillScreenCharacterPicture(gameState.CharacterPicture(character));
    SkillSheetSprite(panel[2], picture >= 0 ? pictureCache.LoadPictureToVram(picture) : -1, 0, 0,
                     176, 169);
    // Slot mark: the boss mark, the slot's mark, or the no-squad mark.
    const bool boss = character > 0 && gameState.IsBoss(character) != 0;
    // The boss mark goes before any squad slot. The slot cells are 25 apart: slot 1 is cut at x
    // 235 with width 24, slot 2 at x 260 with width 30.
    if (boss)
        SkillSheetSprite(panel[3], sheetA, 292, 228, 24, 108);
    else if (squadSlot <= 2)
        SkillSheetSprite(panel[3], sheetA, 210.0f + 25.0f * squadSlot, 372,
                         squadSlot == 2 ? 30 : 24, 108);
    else
        SkillSheetSprite(panel[3], sheetA, 290, 372, 24, 108);
    // There are mark cells for six squads only, while Init accepts numbers up to 59. The test
    // keeps the index inside SquadMarkX, and squads from 6 up show no mark.
    const bool squadShown = squad >= 0 && squad <= 5;
    SkillSheetSprite(panel[4], sheetA, squadShown ? SquadMarkX[squad] : 0, 482, 19, 22);
    const std::int16_t classPicture =
        SkillScreenClassPicture(gameState.CharacterClassPicture(character));
    SkillSheetSprite(panel[5],
                     classPicture >= 0 ? pictureCache.LoadPictureToVram(classPicture) : -1, 0, 0,
                     256, 26);
    Number(panel[6], r.level);
    const std::int16_t title =
        ClassTitleTable::At(gameState.CharacterClassLine(character), r.classRank);
    // With no title, cell 1 fills in so that the sprite can be built; it is hidden further down.
    const SheetCell titleCell = ClassTitleTable::Cell(title > 0 ? title : 1);
    SkillSheetSprite(panel[7], titleSheet, titleCell.x, titleCell.y, 122, 20);
    Number(panel[8], r.hp);
    Number(panel[9], r.maxHp);
    for (int i = 0; i < 3; ++i) Number(panel[10 + i], r.percentages[i]);
    Number(panel[13], r.extraWorth);
    Number(panel[14], r.trainingCost);
    Number(panel[15], gameState.CharacterCondition(character));
    // Everything is shown first and the exceptions are hidden after it, so this loop has to stay
    // ahead of the lines below. Elements 13 and 14 are filled but end up hidden.
    for (PictureElement& e : panel) e.Show(1);
    panel[2].Show(picture >= 0 ? 1 : 0);
    panel[4].Show(squadShown ? 1 : 0);
    panel[5].Show(classPicture >= 0 ? 1 : 0);
    panel[7].Show(title > 0 ? 1 : 0);
    panel[13].Show(0);
    panel[14].Show(0);
    SkillLayoutSprite(frames[0], sheetA, 5);
    SkillLayoutSprite(frames[1], sheetA, 6);
    SkillLayoutSprite(frames[2], sheetA, 7);
    for (int i = 0; i < 3; ++i) frames[i].Show(1);
    PlacePanel(panelShift);
}

// Moves the panel sideways only. At the starting shift of -300 the first element stands at x 25 -
// 300 = -275, and at 0 everything is at rest. The frames take layout entries 5 to 8, the same ones
// they were built from.
void SkillSetupScreen::PlacePanel(float shift) {
    for (int i = 0; i < 16; ++i) panel[i].SetPosition(PanelRest[i][0] + shift, PanelRest[i][1]);
    for (int i = 0; i < 4; ++i) {
        const SkillLayoutEntry& l = SkillScreenLayout[5 + i];
        frames[i].SetPosition(l.offsetX + shift, l.offsetY);
    }
}

void SkillSetupScreen::BuildCard(SkillCard& card, std::int16_t group, std::int16_t slot,
                                 std::int16_t skill, std::int16_t usesLeft, bool floating) {
    // Pointed reads this mark: a floating card is hit where it is drawn, a slot card at a fixed
    // place.
    card.inUse = floating ? 1 : 0;
    card.group = group;
    card.slot = slot;
    // Each group has its own frame strip, 48 apart on the sheet: group 2 is cut at y 324. A group
    // outside 0 to 2 takes the strip of group 0.
    const float frameY = 228.0f + 48.0f * (group >= 0 && group <= 2 ? group : 0);
    SkillSheetSprite(card.elements[SkillCard::Frame], sheetA, 0, frameY, SkillCard::Width,
                     SkillCard::Height);
    card.elements[SkillCard::Label].Init();
    // The blank texture gives the label something to hold until FillCard swaps in the skill's own
    // picture; only its top 20 rows are used.
    card.elements[SkillCard::Label].CreateBlankTexture(128, 128);
    card.elements[SkillCard::Label].Build(0, 0, 128, 20);
    SkillSheetSprite(card.elements[SkillCard::TargetKind], strip, 0, 20, 63, 20);
    for (int e = SkillCard::Power; e <= SkillCard::MaxUses; ++e) Number(card.elements[e], 0);
    card.elements[SkillCard::Frame].Show(1);
    FillCard(card, skill, usesLeft, floating);
    // A slot card starts to the right of its rest place, further out for later slots and groups,
    // so the cards arrive one after another. Group 1, slot 2, when not selected, starts at 327 +
    // 392 + 200 + 200 = 1119. CardRestLeft needs the group and slot set above. A floating card
    // keeps the position its user gives it.
    if (!floating) {
        const float rest = CardRestLeft(card);
        card.left = rest + 392 + 100 * slot + 200 * group;
        card.top = CardRestTop(card);
    }
}

void SkillSetupScreen::FillCard(SkillCard& card, std::int16_t skill, std::int16_t usesLeft,
                                bool floating) {
    card.skill = skill;
    PictureElement& label = card.elements[SkillCard::Label];
    PictureElement& kind = card.elements[SkillCard::TargetKind];
    // An empty slot keeps its frame and hides the rest. The return comes before PlaceCard, so the
    // caller must place an empty card itself.
    if (skill <= 0) {
        card.usesLeft = 0;
        for (int e = SkillCard::Label; e < SkillCard::ElementCount; ++e) card.elements[e].Show(0);
        for (int e = SkillCard::Power; e <= SkillCard::MaxUses; ++e) card.elements[e].SetNumber(0);
        return;
    }
    const std::int16_t labelPicture = SkillLabelPictures::At(SkillOf(skill).icon);
    const std::int16_t labelTexture =
        labelPicture >= 0 ? pictureCache.LoadPictureToVram(labelPicture) : -1;
    // A texture of -1 is remembered as well, because ShowCard has to keep the label hidden when
    // the card is shown again.
    card.labelTexture = labelTexture;
    if (labelTexture >= 0) {
        label.SetTexture(labelTexture);
        modelLayer.SetTexture(label.Id(), labelTexture);
        label.SetSourceOffset(FloatPoint{0, 0});
    }
    label.Show(labelTexture >= 0 ? 1 : 0);
    ColourLabel(label, skill, Bright);
    SheetCell cell{};
    const bool hasKind = SkillTargetKindCell(SkillOf(skill).targetKind, cell);
    if (hasKind) kind.SetSourceOffset(FloatPoint{cell.x, cell.y});
    kind.Show(hasKind ? 1 : 0);
    char text[16];
    SkillPowerText(SkillOf(skill), text, sizeof text);
    panelManager.SetDigitText(card.elements[SkillCard::Power].Id(), text);
    const std::int16_t limit = SkillOf(skill).useLimit;
    // A floating card shows a full count and ignores usesLeft: with a limit of 5 it reads 5 and 5
    // whatever was passed.
    card.usesLeft = floating ? limit : usesLeft;
    card.elements[SkillCard::UsesLeft].SetNumber(card.usesLeft);
    card.elements[SkillCard::MaxUses].SetNumber(limit);
    for (int e = SkillCard::Power; e <= SkillCard::MaxUses; ++e) card.elements[e].Show(1);
    PlaceCard(card, card.left, card.top);
}

// Colours a label at the given brightness. A marked skill gets a warm tint by integer division:
// 255 gives 255, 170, 90 and 128 gives 128, 85, 45.
void SkillSetupScreen::ColourLabel(PictureElement& label, std::int16_t skill, int value) {
    const SkillRecord& record = SkillOf(skill);
    if (record.IsMarked())
        label.SetColor(value, value * 170 / 255, value * 90 / 255);
    else
        label.SetColor(value, value, value);
    const std::int16_t condition = gameState.CharacterCondition(character);
    const bool outside = !record.UsableAtCondition(condition);
    const bool allowed =
        gameState.IsSkillAllowed(character, gameState.CharacterSkillTableIndex(character, skill));
    // This comes last and overrides the brightness asked for, so a skill that is not allowed or is
    // outside its condition range stays dim even when the whole screen is lit.
    if (outside || !allowed) label.SetColor(Dimmed, Dimmed, Dimmed);
}

// The selected slot of a group stands 25 further left than the others. Without a record the
// selection is -1, so slots 0 to 2 all rest at 327.
float SkillSetupScreen::CardRestLeft(const SkillCard& card) const {
    const std::int16_t selected =
        record && card.group >= 0 && card.group <= 2 ? record->selectedSlot[card.group] : -1;
    return card.slot == selected ? 302.0f : 327.0f;
}

float SkillSetupScreen::CardRestTop(const SkillCard& card) const {
    // The nine cards form one column with rows 50 apart: group 2, slot 0 is the seventh row, at 25
    // + 300 = 325.
    return 25.0f + 50.0f * card.slot + 150.0f * card.group;
}

// Stores the position and hangs each element on the card's centre, turning the offsets from
// top-left into distances from the middle. The offset rows follow the element order of SkillCard.
void SkillSetupScreen::PlaceCard(SkillCard& card, float left, float top) {
    card.left = left;
    card.top = top;
    const float cx = left + SkillCard::Width / 2, cy = top + SkillCard::Height / 2;
    // Offsets from the card's top-left: sprites by their top-left, numbers by their text end.
    constexpr float Offsets[SkillCard::ElementCount][2] = {{0, 0},   {11, 4},   {177, 4},
                                                           {90, 24}, {192, 24}, {254, 24}};
    for (int e = 0; e < SkillCard::ElementCount; ++e)
        card.elements[e].PlaceAboutPivot(cx, cy, Offsets[e][0] - SkillCard::Width / 2,
                                         Offsets[e][1] - SkillCard::Height / 2);
}

void SkillSetupScreen::RestCard(SkillCard& card) {
    PlaceCard(card, CardRestLeft(card), CardRestTop(card));
}

// Left and top are not changed, and Pointed goes on testing a floating card at its full size.
void SkillSetupScreen::ScaleCard(SkillCard& card, float scale) {
    card.scale = scale;
    for (PictureElement& e : card.elements) e.SetScale(scale);
}

void SkillSetupScreen::ShowCard(SkillCard& card, bool show) {
    card.elements[SkillCard::Frame].Show(show ? 1 : 0);
    const bool content = show && card.HoldsSkill();
    for (int e = SkillCard::Label; e < SkillCard::ElementCount; ++e)
        card.elements[e].Show(content ? 1 : 0);
    if (content && card.labelTexture < 0) card.elements[SkillCard::Label].Show(0);
}

// The label is left out of the loop because ColourLabel has to keep the tint of a marked skill and
// the dimming of an unusable one.
void SkillSetupScreen::ColourCard(SkillCard& card, int value) {
    for (int e = 0; e < SkillCard::ElementCount; ++e)
        if (e != SkillCard::Label) card.elements[e].SetColor(value, value, value);
    if (card.HoldsSkill())
        ColourLabel(card.elements[SkillCard::Label], card.skill, value);
    else
        card.elements[SkillCard::Label].SetColor(value, value, value);
}

// An `except` that matches no group, such as the -1 AllColours passes, colours all three.
void SkillSetupScreen::DimGroups(int value, std::int16_t except) {
    for (std::int16_t g = 0; g < 3; ++g)
        if (g != except)
            for (SkillCard& c : groups[g].cards) ColourCard(c, value);
}

void SkillSetupScreen::AllColours(int value) {
    for (PictureElement& e : panel) e.SetColor(value, value, value);
    for (PictureElement& e : frames) e.SetColor(value, value, value);
    for (PictureElement& e : markers) e.SetColor(value, value, value);
    backdrop.SetColor(value, value, value);
    DimGroups(value, -1);
}

// The marker follows the card's present position, not its rest place, so it must be placed again
// after the card moves. Beside a selected card at rest in group 0 it stands at 302 - 45 = 257 and
// 25 - 15 = 10.
void SkillSetupScreen::PlaceMarker(std::int16_t group) {
    const std::int16_t selected = record ? record->selectedSlot[group] : 0;
    if (selected < 0 || selected > 2) {
        markers[group].Show(0);
        return;
    }
    const SkillCard& c = groups[group].cards[selected];
    markers[group].SetPosition(c.left - 45, c.top - 15);
    markers[group].Show(1);
}

// ---- rules ----

bool SkillSetupScreen::ButtonsOffered() const {
    // In a queue visit the buttons are held back until the learned skill has been placed.
    return character <= LastSelectableCharacter &&
           (entry != EntryCharacterQueue || levelUp_.Placed());
}

void SkillSetupScreen::SelectSlot(std::int16_t group, std::int16_t slot) {
    if (group < 0 || group > 2 || slot < 0 || slot > 2) return;
    // The selection changes first, because the rest places below are read from it: the old card
    // goes back to 327 and the new one out to 302. The marker comes last, as it follows the card.
    gameState.SelectSkillSlot(character, group, slot);
    for (SkillCard& c : groups[group].cards) PlaceCard(c, CardRestLeft(c), CardRestTop(c));
    PlaceMarker(group);
}

std::int16_t SkillSetupScreen::OtherMember() const {
    if (squadSlot > 2) return -1;
    for (std::int16_t s = 0; s < 3; ++s)
        if (s != squadSlot && gameState.SquadMember(squad, s) > 0) return s;
    return -1;
}

// Looks upward from the own slot and then wraps round: from slot 1 it tries 2, then 0. Empty
// places are passed over.
std::int16_t SkillSetupScreen::NextMember() const {
    if (squadSlot > 2) return -1;
    for (std::int16_t s = static_cast<std::int16_t>(squadSlot + 1); s <= 2; ++s)
        if (gameState.SquadMember(squad, s) > 0) return s;
    for (std::int16_t s = 0; s < squadSlot; ++s)
        if (gameState.SquadMember(squad, s) > 0) return s;
    return -1;
}

// The mirror of NextMember: from slot 1 it tries 0, then 2. With a single other member both give
// the same slot.
std::int16_t SkillSetupScreen::PreviousMember() const {
    if (squadSlot > 2) return -1;
    for (std::int16_t s = static_cast<std::int16_t>(squadSlot - 1); s >= 0; --s)
        if (gameState.SquadMember(squad, s) > 0) return s;
    for (std::int16_t s = 2; s > squadSlot; --s)
        if (gameState.SquadMember(squad, s) > 0) return s;
    return -1;
}

// A negative slot does nothing and leaves `leaving` at 0, which Grid uses to see whether the visit
// is over. Otherwise this same scene is asked for again with the other member in focus.
void SkillSetupScreen::ToMember(std::int16_t memberSlot) {
    if (memberSlot < 0) return;
    gameState.SetFocusCharacter(gameState.SquadMember(squad, memberSlot));
    gameState.RequestScene(SceneSkillSetup, 1);
    leaving = 1;
}

void SkillSetupScreen::ToStatus() {
    gameState.SetFocusCharacter(character);
    gameState.RequestScene(SceneCharacterStatus, 1);
}

void SkillSetupScreen::Leave() {
    switch (entry) {
        case EntryFormation:
            gameState.RequestScene(SceneSquadFormation, 1);
            break;
        case EntryCharacterQueue:
            // While characters wait in the queue this scene is asked for again, and the next Init
            // takes the next one; after the last one it goes to the return scene.
            gameState.RequestScene(gameState.CharacterQueuePending() != 0
                                       ? std::int16_t{SceneSkillSetup}
                                       : gameState.ReturnScene(),
                                   1);
            break;
        default:
            // Entry 2, and entry 3 which no caller gives, go back where they came from.
            gameState.RequestScene(gameState.ReturnScene(), 1);
            break;
    }
    // The countdown goes down once for a queue visit with a learned position above 0, and not
    // below 0.
    if (entry == EntryCharacterQueue && levelUp_.LearnedPosition() > 0 &&
        gameState.HandOverCountdown() > 0)
        gameState.DecrementHandOverCountdown();
    // Stops Update at its first line, so no later frame can ask for a second scene.
    leaving = 1;
}
