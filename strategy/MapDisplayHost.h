#pragma once
#include <cstdint>

class SaveLoadScreen;

// What the map's full-screen displays and prompts ask of the strategy map: the frame and the
// parameters of their mode, the mode that follows, the map's tint, the phase, the script
// runner whose canvas the event picture uses, and the save screen and info popups of the
// prompts. The map hands it to them for each call.
class MapDisplayHost {
  public:
    // ---- the current mode ----
    virtual std::int32_t ModeFrame() const = 0;
    // The mode's handler runs that frame again in the next frame.
    virtual void SetModeFrame(std::int32_t frame) = 0;
    // Parameter i (0..4) of the current mode; -1 outside.
    virtual std::int16_t ModeParam(int i) const = 0;
    virtual void SetModeParam(int i, std::int16_t value) = 0;
    virtual void RequestMode(std::int16_t mode, std::int16_t p1 = -1, std::int16_t p2 = -1,
                             std::int16_t p3 = -1, std::int16_t p4 = -1) = 0;
    virtual void RunNextEvent() = 0;
    virtual void SaveEventQueue() = 0;
    // Stores the squads and the waiting events, then requests the scene.
    virtual void LeaveMap(std::int16_t scene, std::int16_t unused) = 0;

    // ---- the map ----
    // 0 the player's phase, 1 the enemy's.
    virtual std::int16_t Phase() const = 0;
    virtual void TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue) = 0;
    // Acted squads' markers grey again after a full brightening.
    virtual void GreyActedMarkers() = 0;
    virtual std::int16_t RunnerTask() const = 0;
    virtual SaveLoadScreen* SaveScreen() const = 0;
    // Inserts an information popup (map mode 11) after what was inserted so far.
    virtual void QueueInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                                std::int16_t d) = 0;

  protected:
    ~MapDisplayHost() = default;
};
