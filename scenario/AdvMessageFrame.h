#pragma once
#include <cstdint>

class AdvScene;

// The story scene's message frame around the message window, with its button bar (auto, skip,
// log) and its slides in and out, and the panel that frames the choice rows. It loads the two
// sheet pictures the scene's own interface pieces are cut from.
class AdvMessageFrame {
  public:
    static constexpr std::int16_t InterfaceSheetPicture = 23667;
    static constexpr int NodeCount = 18;
    // The bar's buttons, hit-tested in this order.
    enum BarButton : std::int16_t { BarAuto, BarSkip, BarLog, BarButtonCount };

    explicit AdvMessageFrame(AdvScene& scene) : scene_(scene) {}
    AdvMessageFrame(const AdvMessageFrame&) = delete;
    AdvMessageFrame& operator=(const AdvMessageFrame&) = delete;

    // Loads the two sheets and builds the message frame and the backlog panel.
    void Create();
    void CreateChoicePanel();
    // Hover and click of the auto, skip and log buttons; true when it took a left click.
    bool UpdateButtonBar();

    // The frame's top-left corner, without the shake.
    void Place(std::int16_t x, std::int16_t y);
    void SetShake(std::int16_t dx, std::int16_t dy);
    // Slides the frame in (when hidden) or out (when shown); true when a slide started. A slide
    // started by the script reports its end as a timed effect.
    bool SlideIn(bool byScript = false);
    bool SlideOut(bool byScript = false);
    // The plates follow the frame's slide while they are shown.
    void PlacePlates(std::int16_t x);
    // The end of a slide in (1) or out (2) that leaves the plates at x `plateX`.
    void FinishSlide(std::int16_t direction, bool byScript, std::int16_t plateX);

    std::int16_t X() const { return x_; }
    std::int16_t Y() const { return y_; }
    std::int32_t ShakeX() const { return shakeX_; }
    std::int16_t Node(int i) const { return i >= 0 && i < NodeCount ? nodes_[i] : -1; }
    std::int16_t HoveredButton() const { return hoveredButton_; }
    std::int16_t InterfaceSheet() const { return interfaceSheet_; }
    std::int16_t ChoicePanel() const { return choicePanel_; }
    // The choice panel's sheet slot, which the save screen shares.
    std::int16_t ChoicePanelSlot() const { return choicePanelSlot_; }

  private:
    void CreateNodes();
    void StartSlide(std::int16_t direction, bool byScript);

    AdvScene& scene_;
    std::int16_t x_ = 0, y_ = 392;
    std::int32_t shakeX_ = 0, shakeY_ = 0;
    // The fills' colour (RGBA), shared with the backlog panel.
    std::uint8_t panelColor_[4] = {50, 47, 114, 192};
    std::int16_t interfaceSheet_ = -1, frameSheet_ = -1;
    // Fills, frame pieces, the bar's buttons and their hover images; they move together.
    std::int16_t nodes_[NodeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t hoveredButton_ = -1;
    std::int16_t choicePanel_ = -1;
    std::int16_t choicePanelSlot_ = -1;
};
