// The map as the host of its full-screen displays and prompts, and their map modes 3, 14, 15,
// 21 and 25.
#include <cstdint>

#include "strategy/MapDisplayHost.h"
#include "strategy/StrategyMap.h"

// Lets the banners and prompts run their map modes through a narrow interface instead of the whole
// map. Each step method builds a link on the stack, passes it to the component that does the work,
// and drops it on return. The link holds only a reference, so what must last from frame to frame
// lives in the map or the component. As a nested class it may reach the map's private members.
class StrategyMap::DisplayLink final : public MapDisplayHost {
  public:
    explicit DisplayLink(StrategyMap& map) : map_(map) {}

    std::int32_t ModeFrame() const override { return map_.modeFrame; }
    void SetModeFrame(std::int32_t frame) override { map_.modeFrame = frame; }
    std::int16_t ModeParam(int i) const override { return map_.ModeParam(i); }
    // An index outside 0..4 is ignored, matching ModeParam, which reads -1 there: writing index 5
    // changes nothing.
    void SetModeParam(int i, std::int16_t value) override {
        if (i >= 0 && i < 5) map_.params[i] = value;
    }
    void RequestMode(std::int16_t mode, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                     std::int16_t p4) override {
        map_.RequestMode(mode, p1, p2, p3, p4);
    }
    void RunNextEvent() override { map_.RunNextEvent(); }
    void SaveEventQueue() override { map_.SaveEventQueue(); }
    void LeaveMap(std::int16_t scene, std::int16_t unused) override {
        map_.LeaveMap(scene, unused);
    }

    std::int16_t Phase() const override { return map_.turn.Phase(); }
    void TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue) override {
        map_.TintMap(red, green, blue);
    }
    void GreyActedMarkers() override { map_.GreyActedMarkers(); }
    std::int16_t RunnerTask() const override { return map_.runnerTask; }
    SaveLoadScreen* SaveScreen() const override { return map_.saveScreen; }
    void QueueInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                        std::int16_t d) override {
        map_.QueueInfoPopup(type, a, b, c, d);
    }

  private:
    StrategyMap& map_;
};

// The link dies when this call returns, so the banners must not keep a reference to it for a later
// frame.
void StrategyMap::PhaseBannerStep() {
    DisplayLink link(*this);
    banners.PhaseBannerStep(link);
}

void StrategyMap::PictureStep() {
    DisplayLink link(*this);
    banners.PictureStep(link);
}

void StrategyMap::ClearedStep() {
    DisplayLink link(*this);
    banners.ClearedStep(link);
}

// Prompts take the same link type as banners, so a change to DisplayLink affects both.
void StrategyMap::SavePromptStep() {
    DisplayLink link(*this);
    prompts.SavePromptStep(link);
}

void StrategyMap::RestPromptStep() {
    DisplayLink link(*this);
    prompts.RestPromptStep(link);
}
