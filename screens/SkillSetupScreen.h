#pragma once
#include <cstdint>

#include "game/InterfaceSound.h"
#include "game/ScreenEntry.h"
#include "screens/ScreenNumbers.h"
#include "screens/SkillCard.h"
#include "screens/SkillDetailWindow.h"
#include "screens/SkillLevelUp.h"
#include "screens/SkillLevelUpHost.h"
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

// Scene 2: one character's nine skill slots in three groups of three, with a detail window for a
// slot's skill, the choice of the selected slot of a group, and after a level-up the placing of
// the learned skill. It leaves by its entry value: to the formation screen (0), to the next
// queued character or the return scene (1), or to the return scene (2). A level-up visit hands
// its frames to the level-up steps, which it hosts.
class SkillSetupScreen : private SkillLevelUpHost {
  public:
    // Characters above this number get no select or close buttons in the detail window.
    static constexpr std::int16_t LastSelectableCharacter = 22;
    // How fast the member arrows pulse.
    static constexpr std::int16_t MemberArrowStep = 6;

    void Init();
    void Update();

    // What the screen shows, for the program's tests and the played campaign.
    std::int16_t MainState() const { return mainState; }
    std::int16_t LearnStep() const { return levelUp_.CurrentStep(); }
    bool Leaving() const { return leaving != 0; }
    bool Placed() const { return levelUp_.Placed(); }
    std::int16_t Character() const { return character; }
    std::int16_t SquadSlot() const { return squadSlot; }
    // The skill learned at this visit's level: its class-table position (-1 none) and id.
    std::int16_t LearnedPosition() const { return levelUp_.LearnedPosition(); }
    std::int16_t LearnedSkill() const { return levelUp_.LearnedSkill(); }
    const SkillCard& Card(int group, int slot) const { return groups[group].cards[slot]; }
    const SkillDetailWindow& DetailWindow() const { return detailWindow; }

    // The squad slots of the previous and next member and of any other member; -1 none.
    std::int16_t NextMember() const;
    std::int16_t PreviousMember() const;
    std::int16_t OtherMember() const;
    // Whether the detail window offers its select and close buttons.
    bool ButtonsOffered() const;

  private:
    // What the level-up steps ask of the screen.
    bool Clicked() const override;
    bool Cancelled() const override;
    bool PointedAt(const PictureElement& e) const override;
    bool Pointed(const SkillCard& card) const override;
    void Highlight(const SkillCard* card) override;
    void SoundPointed(const SkillCard* card) override;
    SkillGroup& Group(std::int16_t group) override { return groups[group]; }
    const SkillGroup& Group(std::int16_t group) const override { return groups[group]; }
    void BuildCard(SkillCard& card, std::int16_t group, std::int16_t slot, std::int16_t skill,
                   std::int16_t usesLeft, bool floating) override;
    void FillCard(SkillCard& card, std::int16_t skill, std::int16_t usesLeft,
                  bool floating) override;
    void PlaceCard(SkillCard& card, float left, float top) override;
    void RestCard(SkillCard& card) override;
    void ScaleCard(SkillCard& card, float scale) override;
    void ShowCard(SkillCard& card, bool show) override;
    void ColourCard(SkillCard& card, int value) override;
    void DimGroups(int value, std::int16_t except) override;
    void FillDetail(const SkillCard& card) override;
    void DimPanel() override;
    void OpenDetail(const SkillCard& card) override;
    void ShowLearnedDetail(PictureElement& shrinking) override;
    void BackToGrid() override;
    void Leave() override;

    void BuildPanel();
    void ColourLabel(PictureElement& label, std::int16_t skill, int value);
    void AllColours(int value);
    void PlacePanel(float shift);
    float CardRestLeft(const SkillCard& card) const;
    float CardRestTop(const SkillCard& card) const;
    void PlaceMarker(std::int16_t group);
    void SelectSlot(std::int16_t group, std::int16_t slot);
    SkillCard* PointedCard();
    void CloseDetail();
    void ToMember(std::int16_t memberSlot);
    void ToStatus();

    // The state handlers.
    void Entrance();
    void Grid();
    void Detail();

    // Control.
    std::int16_t mainState = SkillScreenEntrance;
    std::int16_t entry = 0;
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

    // Static elements.
    PictureElement backdrop;
    PictureElement panel[16];  // frames B, A, picture, marks, class picture, title, values
    PictureElement frames[4];  // C, D, E, F
    PictureElement markers[3];
    UiElement highlight{};
    PictureElement statusButton, closeButton;
    PictureElement memberArrows[4];  // previous, next, previous lit, next lit

    SkillGroup groups[3];
    SkillDetailWindow detailWindow;
    CursorSoundTracker cursorSound;

    float slideVelocity = 40;
    float panelShift = -300;

    SkillLevelUp levelUp_{*this};
};

void StartSkillSetupScene();
void SkillSetupTaskProc();
