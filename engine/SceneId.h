#pragma once
#include <cstdint>

// The scene numbers: entries of the game object's scene table.
enum SceneId : std::int16_t {
    SceneBattle = 0,
    SceneCharacterStatus = 1,
    SceneSkillSetup = 2,
    SceneAdv = 3,
    SceneSquadFormation = 4,
    SceneStrategyMap = 5,
    SceneTitle = 6,
    SceneBattleOverlay = 7,
    SceneMusicRoom = 8,
    SceneGallery = 9,
    SceneBattleNumbers = 10,
    SceneSaveLoad = 11,
    SceneLogo = 12,
    SceneEnding = 13,
    SceneReplay = 14,
    SceneOpeningMovie = 15,
    SceneOptions = 16,
    SceneTitleLoad = 17,
    SceneNewGameNotice = 18,
    SceneNone = 19,  // empty by design: no tasks
};
