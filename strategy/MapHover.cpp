// The player's hover: the squad and the place under the pointer with their panels, the place's
// pulsing highlight, the scroll at the screen's edges, and the menu placed beside the panels.
#include "strategy/MapHover.h"

#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapPanelHost.h"
#include "strategy/MapSquadMarkers.h"
#include "strategy/MapTurnHost.h"
#include "strategy/MapView.h"

namespace {

// Edge scrolling: the band at the screen's edges and the step a frame.
constexpr std::int32_t EdgeBand = 32, ScreenWidth = 640, ScreenHeight = 480;
// Applied per axis, so in a corner the camera point moves 4 in x and 4 in y in the same frame.
constexpr float EdgeStep = 4;
// The popup menus' size beside the location panel (309 wide) and the squad panel.
constexpr std::int32_t MenuWidth = 140, MenuHeight = 192, LocationPanelWidth = 309;
// Both are thresholds for moving the menu: a location panel at y 32 or higher up, or a squad panel
// starting at x 320 or less, leaves the menu at the click.
constexpr std::int32_t LocationPanelTop = 32, SquadPanelMiddle = 320;
// The highlight of a clicked base is stretched while the menu is up.
constexpr float ClickedBaseStretch = 1.25f;

}  // namespace

void MapHover::EdgeScroll(MapTurnHost& map) const {
    const MapSquadMarkers& markers = map.Markers();
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    // Left adds 1, right 2, top 3 and bottom 6. Opposite edges exclude each other, so each edge or
    // corner has its own sum from 1 to 8: top right gives 2 + 3 = 5, which picks arrow texture 4.
    int code = 0;
    // On an axis away from its edges the arrow keeps the pointer's coordinate and so slides along
    // the border with it.
    std::int32_t arrowX = x, arrowY = y;
    if (x < EdgeBand) {
        map.MoveCameraPoint(-EdgeStep, 0, 0);
        code = 1;
        arrowX = 0;
    }
    if (x > ScreenWidth - EdgeBand) {
        map.MoveCameraPoint(EdgeStep, 0, 0);
        code += 2;
        arrowX = ScreenWidth - EdgeBand;
    }
    if (y < EdgeBand) {
        map.MoveCameraPoint(0, -EdgeStep, 0);
        code += 3;
        arrowY = 0;
    }
    if (y > ScreenHeight - EdgeBand) {
        map.MoveCameraPoint(0, EdgeStep, 0);
        code += 6;
        arrowY = ScreenHeight - EdgeBand;
    }
    if (code == 0) {
        modelLayer.Hide(markers.EdgeArrow());
        return;
    }
    modelLayer.SetTexture(markers.EdgeArrow(), markers.EdgeArrowTexture(code - 1));
    modelLayer.SetPosition(markers.EdgeArrow(), static_cast<float>(arrowX),
                           static_cast<float>(arrowY), 0);
    modelLayer.Show(markers.EdgeArrow());
}

bool MapHover::UpdateSquad(const MapTurnHost& map) {
    float cursor[2];
    map.CursorMapPoint(cursor);
    const std::int16_t c = map.SquadAtPoint(cursor[0], cursor[1]);
    // An unchanged squad ends the call here, so the sound plays once per squad and the panel stays
    // where it was opened.
    if (c == squad_) return c != -1;
    squad_ = c;
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (c == -1) {
        if (panels_) panels_->HideSquadPanel();
        squadShown_ = 0;
        return false;
    }
    gameState.PlaySe(SePointed);
    if (panels_) {
        panels_->ShowSquadPanel(c);
        panels_->PlaceSquadPanel(mouseX, mouseY);
    }
    squadShown_ = 1;
    return true;
}

void MapHover::UpdateLocation(const MapTurnHost& map) {
    const MapView& view = map.View();
    float cursor[2];
    map.CursorMapPoint(cursor);
    const std::int16_t d =
        map.NodeAtPoint(static_cast<std::int16_t>(cursor[0]), static_cast<std::int16_t>(cursor[1]));
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (d == 0) {
        location_ = 0;
        // The shown flag decides, not the place number: ForgetLocation clears the number while the
        // panel and highlight may still be up.
        if (locationShown_ != 0) {
            modelLayer.Hide(view.hoverHighlight);
            if (panels_) panels_->HideLocationPanel();
        }
        locationShown_ = 0;
        return;
    }
    const std::int16_t type = map.NodeType(d);
    if (d != location_) {
        gameState.PlaySe(SePointed);
        location_ = d;
        // A new place starts its pulse at scale 1.
        locationPulse_ = 0;
        if (type >= 1 && type <= MapView::NodeTypeCount)
            modelLayer.SetMesh(view.hoverHighlight, view.iconMeshes[type]);
        std::int32_t p[2];
        map.NodePagePosition(d, p);
        // The page's x is stretched like the backdrop and its y negated: page point (100, 40)
        // becomes (125, -40).
        modelLayer.SetPosition(view.hoverHighlight, StretchX * static_cast<float>(p[0]),
                               -static_cast<float>(p[1]), 0);
        modelLayer.Show(view.hoverHighlight);
        if (panels_) {
            panels_->OpenLocationPanel();
            panels_->FillLocationPanel(d, -1);
            panels_->PlaceLocationPanel(mouseX, mouseY);
        }
        locationShown_ = 1;
    }
    // The pulse climbs from 0 to 63 and falls back over 128 frames, so type 2 grows up to 1 + 63 *
    // 0.03 = 2.89 times, other types up to 1.315.
    const int f = Pulse(locationPulse_, 128);
    const float s = 1 + static_cast<float>(f) * (type == 2 ? 0.03f : 0.005f);
    modelLayer.SetAlpha(view.hoverHighlight, 255);
    modelLayer.SetScale(view.hoverHighlight, s, s, 0);
    locationPulse_ = static_cast<std::int16_t>(locationPulse_ + 1);
}

void MapHover::DropLocation(const MapTurnHost& map) {
    if (locationShown_ == 0) return;
    locationShown_ = 0;
    // With the number cleared, UpdateLocation takes the same place as new and opens its panel
    // again.
    location_ = 0;
    modelLayer.Hide(map.View().hoverHighlight);
    if (panels_) panels_->HideLocationPanel();
}

void MapHover::AnchorMenu(const MapTurnHost& map, std::int32_t& x, std::int32_t& y) {
    const std::int32_t mx = x, my = y;
    // A hovered place with a base takes precedence over a hovered squad; a place without one falls
    // through to the squad test.
    if (location_ != 0 && gameState.BaseAtNode(location_) > 0) {
        std::int32_t px = 0, py = 0;
        if (panels_) panels_->LocationPanelPosition(px, py);
        const bool overlaps =
            (px < mx && mx < px + LocationPanelWidth) || (mx < px && px < mx + MenuWidth);
        // The menu's bottom edge goes to the panel's top. A click at (300, 200) with the panel at
        // (200, 250) overlaps in both directions, so y becomes 250 - 192 = 58. Without panels py
        // stays 0 and the menu is not moved.
        if (py > LocationPanelTop && overlaps && py < my + MenuHeight) y = py - MenuHeight;
        modelLayer.SetScale(map.View().hoverHighlight, ClickedBaseStretch, 1, 1);
    } else if (squad_ != -1) {
        std::int32_t px = 0, py = 0;
        if (panels_) panels_->SquadPanelPosition(px, py);
        // The menu's right edge goes to the panel's left: a click at x 400 with the panel at 432
        // gives 292.
        if (SquadPanelMiddle < px && px < mx + MenuWidth) x = px - MenuWidth;
    } else {
        HidePanels();
        modelLayer.Hide(map.View().hoverHighlight);
    }
}

void MapHover::ShowTargetPanel(std::int16_t node) {
    // Until DropTargetPanel clears this flag, further calls do nothing, even for another node.
    if (targetPanelOpened_ != 0) return;
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (panels_) {
        panels_->OpenLocationPanel();
        panels_->FillLocationPanel(node, -1);
        panels_->PlaceLocationPanel(mouseX, mouseY);
    }
    locationShown_ = 1;
    targetPanelOpened_ = 1;
}

void MapHover::DropTargetPanel() {
    if (locationShown_ != 0 && panels_) panels_->HideLocationPanel();
    locationShown_ = 0;
    targetPanelOpened_ = 0;
}

void MapHover::HideLocationPanel() {
    if (panels_) panels_->HideLocationPanel();
    locationShown_ = 0;
}

void MapHover::HidePanels() {
    if (panels_) {
        panels_->HideLocationPanel();
        panels_->HideSquadPanel();
    }
    // The hovered place and squad stay remembered, so hovering the same one does not reopen its
    // panel.
    locationShown_ = 0;
    squadShown_ = 0;
}
