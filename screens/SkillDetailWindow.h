#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/PictureElement.h"

struct SkillCard;
struct SkillRecord;

// The steps of the detail window.
enum DetailStep : std::int16_t {
    DetailOpen = 0,
    DetailInput = 1,
    DetailPage = 2,
    DetailClose = 3,
};

// A skill's power as the screen shows it: "---" for none, the amount, or a percent.
void SkillPowerText(const SkillRecord& skill, char* text, std::size_t size);

// The skill set-up screen's window on one skill: its values, up to two explanation pages with a
// wipe between them, and the select and close buttons. It opens and closes spinning about its
// centre; the screen around it decides what opening and closing lead to.
class SkillDetailWindow {
  public:
    enum Element {
        DetailFrame,
        DetailLabel,
        DetailBreak,
        DetailBonus,
        DetailPower,
        DetailUsesLeft,
        DetailUseLimit,
        DetailUsesPerBattle,
        DetailKind,
        DetailTargetKind,
        DetailGuard,
        DetailLowest,
        DetailHighest,
        DetailFamily,
        DetailSelectButton,
        DetailCloseButton,
        DetailElementCount
    };
    // What the player chose in a frame of input.
    enum class Choice { None, Close, Select };

    // The window's pictures from the second sheet and the skill strip; hidden until filled.
    void Build(std::int16_t sheet, std::int16_t strip);
    // Hidden, shrunk and turned back, ready to open.
    void Reset();
    // Shows the card's skill; buttons: whether select and close are offered.
    void Fill(const SkillCard& card, bool buttons);
    PictureElement& Label() { return elements_[DetailLabel]; }

    // One frame of each step. The opening and closing spins answer true once done; the opening
    // then moves on to input, the close stays until Reset.
    bool StepOpening();
    bool StepClosing();
    Choice StepInput(std::int32_t mouseX, std::int32_t mouseY, bool clicked, bool cancelled,
                     bool buttons);
    void StepPageWipe();

    DetailStep Step() const { return step_; }
    // The slot the window shows (-1 for a floating card).
    std::int16_t Group() const { return group_; }
    std::int16_t Slot() const { return slot_; }
    std::int16_t PageCount() const { return pageCount_; }
    std::int16_t Page() const { return page_; }
    const PictureElement& Part(Element e) const { return elements_[e]; }
    const PictureElement& PagePicture(int i) const { return pages_[i]; }

  private:
    void Place();
    void ShowPage(int element, std::int16_t index);
    bool Animate(bool closing);
    void ApplyPageWipe();
    void TurnPage(std::int16_t target, int side);
    void HideLit();

    DetailStep step_ = DetailOpen;
    PictureElement elements_[DetailElementCount];
    PictureElement selectLit_, closeLit_;
    PictureElement pages_[2];
    PictureElement pageArrows_[4];  // previous, next, previous lit, next lit
    PictureElement pageNumbers_[3];
    float scale_ = 0, rotation_ = -180;
    std::int16_t skill_ = 0, group_ = -1, slot_ = -1;
    std::int16_t pageCount_ = 0, page_ = 0;
    std::int16_t pageTurn_ = 0;   // +1 forward, -1 back
    std::int16_t frontPage_ = 0;  // the page element that shows the current page
    std::int16_t pageFrames_ = 0;
};
