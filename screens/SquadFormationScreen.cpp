/*
 * Runs the screen on which the player moves characters between squads and the reserve, as a
 * scheduler task whose data is the screen object. Init builds the elements off to the right, then
 * a roster from the game state, and fills the cards from that roster; Update then runs the
 * entrance until it hands over to input. A first click picks a card and a second one tries a move:
 * ChooseMove classifies it, CheckMove rules on it, and RunMove writes it to the game state, the
 * roster and the cards together. The cards are fixed places on the screen, while a roster entry
 * follows its character, so both must be kept in step. Once a scene change has been requested, the
 * leaving flag stops all further updates.
 */
#include "screens/SquadFormationScreen.h"

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "screens/ScreenNumbers.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

namespace {

// Characters pass between a squad and the reserve while that squad stands at this node; CheckMove
// compares against it, and roster entries sent back to the reserve are given it.
constexpr std::int16_t ReserveNode = 9;
constexpr std::int16_t SheetAPicture = 3238, SheetBPicture = 3239, SheetCPicture = 3242;

// One element of the screen's fixed layout: sheet (0 A, 1 B, 2 C by switch A), source
// rectangle, slide-in position and resting offset.
struct LayoutEntry {
    // Index into the local sheets array of Init, not a picture number.
    std::int16_t sheet;
    // Sliding elements start at x + offsetX and rest at offsetX, offsetY: entry 3 starts at x 642
    // and ends at 2. The arrows (entries 4 to 7) are centred on x, y alone, and the buttons (12
    // and 13) have x and y 0, so they stand at their offset from the start.
    float sourceX, sourceY, w, h, x, y, offsetX, offsetY;
};
// The screen's fixed layout, by entry.
constexpr LayoutEntry FormationLayout[20] = {
    {1, 0, 122, 256, 36, 640, 0, 188, 6},     {1, 0, 124, 240, 64, 640, 0, 200, 416},
    {1, 0, 160, 194, 67, 640, 0, 444, 6},     {0, 0, 180, 226, 34, 640, 0, 2, 7},
    {1, 184, 0, 36, 20, 546, 74, 546, 160},   {1, 220, 0, 36, 20, 546, 74, 546, 160},
    {1, 184, 24, 36, 20, 546, 459, 546, 391}, {1, 220, 24, 36, 20, 546, 459, 546, 391},
    {0, 0, 214, 20, 22, 640, 0, 4, 125},      {0, 20, 214, 20, 22, 640, 0, 3, 310},
    {0, 40, 214, 20, 22, 640, 0, 248, 125},   {0, 60, 214, 20, 22, 640, 0, 248, 309},
    {1, 200, 188, 56, 21, 0, 0, 507, 45},     {1, 200, 209, 56, 21, 0, 0, 575, 45},
    {2, 20, 60, 225, 60, 640, 0, 20, 415},    {2, 20, 60, 225, 60, 640, 0, 268, 415},
    {0, 190, 214, 20, 22, 640, 0, 2, 434},    {0, 210, 214, 20, 22, 640, 0, 248, 434},
    {1, 0, 60, 20, 60, 640, 0, 2, 415},       {1, 0, 60, 20, 60, 640, 0, 248, 415},
};
// Top-left of the squad panels of squads 0..3.
constexpr float PanelPlaces[4][2] = {{2, 45}, {2, 230}, {248, 45}, {248, 230}};
// The type icon cells of sheet A by character type 0..5.
constexpr float TypeIconCells[6][2] = {{80, 214},  {80, 214},  {102, 214},
                                       {124, 214}, {146, 214}, {168, 214}};
// The characters that squads 4 and 5 accept.
constexpr std::int16_t ExtraRowCharacters[6] = {2, 4, 6, 8, 10, 13};
// The two buttons: skill set-up and leave.
constexpr float ButtonPlaces[2][2] = {{507, 45}, {575, 45}};
// Places of the info strip's labels: condition, then the three percentages (right ends).
constexpr float InfoLabelPlaces[4][2] = {{589, 13}, {278, 13}, {378, 13}, {478, 13}};

// These six numbers all lie within 1..13, so a character that may enter squads 4 and 5 is also a
// main character and cannot be sent to the reserve.
bool IsExtraRowCharacter(std::int16_t c) {
    for (std::int16_t e : ExtraRowCharacters)
        if (e == c) return true;
    return false;
}
// Matches the split in BuildRoster, where numbers from 14 on go to the reserve part of the roster.
bool IsMainCharacter(std::int16_t c) {
    return c >= 1 && c <= 13;
}

// The name strip picture of a character picture number; -1 none.
std::int16_t NameStripPicture(std::int16_t p) {
    // Numbers 1 to 10 share a strip in pairs, and the strips are two pictures apart: 1 and 2 give
    // 3115, 3 and 4 give 3117, 9 and 10 give 3123.
    if (p >= 1 && p <= 10) return static_cast<std::int16_t>(3115 + 2 * ((p - 1) / 2));
    // From 11 on each number has its own strip, following directly after the pairs: 11 gives 3125
    // and 123 gives 3237, the picture before sheet A.
    if (p >= 11 && p <= 123) return static_cast<std::int16_t>(3114 + p);
    return -1;
}
// The class picture of a class picture number; -1 none.
std::int16_t ClassPictureOf(std::int16_t n) {
    // 1 gives 3266 and 67 gives 3332; callers must test for -1 before loading.
    return n >= 1 && n <= 67 ? static_cast<std::int16_t>(3265 + n) : -1;
}

// Leaves the element visible at its starting place, so an element that should begin hidden needs a
// Show(0) after this call.
void BuildFromLayout(PictureElement& e, std::int16_t texture, const LayoutEntry& l) {
    e.Init();
    e.SetTexture(texture);
    e.Build(l.sourceX, l.sourceY, l.w, l.h);
    e.SetPosition(l.x + l.offsetX, l.y + l.offsetY);
    e.Show(1);
}

// Changes the picture of an element that is already built, so the texture is set both on the
// element and on its model in the model layer. A negative texture hides the element; ShowEntry
// relies on this by showing it first and letting this call hide it again.
void Retexture(PictureElement& e, std::int16_t texture) {
    if (texture < 0) {
        e.Show(0);
        return;
    }
    e.SetTexture(texture);
    modelLayer.SetTexture(e.Id(), texture);
    e.SetSourceOffset(FloatPoint{0, 0});
}

}  // namespace

// The screen lives in the task's data and is initialised here, before the task procedure has a
// screen to update. If no task can be created, the scene does not start.
void StartSquadFormationScene() {
    const std::int16_t task =
        taskScheduler.CreateTask<SquadFormationScreen>(SquadFormationTaskProc);
    if (task < 0) return;
    taskScheduler.Data<SquadFormationScreen>(task)->Init();
}

void SquadFormationTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<SquadFormationScreen>()) screen->Update();
}

// Gives all cards one numbering: the reserve rows, then three cards for each of squads 0..3, then
// the two extra rows. Index ReserveRows + 7 is groups[2].cards[1]. Null outside 0..CardCount - 1;
// loops that stay in this range dereference the result directly.
FormationCard* SquadFormationScreen::CardAt(int index) {
    if (index < 0 || index >= CardCount) return nullptr;
    if (index < ReserveRows) return &rows[index];
    index -= ReserveRows;
    if (index < SquadGroups * 3) return &groups[index / 3].cards[index % 3];
    return &extras[index - SquadGroups * 3].card;
}

bool SquadFormationScreen::ReserveShown() const {
    return gameState.FormationSwitchB() == 0;
}
// Depends on reserveCount, so it gives a meaningful answer once BuildRoster has run.
bool SquadFormationScreen::ArrowsUsable() const {
    return reserveCount >= ReserveRows && ReserveShown();
}

// The order matters: the sheets are loaded before the elements that use them, the cards are built
// before FillCards writes to them, and the roster exists before the arrows ask ArrowsUsable and
// the colours read the cards' entries.
void SquadFormationScreen::Init() {
    panelManager.SetDefaultFont(DigitFont);
    leaving = 0;
    scrollOffset = 0;
    mainState = FormationEntrance;
    reserveCount = mainCount = 0;
    cursorSound.Reset();
    sheetA = pictureCache.LoadPictureToVram(SheetAPicture);
    sheetB = pictureCache.LoadPictureToVram(SheetBPicture);
    sheetC = pictureCache.LoadPictureToVram(SheetCPicture);
    const bool switchA = gameState.FormationSwitchA() != 0;
    const std::int16_t sheets[3] = {sheetA, sheetB, switchA ? sheetB : sheetC};

    BuildFromLayout(topBar, sheets[0], FormationLayout[3]);
    for (int s = 0; s < SquadGroups; ++s) {
        PictureElement& p = squadPanels[s];
        p.Init();
        p.SetTexture(sheetA);
        p.Build(0, 0, 200, 180);
        p.SetPosition(PanelPlaces[s][0], PanelPlaces[s][1]);
        p.Show(1);
        SquadGroup& g = groups[s];
        g.squad = static_cast<std::int16_t>(s);
        g.node = gameState.SquadNode(g.squad);
        // The cards lie 20 to the right of the panel's edge and 60 apart, so three of them fill
        // the panel's height of 180.
        for (std::int16_t k = 0; k < 3; ++k)
            BuildCard(g.cards[k], FormationCard::SquadSlot, g.squad, k, PanelPlaces[s][0] + 20,
                      PanelPlaces[s][1] + 60.0f * k);
    }
    for (int x = 0; x < 2; ++x) {
        ExtraRow& r = extras[x];
        r.squad = static_cast<std::int16_t>(4 + x);
        r.node = gameState.SquadNode(r.squad);
        const LayoutEntry& l = FormationLayout[14 + x];
        // The single card of an extra row stands for slot 1 of its squad, and moves into or out of
        // it read and write that slot. It is given the resting place, since PlaceCard adds the
        // slide distance itself.
        BuildCard(r.card, FormationCard::ExtraRow, r.squad, 1, l.offsetX, l.offsetY);
        BuildFromLayout(extraTags[x], sheets[1], FormationLayout[18 + x]);
        BuildFromLayout(squadMarks[4 + x], sheets[0], FormationLayout[16 + x]);
        // Without switch A the extra rows are closed: their marks stay hidden.
        squadMarks[4 + x].Show(switchA ? 1 : 0);
    }
    for (int s = 0; s < 4; ++s) BuildFromLayout(squadMarks[s], sheets[0], FormationLayout[8 + s]);
    for (int r = 0; r < ReserveRows; ++r)
        BuildCard(rows[r], FormationCard::ReserveRow, -1, -1, 495, 95.0f + 60.0f * r);
    BuildFromLayout(infoLeft, sheets[1], FormationLayout[0]);
    BuildFromLayout(infoRight, sheets[1], FormationLayout[2]);
    for (int i = 0; i < 4; ++i) {
        infoLabels[i].Init();
        infoLabels[i].CreateNumber(0);
        infoLabels[i].SetPosition(InfoLabelPlaces[i][0], InfoLabelPlaces[i][1]);
        infoLabels[i].Show(0);
    }
    // Matches no character, so the first card pointed at writes its numbers into the labels.
    infoCharacter = -1;
    BuildRoster();
    FillCards();

    highlight = UiElement{};
    CreateColorElement(&highlight, 222, 60, 0, 0, 255, 200);
    modelLayer.SetBlendMode(highlight.id, host::gpu::BlendAdditive);
    heldMarker = UiElement{};
    CreateColorElement(&heldMarker, 222, 60, 255, 255, 255, 100);
    modelLayer.SetBlendMode(heldMarker.id, host::gpu::BlendAdditive);
    held = nullptr;
    // -2 stands for no held card, because -1 is already the squad and slot of a reserve row.
    heldSquad = heldSlot = -2;

    for (int b = 0; b < 2; ++b) {
        BuildFromLayout(buttonsLit[b], sheets[1], FormationLayout[12 + b]);
        buttonsLit[b].SetBlendMode(host::gpu::BlendAdditive);
        buttonsLit[b].SetAlpha(0, 7);
    }
    // The arrows come in pairs, up then down: the even one is the plain arrow and the odd one its
    // additive lit copy, which Input shows while the pointer is on it. All start at scale 0 for
    // the entrance to grow.
    for (int a = 0; a < 4; ++a) {
        PictureElement& e = arrows[a];
        const LayoutEntry& l = FormationLayout[4 + a];
        e.Init();
        e.SetTexture(sheets[1]);
        e.Build(l.sourceX, l.sourceY, l.w, l.h);
        e.PlaceCentred(l.x, l.y);
        e.SetScale(0);
        e.SetColor(200, 200, 200);
        if (a % 2 == 1) e.SetBlendMode(host::gpu::BlendAdditive);
        e.Show(a % 2 == 0 && ArrowsUsable() ? 1 : 0);
    }
    // Needs the filled cards, because a reserve row's brightness comes from the roster entry it
    // shows.
    RestingColours();
    slideX = 640;
    slideSpeed = 80;
    growStep = 0;
    PlaceAll(slideX);
}

// Creates every element once and leaves all but the frame hidden; later changes of character go
// through ShowEntry and EmptyCard, which reuse these elements. Resetting the card first also
// clears any link to a roster entry.
void SquadFormationScreen::BuildCard(FormationCard& card, FormationCard::Kind kind,
                                     std::int16_t squad, std::int16_t slot, float left, float top) {
    card = FormationCard{};
    card.kind = kind;
    card.squad = squad;
    card.slot = slot;
    card.left = left;
    card.top = top;
    const bool row = kind == FormationCard::ReserveRow;
    PictureElement* e = card.elements;
    e[FormationCard::Frame].Init();
    if (kind == FormationCard::SquadSlot) {
        e[0].SetTexture(sheetA);
        // Each slot's frame is its own 60-high strip of the sheet: slot 2 takes the source rows
        // 120 to 180.
        e[0].Build(20, 60.0f * slot, 222, 60);
    } else if (kind == FormationCard::ExtraRow) {
        e[0].SetTexture(gameState.FormationSwitchA() ? sheetB : sheetC);
        e[0].Build(20, 60, 225, 60);
    } else {
        e[0].SetTexture(sheetB);
        e[0].Build(0, 0, 140, 60);
    }
    e[0].Show(1);
    for (int i : {FormationCard::Name, FormationCard::ClassPicture}) {
        e[i].Init();
        e[i].SetTexture(sheetA);
        e[i].Build(0, 0, i == FormationCard::Name ? 71 : 72, i == FormationCard::Name ? 25 : 18);
        e[i].Show(0);
    }
    e[FormationCard::TypeIcon].Init();
    e[FormationCard::TypeIcon].SetTexture(sheetA);
    e[FormationCard::TypeIcon].Build(TypeIconCells[0][0], TypeIconCells[0][1], 22, 22);
    e[FormationCard::TypeIcon].Show(0);
    for (int i : {FormationCard::Level, FormationCard::Hp, FormationCard::MaxHp}) {
        e[i].Init();
        e[i].CreateNumber(0);
        e[i].Show(0);
    }
    // Reserve rows do not slide in but grow in place, so they begin at scale 0.
    if (row) {
        for (PictureElement& el : card.elements) el.SetScale(0);
    }
}

// The slide distance goes to the elements and not to card.left, which stays the resting place.
// Input tests the pointer against card.left, so the two agree once the slide has reached 0.
void SquadFormationScreen::PlaceCard(FormationCard& card, float dx) {
    const bool row = card.IsReserveRow();
    // Reserve rows ignore the slide and stand at their final place from the first call.
    const float x = card.left + (row ? 0 : dx), y = card.top;
    PictureElement* e = card.elements;
    e[FormationCard::Frame].SetPosition(x, y);
    e[FormationCard::Name].SetPosition(x + (row ? 6 : 5), y + 6);
    e[FormationCard::ClassPicture].SetPosition(x + (row ? 6 : 5), y + 35);
    e[FormationCard::TypeIcon].SetPosition(x + (row ? 94 : 173), y + (row ? 33 : 7));
    e[FormationCard::Level].SetPosition(x + (row ? 120 : 130), y + (row ? 10 : 8));
    e[FormationCard::Hp].SetPosition(x + 138, y + 32);
    e[FormationCard::MaxHp].SetPosition(x + 205, y + 32);
}

void SquadFormationScreen::PlaceAll(float dx) {
    for (int i = 0; i < CardCount; ++i) PlaceCard(*CardAt(i), dx);
    for (int s = 0; s < SquadGroups; ++s)
        squadPanels[s].SetPosition(PanelPlaces[s][0] + dx, PanelPlaces[s][1]);
    const struct {
        PictureElement* e;
        int layout;
    } sliding[] = {
        {&topBar, 3},         {&infoLeft, 0},       {&infoRight, 2},      {&squadMarks[0], 8},
        {&squadMarks[1], 9},  {&squadMarks[2], 10}, {&squadMarks[3], 11}, {&squadMarks[4], 16},
        {&squadMarks[5], 17}, {&extraTags[0], 18},  {&extraTags[1], 19},
    };
    for (const auto& s : sliding) {
        const LayoutEntry& l = FormationLayout[s.layout];
        s.e->SetPosition(l.offsetX + dx, l.offsetY);
    }
    for (int i = 0; i < 4; ++i)
        infoLabels[i].SetPosition(InfoLabelPlaces[i][0] + dx, InfoLabelPlaces[i][1]);
}

// Reads the characters in play from the game state. Main characters fill the roster from 0 and
// reserve characters from MainRoom, each part without gaps, so reserve character n is at
// roster[MainRoom + n]; characters beyond a part's room are left out.
void SquadFormationScreen::BuildRoster() {
    for (RosterEntry& e : roster) e = RosterEntry{};
    mainCount = reserveCount = 0;
    for (std::int16_t c = 1; c <= 22; ++c) {
        if (!gameState.CharacterInPlay(c)) continue;
        const bool reserve = c >= 14;
        std::int16_t& count = reserve ? reserveCount : mainCount;
        const int room = reserve ? ReserveRoom : MainRoom;
        if (count >= room) continue;
        const int at = (reserve ? MainRoom : 0) + count;
        RosterEntry& e = roster[at];
        e.inUse = 1;
        e.index = static_cast<std::int16_t>(at);
        e.character = c;
        // The entry keeps a pointer to the record, and the cards copy that pointer, so the figures
        // shown are read from the record itself.
        e.record = gameState.CharacterRecord(c);
        const std::int16_t name = NameStripPicture(gameState.CharacterPicture(c));
        const std::int16_t cls = ClassPictureOf(gameState.CharacterClassPicture(c));
        // The cards draw these textures themselves: a copy in video memory, as for the sheets.
        e.nameTexture = name >= 0 ? pictureCache.LoadPictureToVram(name) : -1;
        e.classTexture = cls >= 0 ? pictureCache.LoadPictureToVram(cls) : -1;
        // The inner break leaves the slot loop, and the test of e.squad ends the squad loop, so
        // the first place found counts. A character in no squad keeps its negative squad, the mark
        // of being free.
        for (std::int16_t s = 0; s < 6 && e.squad < 0; ++s)
            for (std::int16_t k = 0; k < 3; ++k)
                if (gameState.SquadMember(s, k) == c) {
                    e.squad = s;
                    e.slot = k;
                    e.node = gameState.SquadNode(s);
                    break;
                }
        ++count;
    }
}

// Binds a card to a roster entry; null or an unused entry empties it. The card's squad and slot
// are left alone, since they name the place, and the caller must update the entry's own squad and
// slot after a move.
void SquadFormationScreen::ShowEntry(FormationCard& card, RosterEntry* entry) {
    if (!entry || !entry->inUse) {
        EmptyCard(card);
        return;
    }
    PictureElement* el = card.elements;
    el[FormationCard::Name].Show(1);
    Retexture(el[FormationCard::Name], entry->nameTexture);
    el[FormationCard::ClassPicture].Show(1);
    Retexture(el[FormationCard::ClassPicture], entry->classTexture);
    const std::int16_t type = entry->record ? entry->record->type : 0;
    // A type outside 0..5, or a character without a record, falls back to the first icon cell
    // instead of reading past the table.
    const int cell = type >= 0 && type <= 5 ? type : 0;
    el[FormationCard::TypeIcon].SetSourceOffset(
        FloatPoint{TypeIconCells[cell][0], TypeIconCells[cell][1]});
    el[FormationCard::TypeIcon].Show(1);
    el[FormationCard::Level].SetNumber(entry->record ? entry->record->level : 0);
    el[FormationCard::Level].Show(1);
    // Reserve rows have no room for the hit point numbers, so these are set but stay hidden there.
    const bool squadKind = !card.IsReserveRow();
    el[FormationCard::Hp].SetNumber(entry->record ? entry->record->hp : 0);
    el[FormationCard::MaxHp].SetNumber(entry->record ? entry->record->maxHp : 0);
    el[FormationCard::Hp].Show(squadKind ? 1 : 0);
    el[FormationCard::MaxHp].Show(squadKind ? 1 : 0);
    card.inUse = 1;
    card.index = entry->index;
    card.character = entry->character;
    card.node = entry->node;
    card.record = entry->record;
    card.entry = entry;
}

void SquadFormationScreen::EmptyCard(FormationCard& card) {
    // The loop starts after the frame, so an empty place stays visible and can be clicked as the
    // target of a move.
    for (int i = FormationCard::Name; i < FormationCard::ElementCount; ++i)
        card.elements[i].Show(0);
    card.inUse = 0;
    card.index = -1;
    card.character = 0;
    card.record = nullptr;
    card.entry = nullptr;
}

// Clears every card first, because only places with a character are written afterwards.
void SquadFormationScreen::FillCards() {
    for (int i = 0; i < CardCount; ++i) EmptyCard(*CardAt(i));
    for (RosterEntry& e : roster) {
        if (!e.inUse || e.squad < 0) continue;
        if (e.squad < 4) {
            if (e.slot >= 0 && e.slot < 3) ShowEntry(groups[e.squad].cards[e.slot], &e);
        } else if (e.squad < 6) {
            ShowEntry(extras[e.squad - 4].card, &e);
        }
    }
    for (int r = 0; r < ReserveRows; ++r) {
        const int n = scrollOffset + r;
        // A reserve character keeps its row even while it serves in a squad; RestingColours dims
        // such a row. That is why moves to and from the reserve need no change to the list.
        ShowEntry(rows[r], n < reserveCount ? &roster[MainRoom + n] : nullptr);
        // With the reserve closed even the frames are hidden, which EmptyCard alone would leave
        // standing.
        if (!ReserveShown())
            for (PictureElement& el : rows[r].elements) el.Show(0);
    }
}

// Only the name strip is tinted; the brightness marks whether a card can be picked or is a
// possible target, and the rules themselves are checked elsewhere.
void SquadFormationScreen::SetBrightness(FormationCard& card, std::int16_t value) {
    card.brightness = value;
    card.elements[FormationCard::Name].SetColor(value, value, value);
}

// Colours for when nothing is held. A squad card is dimmed if its squad has acted or is locked, or
// if its own slot is locked; a reserve row is bright only for a character who is in no squad and
// not in training.
void SquadFormationScreen::RestingColours() {
    for (int s = 0; s < 6; ++s) {
        const bool dim = gameState.SquadActed(static_cast<std::int16_t>(s)) ||
                         gameState.SquadLocked(static_cast<std::int16_t>(s));
        for (std::int16_t k = 0; k < (s < 4 ? 3 : 1); ++k) {
            FormationCard& c = s < 4 ? groups[s].cards[k] : extras[s - 4].card;
            SetBrightness(c, dim || gameState.MemberLocked(c.squad, c.slot) ? Dimmed : Bright);
        }
    }
    for (FormationCard& r : rows) {
        const bool free = r.entry && r.entry->squad < 0 && !gameState.IsInTraining(r.character);
        SetBrightness(r, free ? Bright : Dimmed);
    }
}

// Colours for when a card is held: bright cards are the suggested targets. The tests run in order
// and a later one overrides an earlier one, so their sequence matters.
void SquadFormationScreen::TargetColours() {
    if (!held) return;
    const bool heldRow = held->IsReserveRow();
    const std::int16_t hc = held->character;
    const std::int16_t heldNode = heldRow ? ReserveNode : gameState.SquadNode(held->squad);
    const bool heldLocked = !heldRow && gameState.SquadLocked(held->squad);
    for (int s = 0; s < 6; ++s) {
        const std::int16_t sq = static_cast<std::int16_t>(s);
        for (std::int16_t k = 0; k < (s < 4 ? 3 : 1); ++k) {
            FormationCard& c = s < 4 ? groups[s].cards[k] : extras[s - 4].card;
            const bool own = !heldRow && sq == held->squad;
            // The starting point is that both squads stand at the same node; a held reserve
            // character counts as standing at node 9.
            bool bright = gameState.SquadNode(sq) == heldNode;
            if (gameState.SquadActed(sq) || gameState.MemberLocked(sq, c.slot)) bright = false;
            if (heldRow && gameState.SquadLocked(sq)) bright = false;
            if (heldLocked && !own) bright = false;
            // A swap would send the clicked character into the extra row, so it has to be one that
            // the extra row accepts.
            if (IsExtraRowCharacter(hc) && held->squad >= 4 && s < 4 && c.ShowsCharacter() &&
                !IsExtraRowCharacter(c.character))
                bright = false;
            if (!IsExtraRowCharacter(hc) && s >= 4) bright = false;
            // Places in the held card's own squad override all tests above: reordering within a
            // squad is open even after it has acted, except for locked slots.
            if (own) bright = !gameState.MemberLocked(sq, c.slot);
            if (heldRow && c.ShowsCharacter() && IsMainCharacter(c.character)) bright = false;
            SetBrightness(c, bright ? Bright : Dimmed);
        }
    }
    for (FormationCard& r : rows) {
        // A row lights up for a held squad member at node 9, and only where the row's character is
        // free; the line below then rules out main characters and locked squads.
        bool bright = !heldRow && heldNode == ReserveNode && r.entry && r.entry->squad < 0;
        if (IsExtraRowCharacter(hc) || IsMainCharacter(hc) || heldLocked) bright = false;
        if (heldRow) bright = false;
        SetBrightness(r, bright ? Bright : Dimmed);
    }
}

void SquadFormationScreen::Update() {
    if (leaving) return;
    gameState.GetMousePosition(mouseX, mouseY);
    // The state handlers, by state.
    using Handler = void (*)(SquadFormationScreen&);
    static constexpr Handler Handlers[2] = {[](SquadFormationScreen& screen) { screen.Entrance(); },
                                            [](SquadFormationScreen& screen) { screen.Input(); }};
    // The table is indexed by the state, so the handlers must stand in the order of the state
    // values; the range test guards the index.
    if (mainState >= FormationEntrance && mainState <= FormationInput) Handlers[mainState](*this);
}

bool SquadFormationScreen::GrowElement(PictureElement* elements, int count) {
    bool done = true;
    // StepScale stands before done in the condition so that every element takes its step; the
    // other way round, the first unfinished one would stop the rest from growing.
    for (int i = 0; i < count; ++i) done = (elements[i].StepScale(0.15f, 1) != 0) && done;
    return done;
}

// Advances one step per call: first the slide, then the growing, and no input is read until both
// are over.
void SquadFormationScreen::Entrance() {
    if (slideSpeed > 0) {
        slideX -= slideSpeed;
        slideSpeed -= 5.4f;
        // The speed falls from 80 by 5.4 a call and drops below 0 on the 15th, when about 7 of the
        // 640 are left; the distance is then set to exactly 0 so that all elements rest on their
        // places.
        if (slideSpeed <= 0 || slideX < 0) {
            slideSpeed = 0;
            slideX = 0;
        }
        PlaceAll(slideX);
        return;
    }
    // Then the up arrow, the six reserve rows one after another, and the down arrow grow.
    bool done;
    if (growStep == 0) {
        done = GrowElement(&arrows[0], 2);
    } else if (growStep <= ReserveRows) {
        done = GrowElement(rows[growStep - 1].elements, 5);
    } else {
        done = GrowElement(&arrows[2], 2);
    }
    // growStep advances only when the current group has finished: 0 is the up arrow, 1 to
    // ReserveRows the rows, ReserveRows + 1 the down arrow.
    if (done && ++growStep > ReserveRows + 1) {
        // The rows grew only their first five elements; this brings the remaining ones to full
        // size as well.
        for (FormationCard& r : rows)
            for (PictureElement& el : r.elements) el.SetScale(1);
        mainState = FormationInput;
    }
}

// Moves the window over the reserve by one row. The offset runs from 0 to reserveCount -
// ReserveRows: nine characters in six rows allow 0 to 3. A step outside is ignored.
void SquadFormationScreen::Scroll(int direction) {
    const int next = scrollOffset + direction;
    if (next < 0 || next > reserveCount - ReserveRows) return;
    scrollOffset = static_cast<std::int16_t>(next);
    for (int r = 0; r < ReserveRows; ++r) {
        const int n = scrollOffset + r;
        ShowEntry(rows[r], n < reserveCount ? &roster[MainRoom + n] : nullptr);
    }
    if (held)
        TargetColours();
    else
        RestingColours();
}

// Requests the change and sets leaving, so that no later Update acts on the screen while the
// change is pending.
void SquadFormationScreen::Leave() {
    gameState.RequestScene(gameState.ReturnScene(), 1);
    leaving = 1;
}

// May return without leaving, so callers that go on afterwards have to look at the leaving flag.
void SquadFormationScreen::ToSkillSetup(std::int16_t character) {
    // The skill set-up screen is a scene of its own; without its start the screen stays.
    if (!gameState.SceneStartOf(SceneSkillSetup)) {
        if (!toldNoSkillSetup)
            DebugTrace("squad formation: the skill set-up scene has no start yet");
        toldNoSkillSetup = true;
        return;
    }
    gameState.SetFocusCharacter(character);
    gameState.RequestScene(SceneSkillSetup, 1);
    leaving = 1;
}

void SquadFormationScreen::ShowInfo(const FormationCard& card) {
    if (!card.ShowsCharacter() || !card.record) return;
    // The numbers are rewritten only when another character or place is pointed at; the labels are
    // shown on each call because Input hides them every time.
    if (card.character != infoCharacter || card.squad != infoSquad || card.slot != infoSlot) {
        infoCharacter = card.character;
        infoSquad = card.squad;
        infoSlot = card.slot;
        infoLabels[0].SetNumber(card.record->condition);
        for (int i = 0; i < 3; ++i) infoLabels[1 + i].SetNumber(card.record->percentages[i]);
    }
    for (PictureElement& l : infoLabels) l.Show(1);
}

// Hides everything that depends on the pointer, then tests the targets in a fixed order. A hit on
// an arrow or a card, or a click on a button, ends the call, so one click has one effect.
void SquadFormationScreen::Input() {
    arrows[1].Show(0);
    arrows[3].Show(0);
    ShowElement(&highlight, 0);
    for (PictureElement& l : infoLabels) l.Show(0);
    const bool click = gameState.IsButtonClicked(MouseLeft) != 0;

    // 1. A right click puts a held card back, or leaves.
    if (gameState.IsButtonClicked(MouseRight)) {
        if (held)
            Release();
        else
            Leave();
        return;
    }
    // 2. The reserve arrows.
    if (ArrowsUsable()) {
        for (int a = 0; a < 2; ++a) {
            PictureElement& arrow = arrows[2 * a];
            if (!arrow.HitTest(mouseX, mouseY)) continue;
            arrows[2 * a + 1].Show(1);
            if (click) {
                // A click on an arrow while a card is held puts the card back instead of
                // scrolling. The held card is a pointer to a row, and scrolling would put another
                // character under it.
                if (held)
                    Release();
                else
                    Scroll(a == 0 ? -1 : 1);
            }
            return;
        }
    }
    // 3. The two buttons.
    bool onButton = false;
    for (int b = 0; b < 2; ++b) {
        if (!HitTestRect(ButtonPlaces[b][0], ButtonPlaces[b][1], 56, 21, mouseX, mouseY)) {
            continue;
        }
        onButton = true;
        buttonsLit[b].PulseAlpha(0, 255);
        cursorSound.Update(&buttonsLit[b], SePointed);
        // Pointing without a click leaves the loop but not the method; onButton then keeps the
        // cursor sound's current target from being cleared at the end.
        if (!click) break;
        gameState.PlaySe(SePick);
        if (b == 1) {
            Leave();
        } else if (held) {
            // The skill set-up needs a held card to know whose skills to show; without one the
            // click only plays its sound.
            ToSkillSetup(held->character);
        }
        return;
    }
    if (!onButton)
        for (PictureElement& b : buttonsLit) b.SetAlpha(0, 7);
    // 4. The cards.
    const bool switchA = gameState.FormationSwitchA() != 0;
    for (int i = 0; i < CardCount; ++i) {
        FormationCard& c = *CardAt(i);
        if (c.IsReserveRow() && !ReserveShown()) continue;
        if (c.kind == FormationCard::ExtraRow && !switchA) continue;
        const PictureElement& frame = c.elements[FormationCard::Frame];
        // The area tested is the card's resting place with the size of its frame, so an empty card
        // reacts as well.
        if (!HitTestRect(c.left, c.top, frame.Width(), frame.Height(), mouseX, mouseY)) continue;
        cursorSound.Update(&c, SePointed);
        SetElementSize(&highlight, frame.Width(), frame.Height());
        MoveElement(&highlight, c.left, c.top);
        ShowElement(&highlight, 1);
        ShowInfo(c);
        if (click) ClickCard(c);
        return;
    }
    if (!onButton) cursorSound.SetCurrent(nullptr);
}

void SquadFormationScreen::ClickCard(FormationCard& target) {
    // The held card again opens its character's skill set-up.
    if (held == &target && !target.IsReserveRow()) {
        ToSkillSetup(target.character);
        // If the skill set-up could not be opened, the click goes on below and ends by releasing
        // the card.
        if (leaving) return;
    }
    // Otherwise the move that the held and the clicked card make.
    const bool hadHeld = held != nullptr;
    lastMove = ChooseMove(target);
    bool moved = false;
    // The held card chosen again moves nothing.
    if (lastMove != MoveNone && held != &target) {
        RunMove(lastMove, target);
        moved = true;
    }
    if (leaving) return;
    // A refused move has already played its own sound in ChooseMove, so the pick sound is left out
    // then.
    if (moved || !hadHeld) gameState.PlaySe(SePick);
    // Then the card is released, or picked.
    if (hadHeld) {
        Release();
    } else if (target.ShowsCharacter() &&
               (!target.IsReserveRow() || (target.entry && target.entry->squad < 0))) {
        // A reserve character already serving in a squad cannot be picked from its row; it has to
        // be taken from its squad card.
        Pick(target);
    }
}

// Besides choosing the kind of move, this plays the refusal sound and, for the held card itself,
// opens the skill set-up. The value returned in that last case is not run, because ClickCard tests
// for the same card.
FormationMove SquadFormationScreen::ChooseMove(FormationCard& target) {
    if (!held) return MoveNone;
    if (&target == held) {
        if (target.ShowsCharacter()) ToSkillSetup(target.character);
        return MoveSlotToSlot;
    }
    if (CheckMove(target) != 0) {
        gameState.PlaySe(SeUnavailable);
        return MoveNone;
    }
    if (!held->IsReserveRow()) return target.IsReserveRow() ? MoveSlotToReserve : MoveSlotToSlot;
    if (held->entry && held->entry->squad >= 0) {
        gameState.PlaySe(SeUnavailable);
        return MoveNone;
    }
    if (!target.IsReserveRow()) return MoveReserveToSlot;
    gameState.PlaySe(SeUnavailable);
    return MoveNone;
}

// Returns 0 if the held card may move to the target and -1 if not, without changing anything.
// Reserve rows count as squad -1 on both sides, whatever row they are.
std::int16_t SquadFormationScreen::CheckMove(const FormationCard& target) const {
    if (!held) return -1;
    const FormationCard& h = *held;
    const std::int16_t sC = target.IsReserveRow() ? -1 : target.squad;
    const std::int16_t sH = h.IsReserveRow() ? -1 : h.squad;
    // The tests on acted, locked and training apply only between different places of origin, so
    // members can change slots within their squad; locked slots are refused further down in either
    // case.
    const bool other = sC != sH;
    if (other && sC >= 0 && gameState.SquadActed(sC)) return -1;
    if (other && sH >= 0 && gameState.SquadActed(sH)) return -1;
    if (other && sC >= 0 && gameState.SquadLocked(sC)) return -1;
    if (other && sH >= 0 && gameState.SquadLocked(sH)) return -1;
    if (other && gameState.IsInTraining(h.character)) return -1;
    if (other && target.ShowsCharacter() && gameState.IsInTraining(target.character)) return -1;
    if (sC == 4 || sC == 5) {
        if (!gameState.FormationSwitchA()) return -1;
        if (!IsExtraRowCharacter(h.character)) return -1;
    }
    // In a swap the target's character goes to the held card's place, so it too must be accepted
    // by squads 4 and 5.
    if ((sH == 4 || sH == 5) && target.ShowsCharacter() && !IsExtraRowCharacter(target.character))
        return -1;
    if (sH >= 0) {
        if (gameState.MemberLocked(sH, h.slot)) return -1;
        if (sC >= 0) {
            if (gameState.MemberLocked(sC, target.slot)) return -1;
            // Two squads must share a node, or the target squad must not exist yet, in which case
            // RunMove gives it the node of the held card's squad.
            if (gameState.SquadNode(sC) == gameState.SquadNode(sH) || !gameState.SquadExists(sC))
                return 0;
            return -1;
        }
        // Main characters stay in squads. The same rule stands below for the other direction,
        // where a reserve character would push the target's character out.
        if (IsMainCharacter(h.character)) return -1;
        return gameState.SquadNode(sH) == ReserveNode ? 0 : -1;
    }
    if (sC < 0) return -1;
    if (gameState.MemberLocked(sC, target.slot)) return -1;
    if (target.ShowsCharacter() && IsMainCharacter(target.character)) return -1;
    return gameState.SquadNode(sC) == ReserveNode ? 0 : -1;
}

// Carries out a move that CheckMove has allowed; it checks no rules itself. Each branch has to
// change the game state, the cards and the roster entries, or a later move would start from an
// outdated place.
void SquadFormationScreen::RunMove(FormationMove move, FormationCard& target) {
    if (!held) return;
    FormationCard& h = *held;
    RosterEntry* he = h.entry;
    if (!he) return;
    const std::int16_t sC = target.squad, sH = h.squad;
    const std::int16_t hc = he->character;
    switch (move) {
        case MoveSlotToSlot:
            if (target.ShowsCharacter() && target.entry) {
                // Kept aside because ShowEntry on the target replaces target.entry, and the
                // displaced character is still needed for the held card's place.
                RosterEntry* ce = target.entry;
                gameState.AssignToSquad(sC, target.slot, hc);
                ShowEntry(target, he);
                ShowEntry(h, ce);
                gameState.AssignToSquad(sH, h.slot, ce->character);
                ce->squad = sH;
                ce->slot = h.slot;
                ce->node = gameState.SquadNode(sH);
            } else {
                // A squad without members yet needs its node before the entry's node is read from
                // it below.
                if (!gameState.SquadExists(sC)) gameState.SetSquadNode(sC, gameState.SquadNode(sH));
                gameState.AssignToSquad(sC, target.slot, hc);
                ShowEntry(target, he);
                EmptyCard(h);
                // Character 0 clears the slot.
                gameState.AssignToSquad(sH, h.slot, 0);
            }
            he->squad = sC;
            he->slot = target.slot;
            he->node = gameState.SquadNode(sC);
            break;
        case MoveReserveToSlot:
            if (target.ShowsCharacter() && target.entry) {
                // The displaced character becomes free again; its row in the reserve is still
                // there and brightens when the colours are next set.
                target.entry->squad = target.entry->slot = -1;
                target.entry->node = ReserveNode;
                gameState.AssignToSquad(sC, target.slot, 0);
            }
            gameState.AssignToSquad(sC, target.slot, hc);
            ShowEntry(target, he);
            he->squad = sC;
            he->slot = target.slot;
            he->node = gameState.SquadNode(sC);
            break;
        case MoveSlotToReserve:
            // Freeing the entry is enough to return the character to the reserve, so the clicked
            // row itself is not written and any row will serve as the target.
            he->squad = he->slot = -1;
            he->node = ReserveNode;
            gameState.AssignToSquad(sH, h.slot, 0);
            EmptyCard(h);
            break;
        default:
            break;
    }
    // Refreshed for all squads, since a move may have given a squad its node.
    for (ExtraRow& r : extras) r.node = gameState.SquadNode(r.squad);
    for (SquadGroup& g : groups) g.node = gameState.SquadNode(g.squad);
}

// Holds a pointer to the card, not to the character, so whatever changes what the card shows also
// changes what is held.
void SquadFormationScreen::Pick(FormationCard& card) {
    held = &card;
    heldCopy = card;
    heldSquad = card.squad;
    heldSlot = card.slot;
    SetElementSize(&heldMarker, card.elements[FormationCard::Frame].Width(),
                   card.elements[FormationCard::Frame].Height());
    MoveElement(&heldMarker, card.left, card.top);
    ShowElement(&heldMarker, 1);
    TargetColours();
}

// Ends a hold after a move, a refusal or a cancel; held must be cleared before the resting colours
// replace the target colours.
void SquadFormationScreen::Release() {
    held = nullptr;
    heldSquad = heldSlot = -2;
    ShowElement(&heldMarker, 0);
    RestingColours();
}
