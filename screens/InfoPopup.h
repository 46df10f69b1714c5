#pragma once
#include <cstdint>

#include "strategy/MapInfoPopupHost.h"

class MapPanelContext;

// The info popup: the report window of the map's popup mode, a character's portrait or a
// facility's picture with captions, names and values under a title band, spun open and shut
// by the map through its pivot, rotation and scale.
class InfoPopup final : public MapInfoPopupHost {
  public:
    explicit InfoPopup(MapPanelContext& context) : context(context) {}

    // Makes the panel and the title band hidden, once for the scene.
    void Create();

    void ShowInfoPopup() override;
    void FillInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                       std::int16_t index) override;
    void HideInfoPopup() override;
    void MoveInfoPopup(float x, float y) override;
    void SetInfoPopupPivot(float x, float y) override;
    void SetInfoPopupRotation(float degrees) override;
    void SetInfoPopupScale(float sx, float sy) override;
    void MoveInfoPopupPicture(float x, float y) override;

    // Read-only view of the popup's sprites and labels.
    struct Parts {
        std::int16_t panel = -1, mainPlate = -1, picture = -1, squadPlate = -1;
        std::int16_t value = -1, oldValue = -1, arrow = -1;
        std::int16_t band = -1;  // the title band's sprite
    };
    Parts Ids() const {
        return {infoPanel, infoMainPlate, infoPicture, infoSquadPlate,
                infoValue, infoOldValue,  infoArrow,   infoBand};
    }

  private:
    // The part that depends on the popup's type; i is the character or facility entry from 0.
    void SetContent(std::int16_t type, std::int16_t i, std::int16_t b);

    MapPanelContext& context;
    std::int16_t infoPanel = -1, infoSlot = -1, infoTexture = -1, infoSheet = -1;
    std::int16_t infoMainPlate = -1, infoCaptions[3] = {-1, -1, -1};
    std::int16_t infoBaseName = -1, infoName = -1, infoSquadPlate = -1, infoPicture = -1;
    std::int16_t infoValue = -1, infoOldValue = -1, infoArrow = -1;
    std::int16_t infoBand = -1;
};
