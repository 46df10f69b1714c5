#pragma once
#include <cstdint>

#include "strategy/MapView.h"

// The strategy map's view of its picture: the backdrop paged around the camera point, the cloud
// layers, the marker layer and the map's sprites, the tilted or flat view and the turn between
// them, the projection between display nodes and the screen, the map point under the mouse and
// the tint of the tiles and clouds. What stands on the page (the squad markers) is placed by the
// map, which is told when the page changes.
class MapViewport {
  public:
    // ---- building, in the order the map's scene start calls them ----
    // The backdrop root (tilted by the view mode), the sixteen tile slots and the marker layer.
    void BuildBackdrop();
    void BuildNodeHighlights();
    void BuildNodeHighlightSprite();
    void BuildSquadPointer();
    void BuildAppearGlow();
    void BuildFlashSprites();
    void BuildCloudLayers();

    // ---- camera and page ----
    // Clamps the point to the map, moves the page with it, aims the camera (over 40 frames when
    // animated) and keeps the point in the game object for the next visit. True when the page
    // changed, so that what stood on the old one is placed again.
    bool SetCameraPoint(float x, float y, std::int16_t animate);
    void CameraPoint(std::int32_t out[2]) const;
    void BackdropPage(std::int16_t out[2]) const;
    // Refills the 16 tile slots from the page's tiles; true when the page changed.
    bool SetBackdropPage(std::int16_t column, std::int16_t row);
    // A map point minus the page origin.
    void ToPage(std::int32_t x, std::int32_t y, std::int32_t out[2]) const;
    // Whether a map point lies in the window around the page where markers are drawn.
    bool InPageWindow(std::int32_t x, std::int32_t y) const;

    // ---- the view mode and its toggle ----
    // 0 the map tilted, 1 flat.
    std::int16_t ViewMode() const { return viewMode; }
    // The mode the map opens in; before the backdrop is built.
    void SetViewMode(std::int16_t mode) { viewMode = mode; }
    // Flips between the tilted and the flat view over 40 frames; false (and nothing done) while a
    // toggle runs. The camera follows through the page, which the caller places.
    bool BeginToggle();
    void StepToggle();
    std::int16_t IsToggling() const { return toggleActive; }

    // ---- projection ----
    // The screen point of a node's origin, by the matrices of the last frame drawn.
    void ProjectToScreen(std::int16_t node, std::int32_t out[2]) const;
    // The point of the node's plane under a screen point, in the node's own coordinates.
    // False (and zeros) when the node has no plane or the view has no inverse.
    bool ScreenToMap(std::int16_t node, std::int16_t sx, std::int16_t sy, float out[3]) const;
    void UpdateCursorMapPoint();
    void CursorMapPoint(float out[2]) const;
    float CursorMapX() const { return cursorMapX; }
    float CursorMapY() const { return cursorMapY; }

    // ---- tint and clouds ----
    // Colours the tiles and clouds; white draws the tiles opaque and untinted.
    void Tint(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::uint8_t Tint(int channel) const { return channel >= 0 && channel < 3 ? tint[channel] : 0; }
    void DriftClouds();

    // The display ids of the view.
    const MapView& View() const { return view; }

  private:
    MapView view;
    // 0 the map tilted, 1 flat.
    std::int16_t viewMode = 0;
    std::int16_t toggleActive = 0;
    std::int16_t toggleFrame = 0;
    // The map point under the mouse.
    float cursorMapX = 0, cursorMapY = 0;
    std::uint8_t tint[3] = {255, 255, 255};
};
