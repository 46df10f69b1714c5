#pragma once
#include <cstdint>

// The battle the strategy map, the scenario and the battle hand to one another (11 words).
struct BattleRequest {
    std::int16_t stage = 0;  // MapNode stage of the node where it is fought
    std::int16_t playerSquad = 0;
    std::int16_t enemySquad = 0;
    std::int16_t playerNode = 0;
    std::int16_t enemyNode = 0;
    std::int16_t enemyWiped = 0;  // written by the battle end, read by the map
    std::int16_t playerWiped = 0;
    std::int16_t word7 = 0;
    std::int16_t enemyAttacks = 0;  // 1: fought at the player's node
    std::int16_t ended = 0;         // the result words are valid
    std::int16_t word10 = 0;
};

constexpr int SeriesBattleCount = 4;

// A scripted battle at a node (single mode) or a list of up to four battles (listed mode).
struct BattleSeries {
    std::int16_t enemyAttacks = 0;
    std::int16_t node = 0;
    std::int16_t word2 = 0;
    std::int16_t nextIndex = 0;
    std::int16_t listed = 0;
    std::int16_t count = 0;
    std::int16_t nodes[SeriesBattleCount] = {};
    std::int16_t playerSquads[SeriesBattleCount] = {};
    std::int16_t enemyDefinitions[SeriesBattleCount] = {};
    std::int16_t state = 0;  // 0 none, 1 requested, 2 taken up by the battle set-up
};

struct EventBattleUnit {
    std::int16_t word0 = 0;
    std::int16_t character = 0;
    std::int16_t hp = 0;  // out of 100
    std::int16_t values[2] = {};
    std::int16_t attackSkill = 0;
    std::int16_t flags = 0;
    std::int16_t word7 = 0;
};

constexpr int EventBattleRecordCount = 40;
constexpr int EventBattleUnitCount = 6;  // side * 3 + position

// An event battle as the scenario sets it up.
struct EventBattleRecord {
    std::int16_t bgm = 0;
    std::int16_t stage = 0;        // < 0: stage -v; else a map node whose stage is used
    std::int16_t nextScript = -1;  // -1 none
    EventBattleUnit units[EventBattleUnitCount];
};

constexpr int CharacterQueueLength = 22;
constexpr int BattleBgmCount = 4;

struct AdvSaveBlock;

// The values scenes hand over to one another through the game object.
struct HandOverState {
    std::int16_t focusCharacter = 0;
    std::int16_t screenEntry = 0;
    std::int16_t returnScene = 0;
    std::int16_t advScript = 0;
    std::int16_t resumeTextBlock = 0;
    std::int16_t currentScript = 0;
    std::int16_t saveOrigin = 0;
    std::int16_t slotImagePending = 0;
    AdvSaveBlock* advSaveBlock = nullptr;
    std::int16_t mapViewMode = 0;
    std::int32_t mapViewX = 0;  // saved
    std::int32_t mapViewY = 0;
    std::int32_t storedCamera[2] = {};  // saved
    std::int16_t mapBackdropOff = 0;    // saved
    std::int16_t formationSwitchA = 0;  // saved
    std::int16_t formationSwitchB = 0;  // saved
    std::int16_t rosterChanged = 0;     // saved
    std::int16_t battlePending = 0;
    std::int16_t resumeBattleSetup = 0;
    std::int16_t forcedBattle = 0;
    std::int16_t battleRoundCount = 0;            // saved
    std::int16_t battleBgm[BattleBgmCount] = {};  // saved
    std::int32_t battleHpFloor = 0;
    std::int32_t eventBattle = 0;
    std::int16_t eventBattleNumber = 0;
    std::int32_t moviePlaying = 0;
    std::int32_t movieStatus = 0;
    std::int32_t rendering = 0;
    // Text options, kept in the save file's common block.
    std::int32_t textAtOnce = 0;
    std::int32_t textShadow = 1;
    std::int32_t glyphAntialias = 1;
    std::int16_t textSpeed = 4;

    std::int16_t characterQueue[CharacterQueueLength] = {};
    std::int16_t characterQueueCount = 0;
    std::int16_t characterQueueRead = 0;

    BattleRequest request;
    BattleSeries series;  // saved
    EventBattleRecord eventBattles[EventBattleRecordCount];
};
