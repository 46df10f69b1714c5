#pragma once
#include <cstdint>

// The command menu's info popup as the strategy map's popup mode drives it: shown and filled
// on the mode's first frame, spun open and shut through its pivot, rotation and scale, its
// title band slid in, and hidden at the end. The command menu's info popup implements it; the
// scene start hands it to the map.
class MapInfoPopupHost {
  public:
    virtual void ShowInfoPopup() = 0;
    virtual void FillInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                               std::int16_t index) = 0;
    virtual void HideInfoPopup() = 0;
    virtual void MoveInfoPopup(float x, float y) = 0;
    virtual void SetInfoPopupPivot(float x, float y) = 0;
    virtual void SetInfoPopupRotation(float degrees) = 0;
    virtual void SetInfoPopupScale(float sx, float sy) = 0;
    // The title band's screen position.
    virtual void MoveInfoPopupPicture(float x, float y) = 0;

  protected:
    ~MapInfoPopupHost() = default;
};
