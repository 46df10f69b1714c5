#pragma once
#include <cstdint>

#include "screens/StatsPanel.h"
#include "ui/PictureElement.h"

// The status screen's states: the opening, in phases, then the player's input.
enum StatusScreenState : std::int16_t {
    StatusOpening = 0,
    StatusInput = 1,
};

// Scene 1: one character's status page (portrait, name bar, class plate, two stats panels, the
// class illustration and the bond gauge), with arrows that step through the members of the
// character's squad. It leaves to the return scene, or to the skill set-up screen on a cancel.
class CharacterStatusScreen {
  public:
    void Init();
    void Update();
    // The bond gauge picture of a character with a bond; -1 for characters outside 3..10.
    static std::int16_t GaugePicture(std::int16_t character, std::int16_t bond);

    // What the screen shows, for the program's tests.
    std::int16_t State() const { return state; }
    std::int16_t OpeningPhase() const { return openingPhase; }
    bool Leaving() const { return leaving != 0; }
    std::int16_t Character() const { return character; }

  private:
    // The state handlers, by state.
    void Opening();
    void Input();
    // The arrows and the Left / Right keys; 1 when a member switch was attempted.
    int StepMembers();
    // The slot of the squad's next / previous filled slot from the shown one; -1 none.
    std::int16_t NextMember() const;
    std::int16_t PreviousMember() const;
    // The first filled slot other than the shown one; -1 none.
    std::int16_t OtherMember() const;
    void SwitchTo(std::int16_t memberSlot);
    std::int16_t MemberAt(std::int16_t memberSlot) const;
    void LeaveToSkillSetup();

    std::uint32_t leaving = 0;
    std::int32_t mouseX = 0, mouseY = 0;
    std::int16_t state = StatusOpening;
    std::int16_t returnScene = 0;
    std::int16_t openingPhase = 0;

    PictureElement background, portrait, nameBar, classPlate, illustration, gauge;
    PictureElement leftArrow, rightArrow, leftArrowLit, rightArrowLit;
    PictureElement returnButton, returnButtonLit;
    StatsPanel panel1, panel2;

    // Read once at entry.
    std::int16_t character = 0;
    std::int16_t squad = -1, slot = -1;
    std::int16_t classNumber = 0;
    std::int16_t statusA = 0, statusB = 0, statusC = 0, statusD = 0;
    std::int16_t gaugePicture = -1;
    bool hasGauge = false;
    bool toldNoSkillSetup = false;
};

void StartCharacterStatusScene();
void CharacterStatusTaskProc();
