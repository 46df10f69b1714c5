#pragma once
#include <cstdint>

class PictureElement;
struct SkillCard;
struct SkillGroup;

// What the level-up steps ask of the skill screen around them: its input, its slot cards and
// how they are drawn, the detail window, and the way back to the grid or out of the screen.
class SkillLevelUpHost {
  public:
    virtual bool Clicked() const = 0;
    virtual bool Cancelled() const = 0;
    virtual bool PointedAt(const PictureElement& e) const = 0;
    virtual bool Pointed(const SkillCard& card) const = 0;
    // The blue highlight over a card, or none; the pointed sound of a card, or none pointed.
    virtual void Highlight(const SkillCard* card) = 0;
    virtual void SoundPointed(const SkillCard* card) = 0;

    virtual SkillGroup& Group(std::int16_t group) = 0;
    virtual const SkillGroup& Group(std::int16_t group) const = 0;
    virtual void BuildCard(SkillCard& card, std::int16_t group, std::int16_t slot,
                           std::int16_t skill, std::int16_t usesLeft, bool floating) = 0;
    virtual void FillCard(SkillCard& card, std::int16_t skill, std::int16_t usesLeft,
                          bool floating) = 0;
    virtual void PlaceCard(SkillCard& card, float left, float top) = 0;
    // A slot card to its rest place in the grid.
    virtual void RestCard(SkillCard& card) = 0;
    virtual void ScaleCard(SkillCard& card, float scale) = 0;
    virtual void ShowCard(SkillCard& card, bool show) = 0;
    virtual void ColourCard(SkillCard& card, int value) = 0;
    virtual void DimGroups(int value, std::int16_t except) = 0;

    // The character panel dimmed behind the detail window, filled with a card.
    virtual void FillDetail(const SkillCard& card) = 0;
    virtual void DimPanel() = 0;
    virtual void OpenDetail(const SkillCard& card) = 0;
    // The detail window of the learned skill takes the screen; `shrinking` goes as it closes.
    virtual void ShowLearnedDetail(PictureElement& shrinking) = 0;
    // Everything lit again and the grid back in charge.
    virtual void BackToGrid() = 0;
    virtual void Leave() = 0;

  protected:
    ~SkillLevelUpHost() = default;
};
