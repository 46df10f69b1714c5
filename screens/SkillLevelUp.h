#pragma once
#include <cstdint>

#include "screens/SkillCard.h"
#include "ui/PictureElement.h"
#include "ui/UiElement.h"

class SkillLevelUpHost;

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

// What a level gave a character, shown on the skill screen: the class-change notice, the banner
// of the skill learned, and the skill's placing into a free slot of its group or in place of a
// slot the player picks (or gives up), written into the character's record.
class SkillLevelUp {
  public:
    explicit SkillLevelUp(SkillLevelUpHost& host) : host_(host) {}
    SkillLevelUp(const SkillLevelUp&) = delete;
    SkillLevelUp& operator=(const SkillLevelUp&) = delete;

    // Reads what the level gave the character.
    void Load(std::int16_t character);
    // The floating cards, labels and panels of a learned skill, on the screen's sheets.
    void Build(std::int16_t bannerSheet, std::int16_t buttonSheet, std::int16_t panelSheet);
    void BuildNotice(std::int16_t noticeSheet);
    // The first step, once the screen has come in.
    void Begin();
    // One frame of the current step.
    void Step();

    std::int16_t CurrentStep() const { return step_; }
    // Whether the learned skill has been put into a slot.
    bool Placed() const { return placed_; }
    // The skill learned at this level: its class-table position (-1 none) and id.
    std::int16_t LearnedPosition() const { return learnedPosition_; }
    std::int16_t LearnedSkill() const { return learnedSkill_; }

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

    void PlaceFloating(SkillCard& card, PictureElement& label);
    void ScaleFloating(SkillCard& card, PictureElement& label, float scale);
    void Pick();
    void Confirm();

    SkillLevelUpHost& host_;
    std::int16_t step_ = LearnBannerIn;
    std::int16_t character_ = 0;
    // The learned skill: its position in the class skill table (-1 none), group and id.
    std::int16_t learnedPosition_ = -1, learnedGroup_ = -1, learnedSkill_ = 0;
    bool classChanged_ = false;
    std::int16_t chosenSlot_ = -1;
    bool placed_ = false;

    UiElement dimmer_{};
    PictureElement banner_;
    PictureElement newSkillLabel_, newCardLabel_, oldCardLabel_, chooseLabel_;
    SkillMessagePanel choosePanel_, giveUpPanel_, replacePanel_;
    PictureElement notice_;
    SkillCard newCard_, oldCard_;
};
