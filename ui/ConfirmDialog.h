#pragma once
#include <cstdint>

// The yes / no question (or a one-button notice) on a framed panel in the middle of the
// screen; the question is a picture chosen by a message type 0..11. One object for the whole
// run; its task and panel belong to the scene and are built again in each scene.
class ConfirmDialog {
  public:
    static constexpr std::int16_t StateIdle = 0;
    static constexpr std::int16_t StateOpening = 1;
    static constexpr std::int16_t StateClosing = 2;
    static constexpr std::int16_t StateInput = 3;
    static constexpr int TypeCount = 12;

    // Every engine set-up: forgets the previous scene's task and panel.
    void Reset();
    void Start();
    void Open(std::int16_t type, std::int16_t oneButton);
    // 1 yes, -1 no, 0 until the dialog has closed.
    std::int16_t GetResult() const { return result_; }
    std::int16_t IsClosed() const { return closed_; }

    // One frame of the dialog's task.
    void Step();

    // For the scene's layout and for tests.
    std::int16_t State() const { return state_; }
    std::int16_t PanelId() const { return panel_; }
    // Images: 0 yes, 1 yes glow, 2 no, 3 no glow.
    std::int16_t ButtonImage(int i) const { return i >= 0 && i < 4 ? buttons_[i] : -1; }
    std::int16_t MessageImage() const { return messageImage_; }
    std::int16_t TaskId() const { return task_; }
    static std::int16_t MessagePicture(std::int16_t type);

  private:
    void Enter(std::int16_t state);
    void Build();
    void Opening();
    void Closing();
    std::int16_t Input();
    void PlaceButtons();

    std::int16_t panel_ = -1;
    std::int16_t messageSlot_ = -1;
    std::int16_t messageTexture_ = -1;
    std::int16_t messageImage_ = -1;
    std::int16_t buttons_[4] = {-1, -1, -1, -1};
    std::int16_t built_ = 0;
    std::int16_t task_ = -1;
    std::int16_t state_ = StateIdle;
    std::int16_t counter_ = 0;
    std::int16_t entered_ = 0;
    std::int16_t choice_ = 0;
    std::int16_t result_ = 0;
    std::int16_t closed_ = 0;
    std::int16_t oneButton_ = 0;
    std::int16_t type_ = 0;
    std::int16_t blink_ = 0;
};

extern ConfirmDialog confirmDialog;
