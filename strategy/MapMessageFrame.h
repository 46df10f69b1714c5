#pragma once
#include <cstdint>

// What the strategy map lends its map scripts on screen: the nine-piece message frame (eight
// border pieces over a translucent background) with the message text inside it, and the two
// portrait quads. All hidden until a script shows them.
class MapMessageFrame {
  public:
    static constexpr int NodeCount = 9;

    // Nine hidden nodes at the saved frame corner.
    void Build();
    // Two hidden 512 x 512 quads for the script runner's portraits.
    void BuildPortraits();
    // Moves the frame's nodes to (x, y) and the message text to (x + 32, y + 8).
    void Place(std::int16_t x, std::int16_t y);
    void Position(float& x, float& y) const;
    void ShowNodes(bool shown) const;
    // 1 slid in, 0 not.
    void SetShown(std::int16_t flag) { shown = flag; }
    std::int16_t IsShown() const { return shown; }

    // Border pieces 0..7, then the background.
    std::int16_t Node(int i) const { return i >= 0 && i < NodeCount ? nodes[i] : -1; }
    std::int16_t PortraitNode(int i) const { return i >= 0 && i < 2 ? portraitNodes[i] : -1; }
    // The frame corner the message frame returns to.
    std::int16_t SavedX() const { return savedX; }
    std::int16_t SavedY() const { return savedY; }

  private:
    std::int16_t nodes[NodeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    float frameX = 0, frameY = 0;
    std::int16_t shown = 0;
    std::int16_t portraitNodes[2] = {-1, -1};
    std::int16_t savedX = 0, savedY = 392;
};
