#pragma once
#include <cstdint>

#include "screens/FormationCard.h"
#include "ui/ListMenu.h"
#include "ui/PictureElement.h"
#include "ui/UiElement.h"

// The formation screen's states: the cards slide and grow in, then the player moves them.
enum FormationScreenState : std::int16_t {
    FormationEntrance = 0,
    FormationInput = 1,
};

// What a click on a card does with the held card.
enum FormationMove : std::int16_t {
    MoveNone = -1,  // nothing held, or the move is refused
    MoveSlotToSlot = 0,
    MoveReserveToSlot = 1,
    MoveSlotToReserve = 2,
};

// Scene 4: the player's squads 0..3 with three slots each, the extra rows of squads 4 and 5 and
// the reserve list of characters 14..22. A card is picked and put on another card: a move or
// swap between squad slots, a reserve character into a slot, or a member back to the reserve.
// Every move is written to the game data at once; the screen leaves to the return scene.
class SquadFormationScreen {
  public:
    static constexpr int MainRoom = 13;    // characters 1..13
    static constexpr int ReserveRoom = 9;  // characters 14..22
    static constexpr int ReserveRows = 6;
    static constexpr int SquadGroups = 4;

    void Init();
    void Update();

    // What the screen shows, for the program's tests.
    std::int16_t MainState() const { return mainState; }
    // Characters in squads and in the reserve list.
    std::int16_t MainCount() const { return mainCount; }
    std::int16_t ReserveCount() const { return reserveCount; }
    bool HoldsCard() const { return held != nullptr; }

  private:
    struct SquadGroup {
        std::int16_t squad = 0;
        std::int16_t node = 9;
        FormationCard cards[3];
    };
    struct ExtraRow {
        std::int16_t squad = 4;
        std::int16_t node = 9;
        FormationCard card;
    };
    // Every card of the screen in pointing order: reserve rows, squad slots, extra rows.
    static constexpr int CardCount = ReserveRows + SquadGroups * 3 + 2;

    void Entrance();
    void Input();
    // Whether the held card may go onto the target: 0 yes, -1 no.
    std::int16_t CheckMove(const FormationCard& target) const;
    // The move for a click on the target card.
    FormationMove ChooseMove(FormationCard& target);
    void ClickCard(FormationCard& target);
    FormationCard* CardAt(int index);
    void Scroll(int direction);
    void BuildCard(FormationCard& card, FormationCard::Kind kind, std::int16_t squad,
                   std::int16_t slot, float left, float top);
    void BuildRoster();
    void FillCards();
    void ShowEntry(FormationCard& card, RosterEntry* entry);
    void EmptyCard(FormationCard& card);
    void PlaceAll(float dx);
    void PlaceCard(FormationCard& card, float dx);
    void SetBrightness(FormationCard& card, std::int16_t value);
    void RestingColours();
    void TargetColours();
    void Pick(FormationCard& card);
    void Release();
    void RunMove(FormationMove move, FormationCard& target);
    void ToSkillSetup(std::int16_t character);
    void Leave();
    void ShowInfo(const FormationCard& card);
    bool ReserveShown() const;
    bool ArrowsUsable() const;
    bool GrowElement(PictureElement* elements, int count);

    std::int32_t leaving = 0;
    std::int16_t sheetA = -1, sheetB = -1, sheetC = -1;
    std::int16_t reserveCount = 0;
    std::int16_t scrollOffset = 0;
    std::int16_t mainState = FormationEntrance;
    std::int16_t mainCount = 0;
    FormationMove lastMove = MoveNone;
    std::int32_t mouseX = 0, mouseY = 0;

    PictureElement topBar, infoLeft, infoRight;
    UiElement highlight, heldMarker;
    PictureElement squadMarks[6], extraTags[2], squadPanels[4];
    PictureElement arrows[4];  // up, up lit, down, down lit
    PictureElement buttonsLit[2];
    FormationCard rows[ReserveRows];
    SquadGroup groups[SquadGroups];
    ExtraRow extras[2];
    std::int16_t infoCharacter = -1, infoSquad = -1, infoSlot = -1;
    PictureElement infoLabels[4];
    RosterEntry roster[MainRoom + ReserveRoom];
    FormationCard* held = nullptr;
    FormationCard heldCopy;
    std::int16_t heldSquad = -2, heldSlot = -2;
    CursorSoundTracker cursorSound;

    float slideX = 640, slideSpeed = 80;
    int growStep = 0;
    bool toldNoSkillSetup = false;
};

void StartSquadFormationScene();
void SquadFormationTaskProc();
