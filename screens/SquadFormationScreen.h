#pragma once
#include <cstdint>

#include "screens/FormationCard.h"
#include "ui/ListMenu.h"
#include "ui/PictureElement.h"
#include "ui/UiElement.h"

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

    void Init();
    void Update();
    void Entrance();
    void Input();
    // Whether the held card may go onto c: 0 yes, -1 no.
    std::int16_t CheckMove(const FormationCard& c) const;
    // The move for a click on c: -1 none or refused, 0 slot to slot, 1 reserve to slot, 2 slot
    // to reserve.
    std::int16_t ChooseMove(FormationCard& c);
    void ClickCard(FormationCard& c);
    // Every card of the screen in pointing order: reserve rows, squad slots, extra rows.
    FormationCard* CardAt(int i);
    static constexpr int CardCount = ReserveRows + SquadGroups * 3 + 2;
    void Scroll(int direction);

    std::int32_t leaving = 0;
    std::int16_t sheetA = -1, sheetB = -1, sheetC = -1;
    std::int16_t reserveCount = 0;
    std::int16_t scrollOffset = 0;
    std::int16_t mainState = 0;
    std::int16_t mainCount = 0;
    std::int16_t lastMove = -1;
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

  private:
    void BuildCard(FormationCard& c, FormationCard::Kind kind, std::int16_t squad,
                   std::int16_t slot, float left, float top);
    void BuildRoster();
    void FillCards();
    void ShowEntry(FormationCard& c, RosterEntry* e);
    void EmptyCard(FormationCard& c);
    void PlaceAll(float dx);
    void PlaceCard(FormationCard& c, float dx);
    void SetBrightness(FormationCard& c, std::int16_t value);
    void RestingColours();
    void TargetColours();
    void Pick(FormationCard& c);
    void Release();
    void RunMove(std::int16_t move, FormationCard& c);
    void ToSkillSetup(std::int16_t character);
    void Leave();
    void ShowInfo(const FormationCard& c);
    bool ReserveShown() const;
    bool ArrowsUsable() const;
    bool GrowElement(PictureElement* elements, int count);
};

void StartSquadFormationScene();
void SquadFormationTaskProc();
