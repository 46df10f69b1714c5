// The turn: the player's hover, selection and one-node orders, scrolling at the screen edges,
// the enemy's squads taking their turns one after another, and the camera, acted-flag and
// battle-request modes.
#include "engine/KeyCode.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapPanelHost.h"
#include "strategy/StrategyMap.h"
#include "ui/UiServices.h"

namespace {

constexpr std::int16_t WalkMove = MapSquadMoves::WalkMove, WarpMove = MapSquadMoves::WarpMove;
constexpr std::int16_t EnemySlots = MapSquad::Count - MapSquad::PlayerCount;  // 54
// An enemy squad that may act is shown this long before it acts.
constexpr std::int32_t EnemyShowFrames = 60;
// Selecting a squad pans to it over 16 frames and zooms in by 200; a cancel zooms back out.
constexpr std::int16_t SelectPanFrames = 16, SelectZoom = -200;
constexpr std::int16_t BlockedNodeType = 12;
// Edge scrolling: the band at the screen's edges and the step a frame.
constexpr std::int32_t EdgeBand = 32, ScreenWidth = 640, ScreenHeight = 480;
constexpr float EdgeStep = 4;
constexpr std::int16_t FirstNode = 1, NodeLimit = 250;
constexpr std::int32_t PanWaitFrames = 16;

bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

// A triangle 0..63..0 over 128 counts (the counter's sign kept).
int Triangle128(int counter) {
    const int e = counter % 128;
    if (e == 64) return e - 1;
    return e < 64 ? e : 128 - e;
}

// A triangle 0..31..0 over 64 counts.
int Triangle64(int counter) {
    const int e = counter % 64;
    if (e == 32) return e - 1;
    return e < 32 ? e : 64 - e;
}

}  // namespace

// ---- the turn ----

void StrategyMap::TurnStep() {
    if (modeFrame == 0) BeginPhase();
    // The phase start may have asked for another mode.
    if (pending) return;
    if (phase == EnemyPhase) {
        if (moves.IsPending() != 0)
            WalkEnemySquad();
        else
            RunEnemyPhase();
        return;
    }
    if (moves.IsPending() == 0) {
        HandleMapClick();
        if (menuOpen == 0 && viewport.IsToggling() == 0) UpdateHover();
    } else if (moves.Kind() == WarpMove) {
        WarpSquad();
    } else {
        WalkSquad();
    }
}

void StrategyMap::RunEnemyPhase() {
    if (modeFrame == 0) {
        while (enemyIndex < EnemySlots) {
            const std::int16_t squad =
                static_cast<std::int16_t>(enemyIndex + MapSquad::PlayerCount);
            if (gameState.SquadExists(squad) && gameState.SquadDeployed(squad) &&
                gameState.SquadActed(squad) == 0) {
                PanCamera(squad, 16, 0);
                SetSquadPointer(squad, 0, 1);
                enemyDone = 0;
                break;
            }
            ++enemyIndex;
        }
        enemyStep = 0;
    }
    if (enemyIndex < EnemySlots) {
        moves.SetMovingSquad(enemyIndex);
        EnemySquadStep();
    }
    if (enemyDone != 0 || enemyIndex >= EnemySlots) {
        ReleaseSquadPointer();
        if (enemyIndex >= EnemySlots) {
            EndPhase();
        } else {
            MarkSquadActed(static_cast<std::int16_t>(enemyIndex + MapSquad::PlayerCount));
            ++enemyIndex;
            RequestMode(MAP_MODE_TURN);
        }
    }
}

void StrategyMap::EnemySquadStep() {
    const std::int16_t squad = static_cast<std::int16_t>(enemyIndex + MapSquad::PlayerCount);
    if (enemyStep == 0) {
        modelLayer.MoveToFront(squads[squad].markerNode);
        DecideEnemyMove(squad);
    }
    enemyStep = static_cast<std::int16_t>(enemyStep + 1);
    if (modeFrame != EnemyShowFrames) return;
    if (enemyMoves != 0) {
        SetPendingMove(enemyIndex, enemyStepNode, WalkMove);
        modeFrame = -1;
        return;
    }
    enemyDone = 1;
    gameState.SetSquadActed(squad, 1);
}

// ---- the player's hover ----

void StrategyMap::UpdateHover() {
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (mouseX < 0 || mouseY < 0) {
        modelLayer.Hide(markers.EdgeArrow());
        return;
    }
    if (FirstReadyPlayerSquad() == MapSquad::PlayerCount) {
        EndPhase();
        return;
    }
    if (moveMode != 0) {
        MoveOrderStep(static_cast<std::int16_t>(viewport.CursorMapX()),
                      static_cast<std::int16_t>(viewport.CursorMapY()));
        return;
    }
    EdgeScroll();
    if (moves.IsPending() != 0) return;
    if (UpdateSquadHover() != 0) {
        if (locationPanelShown != 0) {
            locationPanelShown = 0;
            hoveredLocation = 0;
            HideLocationHighlight();
            if (panelHost) panelHost->HideLocationPanel();
        }
    } else {
        UpdateLocationHover();
    }
}

std::int16_t StrategyMap::FirstReadyPlayerSquad() const {
    for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n)
        if (squads[n].exists != 0 && squads[n].acted == 0) return n;
    return MapSquad::PlayerCount;
}

void StrategyMap::EdgeScroll() {
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    int code = 0;
    std::int32_t arrowX = x, arrowY = y;
    if (x < EdgeBand) {
        MoveCameraPoint(-EdgeStep, 0, 0);
        code = 1;
        arrowX = 0;
    }
    if (x > ScreenWidth - EdgeBand) {
        MoveCameraPoint(EdgeStep, 0, 0);
        code += 2;
        arrowX = ScreenWidth - EdgeBand;
    }
    if (y < EdgeBand) {
        MoveCameraPoint(0, -EdgeStep, 0);
        code += 3;
        arrowY = 0;
    }
    if (y > ScreenHeight - EdgeBand) {
        MoveCameraPoint(0, EdgeStep, 0);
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

std::int16_t StrategyMap::UpdateSquadHover() {
    if (menuOpen != 0) return 0;
    const std::int16_t c = SquadAtPoint(viewport.CursorMapX(), viewport.CursorMapY());
    if (c == hoveredSquad) return c != -1;
    hoveredSquad = c;
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (c == -1) {
        if (panelHost) panelHost->HideSquadPanel();
        squadPanelShown = 0;
        return 0;
    }
    gameState.PlaySe(SePointed);
    if (panelHost) {
        panelHost->ShowSquadPanel(c);
        panelHost->PlaceSquadPanel(mouseX, mouseY);
    }
    squadPanelShown = 1;
    return 1;
}

std::int16_t StrategyMap::SquadAtPoint(float x, float y) const {
    for (std::int16_t n = 0; n < MapSquad::Count; ++n) {
        const MapSquad& s = squads[n];
        if (s.exists == 0 || s.deployed == 0) continue;
        std::int32_t m[2];
        MarkerPagePosition(n, m);
        const float dx = x - static_cast<float>(m[0]), dy = y - static_cast<float>(m[1]);
        // Markers higher on the tilted screen are drawn taller.
        const float h =
            viewport.ViewMode() == 0
                ? static_cast<float>(static_cast<std::int32_t>(-32 - (480 - m[1]) * 7 / 120.0))
                : -32.0f;
        if (dx >= -11 && dx < 11 && dy >= h && dy < 0) return n;
    }
    return -1;
}

void StrategyMap::UpdateLocationHover() {
    if (menuOpen != 0) return;
    const std::int16_t d = NodeAtPoint(static_cast<std::int16_t>(viewport.CursorMapX()),
                                       static_cast<std::int16_t>(viewport.CursorMapY()));
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    if (d == 0) {
        hoveredLocation = 0;
        if (locationPanelShown != 0) {
            HideLocationHighlight();
            if (panelHost) panelHost->HideLocationPanel();
        }
        locationPanelShown = 0;
        return;
    }
    const std::int16_t type = NodeType(d);
    if (d != hoveredLocation) {
        gameState.PlaySe(SePointed);
        hoveredLocation = d;
        locationPulse = 0;
        if (type >= 1 && type <= MapView::NodeTypeCount)
            modelLayer.SetMesh(viewport.View().hoverHighlight, viewport.View().iconMeshes[type]);
        std::int32_t p[2];
        NodePagePosition(d, p);
        modelLayer.SetPosition(viewport.View().hoverHighlight, StretchX * static_cast<float>(p[0]),
                               -static_cast<float>(p[1]), 0);
        modelLayer.Show(viewport.View().hoverHighlight);
        if (panelHost) {
            panelHost->OpenLocationPanel();
            panelHost->FillLocationPanel(d, -1);
            panelHost->PlaceLocationPanel(mouseX, mouseY);
        }
        locationPanelShown = 1;
    }
    const int f = Triangle128(locationPulse);
    const float s = 1 + static_cast<float>(f) * (type == 2 ? 0.03f : 0.005f);
    modelLayer.SetAlpha(viewport.View().hoverHighlight, 255);
    modelLayer.SetScale(viewport.View().hoverHighlight, s, s, 0);
    locationPulse = static_cast<std::int16_t>(locationPulse + 1);
}

std::int16_t StrategyMap::NodeAtPoint(std::int16_t x, std::int16_t y) const {
    for (std::int16_t n = FirstNode; n < NodeLimit; ++n) {
        const std::int16_t type = NodeType(n);
        if (type <= 0 || type >= NodeIconTypes) continue;
        const std::int32_t w = NodeIconSize[type][0], h = NodeIconSize[type][1];
        std::int32_t p[2];
        NodePagePosition(n, p);
        const std::int32_t left = p[0] - w / 2, top = p[1] - h / 2;
        if (x - left >= 0 && x - left < w && y - top >= 0 && y - top < h) return n;
    }
    return 0;
}

std::int16_t StrategyMap::TargetAtPoint(std::int16_t squad, float x, float y) const {
    if (!IsSquad(squad)) return 0;
    return LinkedNodeAtPoint(
        squads[squad].node,
        static_cast<std::int32_t>(x) + MapView::TileWidth * viewport.View().pageColumn,
        static_cast<std::int32_t>(y) + MapView::TileHeight * viewport.View().pageRow);
}

void StrategyMap::HidePanels() {
    if (panelHost) {
        panelHost->HideLocationPanel();
        panelHost->HideSquadPanel();
    }
    locationPanelShown = 0;
    squadPanelShown = 0;
}

void StrategyMap::HideOrderDisplays() {
    HidePanels();
    HideLocationHighlight();
    for (int i = 0; i < MapSquadMarkers::TargetMarkerCount; ++i)
        modelLayer.Hide(markers.TargetMarker(i));
    modelLayer.Hide(markers.TargetOverlay());
    modelLayer.Hide(markers.MoveCursor());
}

// ---- orders ----

void StrategyMap::StartPlayerMove(std::int16_t n) {
    if (n < 0 || n >= MapSquad::PlayerCount || squads[n].exists == 0) return;
    PanCamera(n, SelectPanFrames, SelectZoom);
    SetSquadPointer(n, 0, 1);
    moveMode = 1;
    selectedSquad = n;
    hoveredTarget = 0;
    modelLayer.MoveToFront(squads[n].markerNode);
    modelLayer.SetTexture(markers.MoveCursor(), squads[n].markerTexture);
    modelLayer.Show(markers.MoveCursor());
    modelLayer.MoveToFront(markers.MoveCursor());
    orderPulse = 0;
    HideOrderDisplays();
}

void StrategyMap::MoveOrderStep(std::int16_t x, std::int16_t y) {
    if (!IsSquad(selectedSquad)) {
        moveMode = 0;
        return;
    }
    if (gameState.IsButtonClicked(MouseLeft)) {
        const std::int16_t t = TargetAtPoint(selectedSquad, x, y);
        if (t != 0) {
            if (gameState.NodeValue(t) != 0) {
                // A blocked road: refused, the order stays open.
                gameState.PlaySe(SeUnavailable);
            } else {
                SetPendingMove(selectedSquad, t, WalkMove);
                HideOrderDisplays();
                modeFrame = -1;
                moveMode = 0;
            }
            return;
        }
    }
    if (gameState.IsButtonClicked(MouseRight) || gameState.IsKeyReleased(KeyEscape)) {
        camera.ZoomBy(CancelZoom, SelectPanFrames);
        ReleaseSquadPointer();
        HideOrderDisplays();
        moveMode = 0;
        return;
    }
    if (menuOpen == 0) {
        modelLayer.SetPosition(markers.MoveCursor(), static_cast<float>(x) * StretchX,
                               -static_cast<float>(y), 0);
        modelLayer.Show(markers.MoveCursor());
    }
    const std::int16_t node = squads[selectedSquad].node;
    if (orderPulse == 0) {
        selectedLinkCount = NodeLinks(node, selectedLinks);
        for (std::int16_t i = 0; i < selectedLinkCount; ++i) {
            const std::int16_t link = selectedLinks[i];
            std::int16_t type = gameState.NodeValue(link) != 0 ? BlockedNodeType : NodeType(link);
            if (type < 1 || type > MapView::NodeTypeCount) type = 1;
            modelLayer.SetMesh(markers.TargetMarker(i), viewport.View().iconMeshes[type]);
            std::int32_t p[2];
            NodePagePosition(link, p);
            modelLayer.SetPosition(markers.TargetMarker(i), static_cast<float>(p[0]) * StretchX,
                                   -static_cast<float>(p[1]), 0);
            modelLayer.Show(markers.TargetMarker(i));
        }
    }
    if (orderPulse == 1) {
        std::int32_t screen[2];
        ProjectToScreen(squads[selectedSquad].markerNode, screen);
        gameState.SetMousePosition(static_cast<std::int16_t>(screen[0]),
                                   static_cast<std::int16_t>(screen[1]));
    }
    const int m = Triangle128(orderPulse);
    for (std::int16_t i = 0; i < selectedLinkCount; ++i) {
        const float s =
            1 + static_cast<float>(m) * (NodeType(selectedLinks[i]) == 2 ? 0.03f : 0.005f);
        modelLayer.SetAlpha(markers.TargetMarker(i), m * 4);
        modelLayer.SetScale(markers.TargetMarker(i), s, s, 1);
    }
    const std::int16_t t = TargetAtPoint(selectedSquad, x, y);
    if (t == 0) {
        hoveredTarget = 0;
        if (locationPanelShown != 0 && panelHost) panelHost->HideLocationPanel();
        locationPanelShown = 0;
        modelLayer.Hide(markers.TargetOverlay());
        overlayPanelOpened = 0;
    } else if (gameState.NodeValue(t) == 0) {
        if (t != hoveredTarget) {
            gameState.PlaySe(SePointed);
            hoveredTarget = t;
        }
        std::int32_t p[2];
        NodePagePosition(t, p);
        const int b = Triangle64(orderPulse);
        const float s = 1 + static_cast<float>(b) * 0.01f;
        modelLayer.SetPosition(markers.TargetOverlay(), static_cast<float>(p[0]) * StretchX,
                               -static_cast<float>(p[1]), 0);
        modelLayer.SetAlpha(markers.TargetOverlay(), 128 + b * 4);
        modelLayer.SetScale(markers.TargetOverlay(), s, s, 1);
        modelLayer.Show(markers.TargetOverlay());
        if (overlayPanelOpened == 0) {
            std::int32_t mouseX = 0, mouseY = 0;
            gameState.GetMousePosition(mouseX, mouseY);
            if (panelHost) {
                panelHost->OpenLocationPanel();
                panelHost->FillLocationPanel(t, -1);
                panelHost->PlaceLocationPanel(mouseX, mouseY);
            }
            locationPanelShown = 1;
            overlayPanelOpened = 1;
        }
    }
    orderPulse = static_cast<std::int16_t>(orderPulse + 1);
}

void StrategyMap::SetPendingMove(std::int16_t squad, std::int16_t node, std::int16_t kind) {
    moves.SetPending(squad, node, kind);
}

void StrategyMap::RequestTransfer(std::int16_t squad, std::int16_t sourceBase1,
                                  std::int16_t targetBase1) {
    if (!IsSquad(squad)) return;
    moves.SetPendingWarp(squad, sourceBase1, targetBase1);
    modeFrame = -1;
}

std::int16_t StrategyMap::SquadExists(std::int16_t squad) const {
    return IsSquad(squad) ? squads[squad].exists : 0;
}

const MapSquad& StrategyMap::Squad(std::int16_t squad) const {
    static const MapSquad none{};
    return IsSquad(squad) ? squads[squad] : none;
}

// ---- camera, acted flag and battle request modes ----

void StrategyMap::CameraStep() {
    const std::int16_t kind = params[0];
    if (modeFrame == 0) {
        switch (kind) {
            case CameraFocusNode:
                FocusNode(params[1], params[2]);
                break;
            case CameraFocusSquad:
                FocusSquadZoom(params[1], params[2]);
                break;
            case CameraStore:
                gameState.StoreMapCamera(viewport.View().cameraX, viewport.View().cameraY);
                break;
            case CameraRestore: {
                std::int32_t x = 0, y = 0;
                gameState.StoredMapCamera(&x, &y);
                SetCameraPoint(static_cast<float>(x), static_cast<float>(y), 0);
                break;
            }
            case CameraFocusEnemy:
                FocusSquadZoom(gameState.FindEnemySquad(params[1]), params[2]);
                break;
            case CameraPanFirstSquad:
                PanToFirstPlayerSquad();
                break;
            default:
                break;
        }
        if (kind != CameraPanFirstSquad) RunNextEvent();
        return;
    }
    if (kind == CameraPanFirstSquad && modeFrame == PanWaitFrames) RunNextEvent();
}

void StrategyMap::SquadValueStep() {
    if (modeFrame != 0) return;
    // The marker greys or brightens with the flag, so the player sees who may still move.
    auto set = [this](std::int16_t n) {
        SetMarkerActed(n, params[1]);
        gameState.SetSquadActed(n, params[1]);
    };
    if (params[0] == -1) {
        for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n) set(n);
    } else if (IsSquad(params[0])) {
        set(params[0]);
    }
    RunNextEvent();
}

void StrategyMap::BattleRequestStep() {
    if (modeFrame != 0) return;
    gameState.RequestBattleAtNode(params[0], params[1]);
    InsertEvent(MAP_MODE_BATTLE_SETUP);
    RunNextEvent();
}
