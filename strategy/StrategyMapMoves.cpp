// Squads moving over the map and the short displays around them: the walk along a road, the
// warp between bases, the node highlight, the spinning squad pointer, squads appearing and
// leaving, and the flash over a set of squads.
#include <cstdint>

#include "engine/render/Camera.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t SeWarp = 247, SeAppear = 10, SeFlash = 7;
constexpr std::int16_t WarpVoice = 44;
constexpr float ArrivalZoom = 200;
constexpr std::int16_t ArrivalZoomFrames = 32;
// Where the squad's node goes when it leaves the map.
constexpr std::int16_t LeftMapNode = 9;

bool IsSquad(std::int16_t squad) {
    return squad >= 0 && squad < MapSquad::Count;
}

}  // namespace

// ---- the walk ----

bool StrategyMap::BeginRoadWalk(std::int16_t squad, std::int16_t to) {
    // Runs before x and y are read, so the road starts from where this leaves the squad and not
    // from an older marker position.
    PlaceMarkerAtNode(squad);
    const MapSquad& s = squads[squad];
    return moves.BeginRoad(s.node, to, s.x, s.y);
}

void StrategyMap::StepRoadWalk(std::int16_t squad, std::int32_t f) {
    float dx = 0, dy = 0, x = 0, y = 0;
    // On false the squad, its marker and the camera are left untouched.
    if (!moves.StepRoad(f, dx, dy, x, y)) return;
    MapSquad& s = squads[squad];
    // The model layer is stretched across and its y axis points the other way from the map's,
    // hence the factor and the minus sign.
    modelLayer.MoveBy(s.markerNode, StretchX * dx, -dy, 0);
    // The cut to whole pixels does not add up over the walk, since the stored position is not fed
    // back into StepRoad.
    s.x = static_cast<std::int32_t>(x);
    s.y = static_cast<std::int32_t>(y);
    // The camera follows the walking squad.
    SetCameraPoint(x, y, 0);
}

// Runs once per frame of the walk: frame 0 opens the road, frames below WalkFrames move the squad,
// and the first frame past them settles the arrival as either a battle or a finished move.
void StrategyMap::WalkSquad() {
    const std::int32_t f = modeFrame;
    const std::int16_t squad = moves.MovingSquad();
    if (!IsSquad(squad)) {
        moves.End();
        return;
    }
    MapSquad& s = squads[squad];
    // Copied now because the arrival code below still needs it after moves.End().
    const std::int16_t target = moves.StepNode();
    if (f == 0) {
        gameState.PlaySeLoop(SeMarch);
        if (!BeginRoadWalk(squad, target)) {
            // No road leads there: the walk ends at once and the squad stays.
            gameState.StopSe(SeMarch);
            ReleaseSquadPointer();
            moves.End();
            return;
        }
    }
    if (f < WalkFrames) {
        StepRoadWalk(squad, f);
        return;
    }
    gameState.StopSe(SeMarch);
    ReleaseSquadPointer();
    modeFrame = -1;
    moves.End();
    // When an enemy holds the target, the squad's node stays the one it came from and the squad is
    // not marked as acted. The battle set-up marks it once the fight is confirmed, or snaps its
    // marker back to that node on a cancel.
    const std::int16_t e = EnemySquadAtNode(target);
    if (e >= 0) {
        StoreSquads();
        gameState.SetBattleRequest(e, squad, 0);
        if (squads[e].deployed == 0) {
            gameState.SetBattlePending(1);
            // An enemy not yet shown has to appear first. Inserting puts this ahead of the rule
            // evaluation pushed below, and the squad index in the first parameter makes the step
            // use the existing squad instead of creating one.
            InsertEvent(MAP_MODE_SQUAD_APPEARS, e, -1, -1, -1, -1);
        }
        hover.HideLocationPanel();
        HideLocationHighlight();
        moves.SetBattleFlag(1);
    } else {
        MarkSquadActed(squad);
        camera.ZoomBy(ArrivalZoom, ArrivalZoomFrames);
        // Must be read before the next line overwrites the node.
        moves.SetPreviousNode(s.node);
        s.node = target;
        LayoutSquadMarkers();
        StoreSquads();
        ReachLocation(gameState.BaseAtNode(target), squad);
        gameState.SetActiveSquad(squad);
    }
    PushEvent(MAP_MODE_EVALUATE_RULES);
    RunNextEvent();
}

// ---- the warp ----

void StrategyMap::WarpSquad() {
    const std::int32_t f = modeFrame;
    const std::int16_t warpSquad = moves.WarpSquad();
    if (!IsSquad(warpSquad)) {
        moves.End();
        return;
    }
    MapSquad& s = squads[warpSquad];
    const std::int16_t m = s.markerNode;
    if (f == 0) {
        gameState.PlaySeLoop(SeWarp);
        FocusSquad(warpSquad);
        modelLayer.SetScale(m, 1, 1, 0);
        gameState.PlaySystemVoice(WarpVoice);
    }
    if (f < 60) {
        // Sixty steps shrink the width from 1 to 0.0004 (60 times 0.01666 is 0.9996) and stretch
        // the height from 1 to 7. The values set at frame 60 match that, and the steps from 70 to
        // 129 run it backwards to 1 and 1.
        modelLayer.SetAlpha(m, 128);
        modelLayer.ScaleBy(m, -0.01666f, 0.1f, 0);
    }
    if (f == 60) {
        // The target is counted from 1, as the game object counts its bases.
        const std::int16_t node = gameState.BaseNode(moves.WarpTarget());
        // A node of 0 or less leaves the squad where it was, and the warp plays out on the spot.
        if (node > 0) s.node = node;
        modelLayer.SetScale(m, 0.0004f, 7.0f, 0);
        // The position follows from the node just written, and both the marker and the camera
        // below read that position.
        SetSquadPositionFromNode(warpSquad);
        StoreSquads();
        PlaceMarker(warpSquad);
        FocusSquad(warpSquad);
    }
    if (f >= 70 && f < 130) {
        modelLayer.SetAlpha(m, 128);
        modelLayer.ScaleBy(m, 0.01666f, -0.1f, 0);
    }
    if (f >= 130) {
        gameState.StopSe(SeWarp);
        modeFrame = -1;
        moves.End();
        // Removes the rounding left by the many small scale steps.
        modelLayer.SetScale(m, 1, 1, 0);
        modelLayer.SetAlpha(m, 255);
        MarkSquadActed(warpSquad);
        LayoutSquadMarkers();
        StoreSquads();
    }
}

// ---- the squad pointer and the node highlight ----

void StrategyMap::HighlightNodeStep() {
    if (modeFrame == 0) markers.StartHighlight(params[0]);
    if (modeFrame == 191) RunNextEvent();
}

void StrategyMap::SquadPointerStep() {
    if (modeFrame == 0) markers.StartPointer();
    if (modeFrame == 121) RunNextEvent();
}

// ---- squads appearing and leaving ----

std::int16_t StrategyMap::PlaceEnemySquad(std::int16_t definition, std::int16_t node,
                                          std::int16_t shown) {
    const std::int16_t e = gameState.CreateEnemySquad(definition);
    // A full squad table makes no squad.
    if (e < MapSquad::PlayerCount || e >= MapSquad::Count) return -1;
    MapSquad& s = squads[e];
    // The map keeps its own copy of the members, so it is filled from the game state that just
    // created the squad.
    for (std::int16_t k = 0; k < 3; ++k) s.members[k] = gameState.SquadMember(e, k);
    WriteSquadNode(e, node);
    s.exists = 1;
    // With shown at 0 the squad exists on its node unseen, until an event such as the one
    // WalkSquad inserts makes it appear.
    s.deployed = shown;
    gameState.SetSquadDeployed(e, shown);
    // A boss wins over a squad that fights on. Just the member in slot 1 is tested for being a
    // boss.
    SetEnemyMarkerKind(e, gameState.IsBoss(s.members[1]) ? 2 : gameState.SquadFightsOn(e) ? 1 : 0);
    return e;
}

void StrategyMap::SquadAppearsStep() {
    const std::int32_t f = modeFrame;
    if (f == 0) {
        std::int16_t acting = params[0];
        // A first parameter of -1 asks for a new squad. The second then tells the side: above -2
        // it is an enemy definition, otherwise a player squad numbered from -2 downwards, so -2
        // gives 0 and -5 gives 3.
        if (params[0] == -1) {
            if (params[1] > -2) {
                acting = PlaceEnemySquad(params[1], params[2], 1);
            } else {
                acting = gameState.CreatePlayerSquad(static_cast<std::int16_t>(-params[1] - 2));
                if (IsSquad(acting)) {
                    MapSquad& s = squads[acting];
                    for (std::int16_t k = 0; k < 3; ++k) {
                        s.members[k] = gameState.SquadMember(acting, k);
                        if (s.members[k] > 0) gameState.JoinArmy(s.members[k]);
                    }
                    WriteSquadNode(acting, params[2]);
                    s.exists = 1;
                    s.deployed = 1;
                    gameState.SetSquadDeployed(acting, 1);
                }
            }
        }
        // Kept in the moves record because the later frames need the squad and the parameters may
        // still say -1.
        moves.SetActingSquad(acting);
        gameState.PlaySe(SeAppear);
    }
    const std::int16_t actingSquad = moves.ActingSquad();
    if (!IsSquad(actingSquad)) {
        // Nothing could enter the map (no squad, or the squad table is full).
        RunNextEvent();
        return;
    }
    MapSquad& s = squads[actingSquad];
    const std::int16_t glow = viewport.View().appearGlowSprite;
    UnmarkSquadActed(actingSquad);
    SetSquadPositionFromNode(actingSquad);
    if (f == 0) {
        std::int32_t p[2];
        MarkerPagePosition(actingSquad, p);
        modelLayer.SetPosition(glow, StretchX * static_cast<float>(p[0]), -static_cast<float>(p[1]),
                               0);
        modelLayer.Show(glow);
        modelLayer.SetAlpha(glow, 128);
        PlaceMarker(actingSquad);
        modelLayer.Show(s.markerNode);
        modelLayer.SetScale(s.markerNode, 0.01f, 0.1f, 1);
    }
    // The texture window stays one unit wide and slides by 0.05 a frame, a full texture by frame
    // 20.
    const float u0 = 0.05f * static_cast<float>(f) + 0.001f;
    meshManager.SetQuadUvRect(modelLayer.GetVertexBuffer(glow),
                              FloatRect{u0, 0.001f, u0 + 1, 0.999f});
    // The marker shoots up, then settles: from 0.01 by 0.1 it reaches 0.21 by 1.9 after ten steps,
    // and about 1.08 by 0.91 after the next eleven. Frame 20 then sets it to exactly 1.
    if (f < 10) {
        modelLayer.ScaleBy(s.markerNode, 0.02f, 0.18f, 0);
        modelLayer.ScaleBy(glow, 0, 0.1f, 0);
    } else if (f <= 20) {
        modelLayer.ScaleBy(s.markerNode, 0.079f, -0.09f, 0);
        modelLayer.ScaleBy(glow, 0, -0.1f, 0);
    }
    if (f != 20) return;
    modelLayer.Hide(glow);
    modelLayer.SetScale(s.markerNode, 1, 1, 1);
    modelLayer.SetScale(glow, 1, 1, 1);
    s.deployed = 1;
    if (params[3] == 1 && actingSquad >= MapSquad::PlayerCount) {
        // Inserted before RunNextEvent below, so the battle request goes ahead of events that were
        // merely pushed.
        if (gameState.IsNodeOccupied(s.node, 0)) InsertEvent(MAP_MODE_BATTLE_REQUEST, s.node, 1);
    } else {
        LayoutSquadMarkers();
        RefreshSquadMarkers();
    }
    RunNextEvent();
}

void StrategyMap::SquadLeavesStep() {
    if (modeFrame == 0) {
        // With -1 in the first parameter, the second is used to look up an enemy squad.
        const std::int16_t acting =
            params[0] == -1 ? gameState.FindEnemySquad(params[1]) : params[0];
        moves.SetActingSquad(acting);
        if (!IsSquad(acting)) {
            RunNextEvent();
            return;
        }
        // A squad that is not shown skips the sound and the shrinking: setting the frame to 10
        // takes this same call straight to the removal below.
        if (gameState.SquadDeployed(acting))
            gameState.PlaySe(SeAppear);
        else
            modeFrame = 10;
    }
    const std::int16_t actingSquad = moves.ActingSquad();
    if (!IsSquad(actingSquad)) return;
    MapSquad& s = squads[actingSquad];
    if (modeFrame < 10) {
        modelLayer.ScaleBy(s.markerNode, -0.01f, 0.1f, 0);
        return;
    }
    if (modeFrame != 10) return;
    modelLayer.Hide(s.markerNode);
    modelLayer.SetScale(s.markerNode, 1, 1, 1);
    for (std::int16_t& member : s.members) member = 0;
    s.node = LeftMapNode;
    s.deployed = 0;
    s.exists = 0;
    // A player squad is emptied in the map's table only, while an enemy squad is cleared in the
    // game state as well.
    if (actingSquad >= MapSquad::PlayerCount) gameState.ClearSquad(actingSquad);
    LayoutSquadMarkers();
    RefreshSquadMarkers();
    RunNextEvent();
}

// ---- the flash ----

void StrategyMap::FlashSquadsStep() {
    const std::int32_t f = modeFrame;
    std::uint64_t mask = 0;
    // Four 16-bit parameters form one 64-bit mask, lowest part first, with bit n standing for
    // squad n. A 1 in the second parameter sets bit 16. The unsigned cast stops a negative part
    // from filling the higher bits.
    for (int part = 0; part < 4; ++part)
        mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(params[part])) << (16 * part);
    for (std::int16_t n = 0; n < MapSquad::Count; ++n) {
        if ((mask >> n & 1) == 0) continue;
        const std::int16_t sprite = viewport.View().flashSprites[n];
        if (f == 0) {
            std::int32_t p[2];
            MarkerPagePosition(n, p);
            modelLayer.SetPosition(sprite, StretchX * static_cast<float>(p[0]),
                                   -static_cast<float>(p[1]), 0);
            modelLayer.Show(sprite);
            modelLayer.SetScale(sprite, 1, 1, 1);
            modelLayer.SetAlpha(sprite, 255);
            gameState.PlaySe(SeFlash);
        }
        if (f < 40) {
            modelLayer.MoveBy(sprite, 0, 0.2f, 0);
            // The sign changes with each frame, which mirrors the sprite left to right. Odd frames
            // alternate between -2.04 and -2.
            const float sx = f % 2 == 0 ? 2.0f : (f / 2) % 2 == 0 ? -2.04f : -2.0f;
            modelLayer.SetScale(sprite, sx, 2.0f, 1.0f);
            // Over forty frames the alpha falls from 255 to 95, and the sprite is then hidden.
            modelLayer.AddAlpha(sprite, -4);
        }
        if (f == 40) modelLayer.Hide(sprite);
    }
    // Outside the loop, so the next event runs once however many squads flash, even for an empty
    // mask.
    if (f == 40) RunNextEvent();
}
