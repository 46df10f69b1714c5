#pragma once
#include <cstdint>

class GameState;

// The yes / no box that every way out of the game ends in, kept in the game object and
// updated once per frame step. A yes fades to black, stops the music, plays the farewell voice
// and ends the main loop; a no (or a right click, or Escape) lets the game run on.
class QuitDialog {
  public:
    // States of the dialog.
    static constexpr std::int16_t None = 0;
    static constexpr std::int16_t Shown = 1;
    static constexpr std::int16_t Confirmed = 2;
    static constexpr std::int16_t Farewell = 3;
    static constexpr std::int16_t Cancelled = 4;
    static constexpr std::int16_t Ended = 5;
    // The display word while the box is up.
    static constexpr std::int16_t BoxUp = 2;

    // All words 0: no dialog.
    void Reset();
    // Shows the box with yes highlighted; nothing when the dialog is in any other state than
    // none.
    void Open();
    // Straight to the confirmed state: no box, no sound, no fade.
    void Confirm() { state_ = Confirmed; }
    // One update with this step's mouse position and input; true in the update that ends the
    // game.
    bool Update(GameState& game);
    // The frame step turns a cancel back into none at its task point.
    void ClearCancel() {
        if (state_ == Cancelled) state_ = None;
    }

    std::int16_t State() const { return state_; }
    std::int16_t Display() const { return display_; }
    std::int16_t Highlighted() const { return highlighted_; }
    // Whether the rest of the game stands still (no tasks, no pointer).
    bool Blocking() const { return state_ != None || display_ != 0; }

  private:
    void UpdateShown(GameState& game);

    std::int16_t state_ = 0;
    std::int16_t display_ = 0;
    std::int16_t highlighted_ = 0;  // 0 yes, 1 no
    std::int16_t counter_ = 0;      // updates since the confirmation
    std::int16_t cancelLatch_ = 0;
};
