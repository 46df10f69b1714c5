#pragma once
#include <cstdint>

class MapDisplayHost;

// The map's full-screen displays: the banners of a phase, a capture, a loss and a battle over
// the dimmed map, the event picture (the game-over picture leads to the title) and the short
// wait before the map hands over to a story scene.
class MapBanners {
  public:
    static constexpr int KindCount = 7;

    // The banner quads of kinds 0..5 and the two phase banners, hidden.
    void Build();
    // The full-screen picture's sprite; built once the script runner exists, whose portrait
    // texture 0 it draws into.
    void BuildPicture();
    // Map modes 3, 14 and 15.
    void PhaseBannerStep(MapDisplayHost& map);
    void PictureStep(MapDisplayHost& map);
    void ClearedStep(MapDisplayHost& map);

    // While 1, ending a phase queues the phase banner.
    std::int16_t Switch() const { return switch_; }
    void SetSwitch(std::int16_t flag) { switch_ = flag; }

    std::int16_t Node(int kind) const { return kind >= 0 && kind < 6 ? nodes_[kind] : -1; }
    std::int16_t PhaseNode(int side) const {
        return side >= 0 && side < 2 ? phaseNodes_[side] : -1;
    }
    // The banner picture pair now in the banner texture, -1 none.
    std::int16_t Pair() const { return pair_; }
    std::int16_t PictureNode() const { return pictureNode_; }

  private:
    std::int16_t texture_ = -1;
    std::int16_t pair_ = -1;
    std::int16_t nodes_[6] = {-1, -1, -1, -1, -1, -1};
    std::int16_t phaseNodes_[2] = {-1, -1};
    std::int16_t kind_ = 0;
    std::int16_t pictureNode_ = -1;
    std::int16_t switch_ = 1;
};
