#pragma once
#include <cstdint>

#include "strategy/MapSquad.h"

// Numbers the strategy map's parts share.
// The backdrop is stretched this much in x.
constexpr float StretchX = 1.25f;
// Camera distances of the two zooms, and the pull-back when a set-up is cancelled.
constexpr float NearDistance = 400, FarDistance = 600;
constexpr float CancelZoom = 200;
// The game-over picture selector; shown, it leads to the title.
constexpr std::int16_t GameOverPicture = 1000;
// Game flag 0: the stage is lost (the next map start shows the defeat).
constexpr std::int32_t FlagStageLost = 0;
// The base everything hangs on; losing it to the enemy loses the stage.
constexpr std::int16_t HomeBase = 1;
// Phase-banner kinds: a base lost, the battle that leaves the map, a base taken; 0..5 are the
// turning banners (two to a picture), 6 the banner of the current phase.
constexpr std::int16_t BannerBaseLost = 1, BannerBattle = 2, BannerBaseTaken = 3;
constexpr std::int16_t BannerPhase = 6;
// The grey of an acted squad's marker.
constexpr std::uint8_t ActedGrey = 128;
// The untinted channel: markers shown as they are, and the tint that draws the map untinted.
constexpr std::uint8_t White = 255;
// Frames of one step of a squad marker along its road.
constexpr std::int32_t WalkFrames = 54;
// The two phases of a turn, as the map's phase holds them.
enum MapPhase : std::int16_t { PlayerPhase = 0, EnemyPhase = 1 };
// Squads from this number on are the enemy's.
constexpr std::int16_t FirstEnemySquad = MapSquad::PlayerCount;
// Width and height in map pixels of the icon of each node type 0..11; a node's hit box.
constexpr int NodeIconTypes = 12;
constexpr std::int16_t NodeIconSize[NodeIconTypes][2] = {
    {0, 0},   {25, 25},  {20, 20}, {95, 31}, {48, 32}, {50, 33},
    {93, 61}, {119, 76}, {32, 40}, {29, 38}, {42, 52}, {39, 58},
};
// The camera mode's kinds.
enum MapCameraKind : std::int16_t {
    CameraFocusNode = 0,
    CameraFocusSquad = 1,
    CameraStore = 2,
    CameraRestore = 3,
    CameraFocusEnemy = 4,  // the squad of an enemy definition
    CameraPanFirstSquad = 5,
};
// Info popup types: a training or a construction finished, a capture raised a member's
// condition, a rest's mana gained and a member's condition raised by it.
enum MapInfoPopupKind : std::int16_t {
    PopupTraining = 1,
    PopupConstruction = 2,
    PopupCaptureCondition = 4,
    PopupRestMana = 6,
    PopupRestCondition = 10,
};
// The stage result screen's sheet picture.
constexpr std::int16_t ResultSheetPicture = 9197;
