// What the strategy map asks of its view: the node graph's geometry, the camera point with the
// markers placed again when the page changes, the tint over view and markers, and where the
// squads' markers stand on their nodes.
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/MapNodeView.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// Squads that share a node stand this far apart.
constexpr std::int32_t MarkerSpacing = 16;

// Methods that index the squads test this first, so a -1 from one of the squad searches makes them
// do nothing.
bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

}  // namespace

// ---- node geometry ----

void StrategyMap::NodePosition(std::int16_t node, std::int32_t out[2]) const {
    gameState.MapNodePosition(node, out);
}

std::int16_t StrategyMap::NodeType(std::int16_t node) const {
    return MapNodeView::At(node).Type();
}

// The caller's array needs room for all five links. Entries from the returned count on are not
// written and must not be read.
std::int16_t StrategyMap::NodeLinks(std::int16_t node, std::int16_t out[5]) const {
    const MapNodeView record = MapNodeView::At(node);
    std::int16_t count = 0;
    // A node's links end at the first 0. The count is tested first, so a node with a full list is
    // not read past its last link.
    while (count < MapNodeView::LinkCount && record.Link(count) != 0) {
        out[count] = record.Link(count);
        ++count;
    }
    return count;
}

// Takes map coordinates, not page coordinates, and looks only at the direct neighbours of the
// node, in the order of its links. Returns 0 if none lies under the point.
std::int16_t StrategyMap::LinkedNodeAtPoint(std::int16_t node, std::int32_t x,
                                            std::int32_t y) const {
    std::int16_t links[MapNodeView::LinkCount];
    const std::int16_t count = NodeLinks(node, links);
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t type = NodeType(links[i]);
        // A type outside the table has no box.
        if (type < 0 || type >= NodeIconTypes) continue;
        const std::int32_t width = NodeIconSize[type][0], height = NodeIconSize[type][1];
        std::int32_t position[2];
        NodePosition(links[i], position);
        const std::int32_t left = position[0] - width / 2, top = position[1] - height / 2;
        // The box is half open, so its far edges do not count. With a width of 15 at x 100, 15 / 2
        // is 7, and the box covers 93 to 107.
        if (x - left >= 0 && x - left < width && y - top >= 0 && y - top < height) return links[i];
    }
    return 0;
}

std::int16_t StrategyMap::EnemySquadAtNode(std::int16_t node) const {
    // The first pass takes only deployed squads, the second only those that are not. A hidden
    // squad is therefore reported only when no visible one stands on the node, even if its number
    // is lower.
    for (int shown = 1; shown >= 0; --shown)
        for (std::int16_t i = MapSquad::PlayerCount; i < MapSquad::Count; ++i) {
            const MapSquad& s = squads[i];
            if (s.exists && (s.deployed != 0) == (shown != 0) && s.node == node) return i;
        }
    return -1;
}

// Unlike the enemy search, this one passes over squads that are not deployed.
std::int16_t StrategyMap::PlayerSquadAtNode(std::int16_t node) const {
    for (std::int16_t i = 0; i < MapSquad::PlayerCount; ++i) {
        const MapSquad& s = squads[i];
        if (s.exists && s.deployed && s.node == node) return i;
    }
    return -1;
}

// ---- camera and page ----

void StrategyMap::SetCameraPoint(float x, float y, std::int16_t animate) {
    // The viewport reports whether the page changed. Only then do the hover and the target have to
    // be dropped and the markers placed anew.
    if (viewport.SetCameraPoint(x, y, animate)) PageChanged();
}

void StrategyMap::MoveCameraPoint(float dx, float dy, std::int16_t animate) {
    const MapView& v = viewport.View();
    // Going through SetCameraPoint keeps the page handling in one place, so a relative move
    // refreshes the markers too.
    SetCameraPoint(v.cameraX + dx, v.cameraY + dy, animate);
}

void StrategyMap::SetBackdropPage(std::int16_t column, std::int16_t row) {
    if (viewport.SetBackdropPage(column, row)) PageChanged();
}

void StrategyMap::PageChanged() {
    // What was hovered stood on the old page.
    hover.ForgetLocation();
    turn.ForgetTarget();
    // Squads hold their positions in map coordinates, so their markers must be placed again
    // relative to the new page.
    MapSquadMarkers::ShowOnPage(squads, viewport);
}

void StrategyMap::ToggleView() {
    // The camera follows the new tilt over the same forty frames.
    if (viewport.BeginToggle()) MoveCameraPoint(0, 0, 1);
}

void StrategyMap::TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    viewport.Tint(red, green, blue);
    MapSquadMarkers::Tint(squads, red, green, blue);
}

void StrategyMap::GreyActedMarkers() {
    MapSquadMarkers::GreyActed(squads);
}

void StrategyMap::FocusSquad(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    // Uses the marker's position, not the node's, so the camera finds the squad where it is drawn,
    // even off its node.
    SetCameraPoint(static_cast<float>(squads[squad].x), static_cast<float>(squads[squad].y), 0);
}

// ---- markers ----

void StrategyMap::LayoutSquadMarkers() {
    // While a battle is set up, waits or is being taken up again, the attacker stays on the
    // defender's node where it stands.
    std::int16_t attacker = -1;
    if (gameState.ResumeBattleSetup() || gameState.ForcedBattle() || gameState.IsBattlePending()) {
        if (const BattleRequest* request = gameState.GetBattleRequest()) {
            // The request tells which side attacks. With neither value, or without a request, the
            // attacker stays -1 and no squad is left out of the layout.
            if (request->enemyAttacks == 0) attacker = request->playerSquad;
            if (request->enemyAttacks == 1) attacker = request->enemySquad;
        }
    }
    for (std::int16_t i = 0; i < MapSquad::Count; ++i) {
        MapSquad& s = squads[i];
        if (i == attacker || !s.exists || !s.deployed) continue;
        std::int32_t position[2];
        NodePosition(s.node, position);
        std::int32_t before = 0;
        // Only squads with a lower number count, so each one gets its own place to the right of
        // those before it. Three squads on a node at x 100 stand at 100, 116 and 132.
        for (std::int16_t j = 0; j < i; ++j)
            if (squads[j].exists && squads[j].deployed && squads[j].node == s.node) ++before;
        s.x = position[0] + MarkerSpacing * before;
        s.y = position[1];
        MapSquadMarkers::PlaceOnPage(s, viewport);
    }
}

// Takes the node from gameState, while PlaceMarkerAtNode takes it from the working squad. The two
// differ whenever only one copy has been changed.
void StrategyMap::SnapMarkerToNode(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t position[2];
    NodePosition(gameState.SquadNode(squad), position);
    squads[squad].x = position[0];
    squads[squad].y = position[1];
    MapSquadMarkers::PlaceOnPage(squads[squad], viewport);
}

// Puts the marker on the bare node position without regard to other squads there;
// LayoutSquadMarkers does the spacing.
void StrategyMap::PlaceMarkerAtNode(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    std::int32_t position[2];
    NodePosition(squads[squad].node, position);
    squads[squad].x = position[0];
    squads[squad].y = position[1];
    MapSquadMarkers::PlaceOnPage(squads[squad], viewport);
}

void StrategyMap::MoveSquadToNode(std::int16_t squad, std::int16_t node) {
    if (!IsSquad(squad)) return;
    // The working node has to be written before the marker is placed, because PlaceMarkerAtNode
    // reads it.
    squads[squad].node = node;
    gameState.SetSquadNode(squad, node);
    PlaceMarkerAtNode(squad);
}

void StrategyMap::MarkSquadActed(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    // Modulate multiplies the marker's own colours by the grey, so its picture stays visible but
    // darker.
    modelLayer.SetColorOp(squads[squad].markerNode, host::gpu::ColorOpModulate);
    modelLayer.SetColor(squads[squad].markerNode, ActedGrey, ActedGrey, ActedGrey);
    squads[squad].acted = 1;
    gameState.SetSquadActed(squad, 1);
}

void StrategyMap::UnmarkSquadActed(std::int16_t squad) {
    if (!IsSquad(squad)) return;
    squads[squad].acted = 0;
    gameState.SetSquadActed(squad, 0);
    // Only the colour is reset. The modulate operation may stay, because multiplying by white
    // leaves the picture unchanged.
    modelLayer.SetColor(squads[squad].markerNode, White, White, White);
}

// Any value other than 0 counts as acted and is stored as 1, in the working squad and in gameState
// alike.
void StrategyMap::SetMarkerActed(std::int16_t squad, std::int16_t flag) {
    if (flag != 0)
        MarkSquadActed(squad);
    else
        UnmarkSquadActed(squad);
}
