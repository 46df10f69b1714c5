#pragma once
#include <cstdint>

#include "game/InterfaceSound.h"
#include "game/ScreenEntry.h"
#include "screens/ScreenNumbers.h"
#include "screens/SkillDetailWindow.h"
#include "ui/ListMenu.h"
#include "ui/PictureElement.h"
#include "ui/UiElement.h"

struct CharacterRecord;

// The screen's main states.
enum SkillScreenState : std::int16_t {
    SkillScreenEntrance = 0,
    SkillScreenGrid = 1,
    SkillScreenDetail = 2,
    SkillScreenLearn = 3,
};

// The steps of a level-up visit (entry 1).
enum LearnStep : std::int16_t {
    LearnBannerIn = 0,
    LearnBannerOut = 1,
    LearnLabelGrow = 2,
    LearnSlideIn = 3,
    LearnShrinkIn = 4,
    LearnChooseOpen = 5,
    LearnChoose = 6,
    LearnGiveUpOpen = 7,
    LearnGiveUp = 8,
    LearnGiveUpClose = 9,
    LearnCardsMeet = 10,
    LearnReplaceOpen = 11,
    LearnReplace = 12,
    LearnReplaceBack = 13,
    LearnReplaceDone = 14,
    LearnWait = 15,
    LearnNoticeIn = 16,
    LearnNoticeOut = 17,
};

// One skill slot as shown: a frame with the skill's label, target kind, power, uses left and
// use limit, all pivoting about the card's centre. The floating cards (the learned skill and the
// slot it may replace) are cards too.
struct SkillCard {
    enum Element { Frame, Label, TargetKind, Power, UsesLeft, MaxUses, ElementCount };
    static constexpr float Width = 292, Height = 48;

    std::int16_t inUse = 0;
    std::int16_t skill = 0;  // 0 or less: empty slot
    std::int16_t group = 0, slot = 0;
    PictureElement elements[ElementCount];
    std::int16_t labelTexture = -1;
    std::int16_t usesLeft = 0;
    float left = 0, top = 0;  // drawn top-left
    float velocity = 40;
    float scale = 1;

    bool HoldsSkill() const { return skill > 0; }
};

struct SkillGroup {
    std::int16_t group = 0;
    SkillCard cards[3];
};

// A message panel of the learning steps: frame, strip, yes and no buttons with lit copies.
struct SkillMessagePanel {
    PictureElement frame, strip, yes, no, yesLit, noLit;
    float x = 0, y = 0;
    float scale = 0;

    // Hidden at scale 0, its top-left at (left, top); the strip is a layout entry of the panel
    // sheet, the buttons come from the button sheet.
    void Build(std::int16_t panelSheet, std::int16_t buttonSheet, int stripEntry, float left,
               float top);
    void Scale(float value, bool withButtons);
    // One frame of the panel growing (delta > 0) or shrinking; true when it reached 1 or 0.
    bool Step(float delta, bool withButtons);
};

// Scene 2: one character's nine skill slots in three groups of three, with a detail window for a
// slot's skill, the choice of the selected slot of a group, and after a level-up the placing of
// the learned skill. It leaves by its entry value: to the formation screen (0), to the next
// queued character or the return scene (1), or to the return scene (2).
class SkillSetupScreen {
  public:
    // Characters above this number get no select or close buttons in the detail window.
    static constexpr std::int16_t LastSelectableCharacter = 22;
    // How fast the member arrows pulse.
    static constexpr std::int16_t MemberArrowStep = 6;

    void Init();
    void Update();

    // What the screen shows, for the program's tests and the played campaign.
    std::int16_t MainState() const { return mainState; }
    std::int16_t LearnStep() const { return learnStep; }
    bool Leaving() const { return leaving != 0; }
    bool Placed() const { return placed != 0; }
    std::int16_t Character() const { return character; }
    std::int16_t SquadSlot() const { return squadSlot; }
    // The skill learned at this visit's level: its class-table position (-1 none) and id.
    std::int16_t LearnedPosition() const { return learnedPosition; }
    std::int16_t LearnedSkill() const { return learnedSkill; }
    const SkillCard& Card(int group, int slot) const { return groups[group].cards[slot]; }
    const SkillDetailWindow& DetailWindow() const { return detailWindow; }

    // The squad slots of the previous and next member and of any other member; -1 none.
    std::int16_t NextMember() const;
    std::int16_t PreviousMember() const;
    std::int16_t OtherMember() const;
    // Whether the detail window offers its select and close buttons.
    bool ButtonsOffered() const;

  private:
    // The screen's voices.
    static constexpr std::int16_t VoiceClassChange = 2045, VoiceSkillLearned = 2050;

    // The rules of placing a skill in a group.
    // The first slot of the group without a skill; -1 none.
    std::int16_t FreeSlot(std::int16_t group) const;
    // The slot of the group whose skill shares the skill's family when the skill allows one of
    // its family a group; -1 none.
    std::int16_t ConflictingSlot(std::int16_t group, std::int16_t skill) const;
    // Puts the learned skill into a slot of its group, in the game data and on the card.
    void PlaceLearnedSkill(std::int16_t slot);

    void Leave();
    void BuildPanel();
    void BuildCard(SkillCard& card, std::int16_t group, std::int16_t slot, std::int16_t skill,
                   std::int16_t usesLeft, bool floating);
    void FillCard(SkillCard& card, std::int16_t skill, std::int16_t usesLeft, bool floating);
    void PlaceCard(SkillCard& card, float left, float top);
    void ScaleCard(SkillCard& card, float scale);
    void ShowCard(SkillCard& card, bool show);
    void ColourCard(SkillCard& card, int value);
    void ColourLabel(PictureElement& label, std::int16_t skill, int value);
    void DimGroups(int value, std::int16_t except);
    void AllColours(int value);
    void PlacePanel(float shift);
    float CardRestLeft(const SkillCard& card) const;
    float CardRestTop(const SkillCard& card) const;
    void PlaceMarker(std::int16_t group);
    void SelectSlot(std::int16_t group, std::int16_t slot);
    SkillCard* PointedCard();
    bool Pointed(const SkillCard& card) const;
    bool PointedAt(const PictureElement& e) const;
    void FillDetail(const SkillCard& card);
    void OpenDetail(const SkillCard& card);
    void CloseDetail();
    void ToMember(std::int16_t memberSlot);
    void ToStatus();
    bool Clicked() const;
    bool Cancelled() const;

    // The state handlers.
    void Entrance();
    void Grid();
    void Detail();
    void Learn();
    void LearnPick();
    void PlaceFloating(SkillCard& card, PictureElement& label);
    void ScaleFloating(SkillCard& card, PictureElement& label, float scale);
    void LearnConfirm();

    // Control.
    std::int16_t mainState = SkillScreenEntrance;
    std::int16_t learnStep = LearnBannerIn;
    std::int16_t entry = 0;
    std::int16_t chosenSlot = -1;
    std::int32_t placed = 0;
    std::int32_t leaving = 0;
    std::int32_t savedMouseX = -1, savedMouseY = -1;
    std::int32_t mouseX = 0, mouseY = 0;
    PictureElement* shrinkOnClose = nullptr;

    // Textures of the screen's sheets.
    std::int16_t background = -1, sheetA = -1, sheetB = -1, strip = -1, bannerSheet = -1,
                 panelSheet = -1, noticeSheet = -1, titleSheet = -1;

    // The character.
    std::int16_t character = 0;
    CharacterRecord* record = nullptr;
    std::int16_t squad = -1, squadSlot = 3;
    // The learned skill: its position in the class skill table (-1 none), group and id.
    std::int16_t learnedPosition = -1, learnedGroup = -1, learnedSkill = 0;
    bool classChanged = false;

    // Static elements.
    PictureElement backdrop;
    PictureElement panel[16];  // frames B, A, picture, marks, class picture, title, values
    PictureElement frames[4];  // C, D, E, F
    PictureElement markers[3];
    UiElement highlight{};
    PictureElement statusButton, closeButton;
    PictureElement memberArrows[4];  // previous, next, previous lit, next lit
    UiElement dimmer{};
    PictureElement banner;
    PictureElement newSkillLabel, newCardLabel, oldCardLabel, chooseLabel;
    SkillMessagePanel choosePanel, giveUpPanel, replacePanel;
    PictureElement notice;

    SkillGroup groups[3];
    SkillDetailWindow detailWindow;
    SkillCard newCard, oldCard;
    CursorSoundTracker cursorSound;

    float slideVelocity = 40;
    float panelShift = -300;
};

void StartSkillSetupScene();
void SkillSetupTaskProc();
