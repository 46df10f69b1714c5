// The player's side of the turn: the click that opens the command menu beside the pointer and
// the wait until it has closed; the map's keys, which focus and select squads, scroll, open the
// save and load screens, end the phase and leave for the title or the squad formation; and the
// order of a selected squad to a linked node, shown by the target markers and the overlay.
#include "strategy/MapTurn.h"

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "strategy/MapCommandLayer.h"
#include "strategy/MapHover.h"
#include "strategy/MapMode.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapSquadMarkers.h"
#include "strategy/MapSquadMoves.h"
#include "strategy/MapTurnHost.h"
#include "strategy/MapView.h"

namespace {

constexpr std::int16_t WalkMove = MapSquadMoves::WalkMove;
// Selecting a squad pans to it over 16 frames and zooms in by 200; a cancel zooms back out.
constexpr std::int16_t SelectPanFrames = 16, SelectZoom = -200;
// OrderStep uses this type in place of the node's own when the node's value is not 0; it picks the
// last icon mesh.
constexpr std::int16_t BlockedNodeType = 12;
// Arrow keys move the camera point this far a frame.
constexpr float ArrowStep = 8;
// The screen entry of the squad formation entered from the map.
constexpr std::int16_t FormationFromMap = 0;

// How a shortcut key is tested: went down this frame, or held.
enum KeyTest : std::int16_t { KeyWentDown = 0, KeyHeld = 1 };

struct ShortcutKey {
    std::uint8_t key;
    std::int16_t test;
};

// The map's shortcut keys in the order they are tested; the first that answers acts.
constexpr int ShortcutCount = 20;
// The position in this table is the key's meaning, as HandleKeys branches on the index: 0..3 and
// 11..12 focus squads 0..5, 4..7 scroll, 8 saves, 9 loads, 10 leaves for the title, 13..18 select
// squads 0..5 and 19 opens the formation. Inserting or moving an entry shifts the meaning of those
// after it unless the branches change too.
constexpr ShortcutKey ShortcutKeys[ShortcutCount] = {
    {KeyNumpad1, KeyWentDown}, {KeyNumpad2, KeyWentDown}, {KeyNumpad3, KeyWentDown},
    {KeyNumpad4, KeyWentDown}, {KeyUp, KeyHeld},          {KeyDown, KeyHeld},
    {KeyLeft, KeyHeld},        {KeyRight, KeyHeld},       {KeyS, KeyWentDown},
    {KeyL, KeyWentDown},       {KeyR, KeyWentDown},       {KeyNumpad5, KeyWentDown},
    {KeyNumpad6, KeyWentDown}, {Key1, KeyWentDown},       {Key2, KeyWentDown},
    {Key3, KeyWentDown},       {Key4, KeyWentDown},       {Key5, KeyWentDown},
    {Key6, KeyWentDown},       {KeyH, KeyWentDown},
};
// The camera step of the arrow entries 4..7.
constexpr float ArrowSteps[4][2] = {
    {0, -ArrowStep}, {0, ArrowStep}, {-ArrowStep, 0}, {ArrowStep, 0}};

}  // namespace

// ---- the player's input ----

void MapTurn::PlayerInput(MapTurnHost& map, MapHover& hover) {
    // The click goes first, so a menu opened or a view toggle begun in this frame already keeps
    // the hover still. An order started by a key gets its first OrderStep in the same frame.
    HandleClick(map, hover);
    if (menuOpen_ == 0 && map.IsViewToggling() == 0) UpdateHover(map, hover);
}

void MapTurn::UpdateHover(MapTurnHost& map, MapHover& hover) {
    std::int32_t mouseX = 0, mouseY = 0;
    gameState.GetMousePosition(mouseX, mouseY);
    // A negative position stops everything below, so neither the order nor the end of the phase
    // advances until the pointer is back.
    if (mouseX < 0 || mouseY < 0) {
        modelLayer.Hide(map.Markers().EdgeArrow());
        return;
    }
    // Every squad has acted (or none is left): the phase ends.
    bool ready = false;
    for (std::int16_t n = 0; n < MapSquad::PlayerCount && !ready; ++n)
        ready = map.Squad(n).exists != 0 && map.Squad(n).acted == 0;
    if (!ready) {
        map.EndPhase();
        return;
    }
    // An open order takes the whole frame: no edge scroll and no ordinary hover run beside it.
    if (moveMode_ != 0) {
        float cursor[2];
        map.CursorMapPoint(cursor);
        OrderStep(map, hover, static_cast<std::int16_t>(cursor[0]),
                  static_cast<std::int16_t>(cursor[1]));
        return;
    }
    hover.EdgeScroll(map);
    // Edge scrolling stays available while a move is pending; only the hover waits.
    if (map.MovePending() != 0) return;
    if (hover.UpdateSquad(map))
        hover.DropLocation(map);
    else
        hover.UpdateLocation(map);
}

// ---- the click and the keys ----

void MapTurn::HandleClick(MapTurnHost& map, MapHover& hover) {
    // Two flags make the wait: menuOpen_ is set by this class, menuShown_ by the menu through
    // MenuOpened and MenuClosed. Input returns once the menu reports itself closed. A running view
    // toggle blocks input in the same way, even with no menu.
    if (menuOpen_ != 0 || map.IsViewToggling() != 0) {
        if (commandMenu_ == nullptr || menuShown_ == 0) {
            menuOpen_ = 0;
            hover.ForgetLocation();
        }
        return;
    }
    // Tested before the order check, so the view can also be toggled while an order is open. The
    // keys and the menu click below cannot act then; OrderStep reads the buttons itself.
    if (gameState.IsButtonClicked(MouseMiddle)) map.ToggleView();
    if (moveMode_ != 0) return;
    // The keys come before the menu click, because the click that completes the both-buttons
    // gesture would otherwise also open the menu.
    if (HandleKeys(map, hover)) return;
    if (!gameState.IsButtonClicked(MouseLeft) && !gameState.IsButtonClicked(MouseRight) &&
        !gameState.IsKeyReleased(KeyEnter))
        return;
    if (commandMenu_ == nullptr) return;
    gameState.PlaySe(SeOpen);
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    hover.AnchorMenu(map, x, y);
    commandMenu_->PlaceMenus(x, y);
    commandMenu_->OpenTopMenu();
    // The menu must have called MenuOpened by the next frame, or HandleClick ends the wait there.
    menuOpen_ = 1;
}

bool MapTurn::HandleKeys(MapTurnHost& map, MapHover& hover) {
    // The flag outlasts the frame: holding both buttons sets it, and the next click of either one
    // ends the phase and clears it.
    if (gameState.IsMouseButtonHeld(MouseLeft) && gameState.IsMouseButtonHeld(MouseRight))
        bothButtons_ = 1;
    if (bothButtons_ != 0 &&
        (gameState.IsButtonClicked(MouseLeft) || gameState.IsButtonClicked(MouseRight))) {
        bothButtons_ = 0;
        map.EndPhaseByPlayer();
        return true;
    }
    int entry = -1;
    // One entry acts per frame, the lowest index first: with Up held (4), a press of S (8) in that
    // frame goes unanswered.
    for (int i = 0; i < ShortcutCount && entry < 0; ++i) {
        const ShortcutKey& k = ShortcutKeys[i];
        const int answered =
            k.test == KeyHeld ? gameState.IsKeyDown(k.key) : gameState.IsKeyPressed(k.key);
        if (answered != 0) entry = i;
    }
    if (entry < 0) return false;
    // The key of an absent squad does nothing, yet HandleKeys still returns true and the frame's
    // menu click is skipped.
    auto focusIfPresent = [&map](std::int16_t squad) {
        if (gameState.SquadExists(squad)) map.FocusSquad(squad);
    };
    if (entry <= 3) {
        focusIfPresent(static_cast<std::int16_t>(entry));
    } else if (entry <= 7) {
        // Left Shift suppresses the arrows here, while the title key below needs it held.
        if (gameState.IsKeyDown(KeyLeftShift) == 0)
            map.MoveCameraPoint(ArrowSteps[entry - 4][0], ArrowSteps[entry - 4][1], 0);
    } else if (entry == 8 || entry == 9) {
        if (commandMenu_ != nullptr) {
            // The save screen is opened over the top menu, which it replaces.
            if (entry == 8) commandMenu_->OpenTopMenu();
            commandMenu_->StartSaveLoad(entry == 8);
            // Set here as well as in HandleClick, so that the map waits for the save or load
            // screen as it does for the menu.
            menuOpen_ = 1;
        }
    } else if (entry == 10) {
        if (gameState.IsKeyDown(KeyLeftShift) != 0) map.LeaveMap(SceneTitle, -1);
    } else if (entry <= 12) {
        // Entries 11 and 12 continue the focus keys: 11 - 7 gives squad 4, 12 - 7 gives squad 5.
        focusIfPresent(static_cast<std::int16_t>(entry - 7));
    } else if (entry <= 18) {
        const std::int16_t squad = static_cast<std::int16_t>(entry - 13);
        // This is where a squad that has acted is refused; StartMove itself checks only the range
        // and that the squad exists.
        if (gameState.SquadExists(squad) && gameState.SquadActed(squad) == 0) {
            map.FocusSquad(squad);
            StartMove(map, hover, squad);
        }
    } else {
        map.StoreSquads();
        gameState.SetScreenEntry(FormationFromMap);
        gameState.SetReturnScene(SceneStrategyMap);
        // Cleared before it is saved, so the stored queue is the emptied one.
        map.ClearEventQueue();
        map.SaveEventQueue();
        map.RequestMode(MAP_MODE_LEAVE, SceneSquadFormation);
    }
    return true;
}

// ---- the order ----

void MapTurn::StartMove(MapTurnHost& map, MapHover& hover, std::int16_t n) {
    if (n < 0 || n >= MapSquad::PlayerCount || map.Squad(n).exists == 0) return;
    const MapSquad& squad = map.Squad(n);
    const MapSquadMarkers& markers = map.Markers();
    map.PanCamera(n, SelectPanFrames, SelectZoom);
    map.SetSquadPointer(n, 0, 1);
    moveMode_ = 1;
    selectedSquad_ = n;
    // With no target remembered, the first open one pointed at plays its sound.
    hoveredTarget_ = 0;
    modelLayer.MoveToFront(squad.markerNode);
    modelLayer.SetTexture(markers.MoveCursor(), squad.markerTexture);
    modelLayer.Show(markers.MoveCursor());
    // Brought forward after the squad's marker, so the cursor lies above it.
    modelLayer.MoveToFront(markers.MoveCursor());
    // Pulse 0 makes the next OrderStep read the links and place their markers.
    orderPulse_ = 0;
    // This also hides the cursor sprite shown above; OrderStep shows it again once it has a
    // position.
    HideOrderDisplays(map, hover);
}

void MapTurn::OrderStep(MapTurnHost& map, MapHover& hover, std::int16_t x, std::int16_t y) {
    if (selectedSquad_ < 0 || selectedSquad_ >= MapSquad::Count) {
        moveMode_ = 0;
        return;
    }
    const MapSquadMarkers& markers = map.Markers();
    const MapView& view = map.View();
    if (gameState.IsButtonClicked(MouseLeft)) {
        // A click with no target under it (0) falls through, and the order simply goes on.
        const std::int16_t t = map.TargetAtPoint(selectedSquad_, x, y);
        if (t != 0) {
            if (gameState.NodeValue(t) != 0) {
                // A blocked road: refused, the order stays open.
                gameState.PlaySe(SeUnavailable);
            } else {
                map.SetPendingMove(selectedSquad_, t, WalkMove);
                HideOrderDisplays(map, hover);
                map.RestartModeFrames();
                moveMode_ = 0;
            }
            // Returning here keeps the code below from showing the cursor and markers again after
            // an accepted order. After a refusal it only holds the pulse for one frame.
            return;
        }
    }
    if (gameState.IsButtonClicked(MouseRight) || gameState.IsKeyReleased(KeyEscape)) {
        camera.ZoomBy(CancelZoom, SelectPanFrames);
        map.ReleaseSquadPointer();
        HideOrderDisplays(map, hover);
        // Only moveMode_ tells whether an order is open; selectedSquad_ keeps its last number.
        moveMode_ = 0;
        return;
    }
    // The order only runs while the menu is closed.
    modelLayer.SetPosition(markers.MoveCursor(), static_cast<float>(x) * StretchX,
                           -static_cast<float>(y), 0);
    modelLayer.Show(markers.MoveCursor());
    const MapSquad& squad = map.Squad(selectedSquad_);
    // The links are read once per order and kept in links_ for the later frames.
    if (orderPulse_ == 0) {
        linkCount_ = map.NodeLinks(squad.node, links_);
        for (std::int16_t i = 0; i < linkCount_; ++i) {
            const std::int16_t link = links_[i];
            std::int16_t type =
                gameState.NodeValue(link) != 0 ? BlockedNodeType : map.NodeType(link);
            // Mesh slot 0 is unused, so a type outside 1..12 falls back to icon 1 rather than
            // reading a wrong slot.
            if (type < 1 || type > MapView::NodeTypeCount) type = 1;
            modelLayer.SetMesh(markers.TargetMarker(i), view.iconMeshes[type]);
            std::int32_t p[2];
            map.NodePagePosition(link, p);
            modelLayer.SetPosition(markers.TargetMarker(i), static_cast<float>(p[0]) * StretchX,
                                   -static_cast<float>(p[1]), 0);
            modelLayer.Show(markers.TargetMarker(i));
        }
    }
    // On the second frame only, the pointer is put on the squad's own marker, so the player aims
    // from there; afterwards it moves freely.
    if (orderPulse_ == 1) {
        std::int32_t screen[2];
        map.ProjectToScreen(squad.markerNode, screen);
        gameState.SetMousePosition(static_cast<std::int16_t>(screen[0]),
                                   static_cast<std::int16_t>(screen[1]));
    }
    // One value drives both fade and size: m = 10 gives alpha 40 and scale 1.05, or 1.3 for type
    // 2, whose icon is the smallest and needs the stronger growth to be noticed.
    const int m = MapHover::Pulse(orderPulse_, 128);
    for (std::int16_t i = 0; i < linkCount_; ++i) {
        const float s = 1 + static_cast<float>(m) * (map.NodeType(links_[i]) == 2 ? 0.03f : 0.005f);
        modelLayer.SetAlpha(markers.TargetMarker(i), m * 4);
        modelLayer.SetScale(markers.TargetMarker(i), s, s, 1);
    }
    const std::int16_t t = map.TargetAtPoint(selectedSquad_, x, y);
    if (t == 0) {
        hoveredTarget_ = 0;
        hover.DropTargetPanel();
        modelLayer.Hide(markers.TargetOverlay());
    } else if (gameState.NodeValue(t) == 0) {
        // The sound plays on a change of target, not on each frame over it. ForgetTarget resets
        // the memory, so the same node can sound again.
        if (t != hoveredTarget_) {
            gameState.PlaySe(SePointed);
            hoveredTarget_ = t;
        }
        std::int32_t p[2];
        map.NodePagePosition(t, p);
        // The overlay has its own pulse and never fades out fully: b = 10 gives alpha 168 and
        // scale 1.1.
        const int b = MapHover::Pulse(orderPulse_, 64);
        const float s = 1 + static_cast<float>(b) * 0.01f;
        modelLayer.SetPosition(markers.TargetOverlay(), static_cast<float>(p[0]) * StretchX,
                               -static_cast<float>(p[1]), 0);
        modelLayer.SetAlpha(markers.TargetOverlay(), 128 + b * 4);
        modelLayer.SetScale(markers.TargetOverlay(), s, s, 1);
        modelLayer.Show(markers.TargetOverlay());
        hover.ShowTargetPanel(t);
    }
    // Counted last, so the steps for pulse 0 and 1 above see the first two completed frames.
    orderPulse_ = static_cast<std::int16_t>(orderPulse_ + 1);
}

void MapTurn::HideOrderDisplays(const MapTurnHost& map, MapHover& hover) const {
    const MapSquadMarkers& markers = map.Markers();
    hover.HidePanels();
    modelLayer.Hide(map.View().hoverHighlight);
    // Hides every marker rather than the first linkCount_, since an earlier node may have had more
    // links.
    for (int i = 0; i < MapSquadMarkers::TargetMarkerCount; ++i)
        modelLayer.Hide(markers.TargetMarker(i));
    modelLayer.Hide(markers.TargetOverlay());
    modelLayer.Hide(markers.MoveCursor());
}
