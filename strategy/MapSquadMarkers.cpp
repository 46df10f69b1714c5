// The squad markers' looks and places against the backdrop page, the sprites of the player's
// orders (move cursor, target markers, target overlay, edge-scroll arrows), and the squad
// pointer's and node highlight's animations.
#include "strategy/MapSquadMarkers.h"

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapView.h"
#include "strategy/MapViewport.h"

namespace {

// One picture per player squad: squad 0 takes 9107 and squad 5 takes 9112, just below the enemy
// pictures.
constexpr std::int16_t FirstPlayerMarkerPicture = 9107;
constexpr std::int16_t FirstEnemyMarkerPicture = 9113;  // kinds 0, 1 (fights on), 2 (boss)
constexpr std::int16_t TargetOverlayPicture = 9054;
// The edge arrows by scroll code 1..8: left, right, up, up-left, up-right, down, down-left,
// down-right.
constexpr std::int16_t EdgeArrowPictures[8] = {6001, 6000, 5998, 6005, 6002, 5999, 6004, 6003};
constexpr int EdgeArrowSize = 32;

// Guards the indexing of the squad array; the pointer's initial squad of -1 fails it, so an unset
// pointer does nothing.
bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

// A hidden billboard marker quad of the squad layer.
std::int16_t NewMarkerNode(std::int16_t layer, std::int16_t texture) {
    const std::int16_t mesh = meshManager.NewWorldRectQuad(-16, 0, 16, 32);
    const std::int16_t node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
    // Without a node there is nothing to set up, and the -1 goes back to be stored as the marker's
    // id.
    if (node < 0) return -1;
    modelLayer.Attach(layer, node);
    modelLayer.Hide(node);
    modelLayer.SetFilter(node, host::gpu::FilterLinear);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    modelLayer.SetBillboard(node, 1);
    modelLayer.SetBackground(node, 0);
    return node;
}

}  // namespace

// All six slots get a hidden marker, whether or not a squad exists there; ShowOnPage later decides
// which are seen.
void MapSquadMarkers::BuildPlayerMarkers(MapSquad (&squads)[MapSquad::Count], std::int16_t layer) {
    for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n) {
        MapSquad& s = squads[n];
        s.markerTexture =
            pictureCache.LoadPictureToVram(static_cast<std::int16_t>(FirstPlayerMarkerPicture + n));
        s.markerSource = pictureCache.GetRestoreSource(s.markerTexture);
        s.markerNode = NewMarkerNode(layer, s.markerTexture);
    }
}

// The 54 enemy squads share three textures, loaded first because SetEnemyMarkerKind picks from
// them. Each node starts with the plain look and gets its real kind at the end of its turn.
void MapSquadMarkers::BuildEnemyMarkers(MapSquad (&squads)[MapSquad::Count], std::int16_t layer) {
    for (std::int16_t k = 0; k < 3; ++k)
        enemyMarkerTextures[k] =
            pictureCache.LoadPictureToVram(static_cast<std::int16_t>(FirstEnemyMarkerPicture + k));
    for (std::int16_t n = MapSquad::PlayerCount; n < MapSquad::Count; ++n) {
        MapSquad& s = squads[n];
        s.markerTexture = enemyMarkerTextures[0];
        s.markerSource = pictureCache.GetRestoreSource(s.markerTexture);
        s.markerNode = NewMarkerNode(layer, s.markerTexture);
        // The boss look wins over the fights-on look, so a squad that is both gets kind 2. Just
        // the member in slot 1 is tested for being a boss.
        const std::int16_t kind = gameState.IsBoss(gameState.SquadMember(n, 1)) ? 2
                                  : gameState.SquadFightsOn(n)                  ? 1
                                                                                : 0;
        SetEnemyMarkerKind(s, kind);
    }
}

// The texture, its restore source and the node's picture change together, so the squad's record
// keeps matching what is drawn. An ignored kind leaves all three alone.
void MapSquadMarkers::SetEnemyMarkerKind(MapSquad& s, std::int16_t kind) const {
    if (kind < 0 || kind > 2) return;
    s.markerTexture = enemyMarkerTextures[kind];
    s.markerSource = pictureCache.GetRestoreSource(s.markerTexture);
    modelLayer.SetTexture(s.markerNode, s.markerTexture);
}

void MapSquadMarkers::BuildMoveCursor(const MapView& view) {
    // The cursor starts without a texture and at about half opacity.
    moveCursor = NewMarkerNode(view.markerLayer, -1);
    modelLayer.SetAlpha(moveCursor, 128);
    for (std::int16_t& marker : targetMarkers) {
        // Each takes the highlight mesh of the node it marks.
        marker =
            modelLayer.NewNodeWith(IndexBufferPool::QuadId, view.iconMeshes[1], view.iconTexture);
        // The loop variable is a reference, so a failed id is already stored in the array; the
        // remaining markers are still built.
        if (marker < 0) continue;
        modelLayer.Attach(view.markerLayer, marker);
        modelLayer.Hide(marker);
        modelLayer.SetBlendMode(marker, host::gpu::BlendAlpha);
        modelLayer.SetColorOp(marker, host::gpu::ColorOpModulate);
        modelLayer.SetBackground(marker, 0);
    }
}

// The blend is additive, so black parts of the picture leave the map beneath unchanged and bright
// parts lighten it.
void MapSquadMarkers::BuildTargetOverlay(std::int16_t layer) {
    const std::int16_t texture = pictureCache.LoadPictureToVram(TargetOverlayPicture);
    const std::int16_t mesh = meshManager.NewCenteredQuad(texture);
    targetOverlay = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mesh, texture);
    if (targetOverlay < 0) return;
    modelLayer.Attach(layer, targetOverlay);
    modelLayer.Hide(targetOverlay);
    modelLayer.SetFilter(targetOverlay, host::gpu::FilterLinear);
    modelLayer.SetBlendMode(targetOverlay, host::gpu::BlendAdditive);
    modelLayer.SetColorOp(targetOverlay, host::gpu::ColorOpModulate);
    modelLayer.SetBackground(targetOverlay, 0);
}

// One quad serves all eight directions by changing its texture. Scroll code 1 is index 0 of the
// texture array and code 8 is index 7.
void MapSquadMarkers::BuildEdgeArrows() {
    for (int i = 0; i < EdgeArrowCount; ++i)
        edgeArrowTextures[i] = pictureCache.LoadPictureToVram(EdgeArrowPictures[i]);
    const std::int16_t mesh = meshManager.NewRectQuad(0, 0, EdgeArrowSize, EdgeArrowSize);
    edgeArrow = modelLayer.NewQuad(IndexBufferPool::QuadId, mesh, edgeArrowTextures[0]);
    if (edgeArrow < 0) return;
    modelLayer.SetSize(edgeArrow, EdgeArrowSize, EdgeArrowSize);
    modelLayer.SetAutoQuad(edgeArrow, 1);
    modelLayer.SetBlendMode(edgeArrow, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(edgeArrow, host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(edgeArrow, 255);
    modelLayer.SetPosition(edgeArrow, 0, 0, 0);
    modelLayer.Hide(edgeArrow);
}

// ---- where the markers stand ----

void MapSquadMarkers::PlaceOnPage(const MapSquad& s, const MapViewport& viewport) {
    std::int32_t p[2];
    viewport.ToPage(s.x, s.y, p);
    // Page y grows downwards and the layer's y upwards, hence the minus: page y 50 becomes -50.
    // Only x is stretched.
    modelLayer.SetPosition(s.markerNode, StretchX * static_cast<float>(p[0]),
                           -static_cast<float>(p[1]), 0);
}

void MapSquadMarkers::ShowOnPage(const MapSquad (&squads)[MapSquad::Count],
                                 const MapViewport& viewport) {
    for (const MapSquad& s : squads) {
        // A squad that doesn't exist is passed over entirely: its marker is neither hidden nor
        // moved here.
        if (!s.exists) continue;
        if (!viewport.InPageWindow(s.x, s.y)) {
            modelLayer.Hide(s.markerNode);
            continue;
        }
        if (s.deployed)
            modelLayer.Show(s.markerNode);
        else
            modelLayer.Hide(s.markerNode);
        // Undeployed squads inside the window are placed too, so their hidden markers already
        // stand at the right point if shown later.
        PlaceOnPage(s, viewport);
    }
}

void MapSquadMarkers::Tint(const MapSquad (&squads)[MapSquad::Count], std::uint8_t red,
                           std::uint8_t green, std::uint8_t blue) {
    // Acted markers follow the tint only when no channel exceeds the grey, so a fade to black
    // darkens them as well. When the tint rises above the grey again they are skipped and keep
    // their last colour until GreyActed sets the grey.
    const bool aboveGrey = red > ActedGrey || green > ActedGrey || blue > ActedGrey;
    for (const MapSquad& s : squads) {
        if (s.acted && aboveGrey) continue;
        modelLayer.SetColor(s.markerNode, red, green, blue);
    }
}

void MapSquadMarkers::GreyActed(const MapSquad (&squads)[MapSquad::Count]) {
    for (const MapSquad& s : squads)
        if (s.acted) modelLayer.SetColor(s.markerNode, ActedGrey, ActedGrey, ActedGrey);
}

// ---- the squad pointer and the node highlight ----

void MapSquadMarkers::SetPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) {
    // A bad squad number changes nothing, so a pointer already running goes on with its old squad.
    if (!IsSquad(squad)) return;
    pointerSquad = squad;
    pointerHold = hold;
    pointerStartMode = startMode;
    // With start mode 1 the activity and age stay untouched until StartPointer. A pointer that is
    // already running therefore moves to the new squad without restarting its count.
    if (startMode != 1) {
        pointerActive = 1;
        pointerAge = 0;
    }
}

// Age 120 with no hold meets the end test in UpdatePointer, so the sprite is hidden on its next
// update instead of counting from where it was.
void MapSquadMarkers::ReleasePointer() {
    pointerHold = 0;
    pointerAge = 120;
}

void MapSquadMarkers::UpdatePointer(std::int16_t sprite,
                                    const MapSquad (&squads)[MapSquad::Count]) {
    if (pointerActive == 0 || !IsSquad(pointerSquad)) return;
    // Age 0 is the only frame that shows the sprite, so every start must reset the age.
    if (pointerAge == 0) {
        modelLayer.Show(sprite);
        modelLayer.SetAlpha(sprite, 255);
        modelLayer.MoveToFront(sprite);
    }
    float p[3] = {0, 0, 0};
    // The position is read from the marker node each frame, so the pointer follows a moving squad;
    // the marker must have been placed beforehand.
    modelLayer.GetPosition(p, squads[pointerSquad].markerNode);
    modelLayer.SetPosition(sprite, p[0], p[1], 0);
    // The turn passed in cycles from 0 to 7: it is 7 at age 15 and 0 again at age 16, so the spin
    // is uneven.
    modelLayer.RotateBy(sprite, 0, static_cast<float>(pointerAge % 8), 0);
    // A held pointer keeps ageing past 120 without ending. Unheld, it is last updated at age 120,
    // its 121st frame.
    if (pointerHold == 0 && pointerAge >= 120) {
        modelLayer.Hide(sprite);
        pointerActive = 0;
    }
    pointerAge = static_cast<std::int16_t>(pointerAge + 1);
}

void MapSquadMarkers::UpdateHighlight(std::int16_t sprite, const MapViewport& viewport) {
    if (highlightActive == 0) return;
    const std::int16_t a = highlightAge;
    // The node is converted to page coordinates on the first frame only, so a page change during
    // the animation doesn't move the highlight.
    if (a == 0) {
        std::int32_t position[2], p[2];
        gameState.MapNodePosition(highlightNode, position);
        viewport.ToPage(position[0], position[1], p);
        modelLayer.SetPosition(sprite, StretchX * static_cast<float>(p[0]),
                               -static_cast<float>(p[1]), -1);
        modelLayer.Show(sprite);
        modelLayer.SetAlpha(sprite, 128);
    }
    // Alpha climbs by 4 a frame from 0 to 252 at age 63, then is 255 from 64 to 120. The fade out
    // runs from 251 at age 121 (735 - 484) to 3 at age 183, which stays until the sprite is hidden
    // at 190.
    if (a < 64)
        modelLayer.SetAlpha(sprite, 4 * a);
    else if (a == 64)
        modelLayer.SetAlpha(sprite, 255);
    else if (a >= 121 && a <= 183)
        modelLayer.SetAlpha(sprite, 735 - 4 * a);
    if (a == 190) {
        modelLayer.Hide(sprite);
        highlightActive = 0;
    }
    highlightAge = static_cast<std::int16_t>(a + 1);
}

// Starts a pointer that SetPointer left waiting, or restarts a running one from its first frame.
void MapSquadMarkers::StartPointer() {
    if (!IsSquad(pointerSquad)) return;
    pointerActive = 1;
    pointerAge = 0;
}

// A second call during a highlight restarts it at the new node, since age 0 makes the next update
// place the sprite again.
void MapSquadMarkers::StartHighlight(std::int16_t node) {
    highlightNode = node;
    highlightActive = 1;
    highlightAge = 0;
}
