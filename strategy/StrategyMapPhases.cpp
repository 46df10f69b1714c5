// The two phases of a strategy turn: what their start does (recovery at bases, the turn's count
// and reports) and how a phase hands over to the other side's.
#include <cstdint>

#include "engine/SceneId.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// Game flags: a skill learnt in training has been reported (60002), and the notice to show (60003).
constexpr std::int32_t FlagSkillNoticeShown = 60002, FlagSkillNotice = 60003;
// The roster-change queue: character 2 first, then the one the story flags pick.
constexpr std::int16_t RosterLead = 2;
// Up to this many entries are read from the construction and training logs.
constexpr std::int16_t LogLimit = 64;

}  // namespace

void StrategyMap::BeginPhase() {
    ClearArrivalMarks();
    enemy.Rewind();
    if (gameState.IsPhaseStartPending() == 0) {
        characterQueueStarted = 0;
        return;
    }
    gameState.ClearPhaseStart();
    characterQueueStarted = 0;
    if (turn.Phase() == PlayerPhase) {
        PushEvent(MAP_MODE_CAMERA, CameraPanFirstSquad);
        RecoverSquadsAtBases();
        gameState.CountTurn();
        if (gameState.RosterChanged() != 0) QueueRosterChangeCharacters();
        gameState.AdvanceTurn();
        // The finished constructions and trainings are reported by info popups.
        for (std::int16_t n = 0; n < LogLimit; ++n) {
            const ConstructionOrder* order = gameState.ConstructionLogEntry(n);
            if (order == nullptr) break;
            // The order keeps its crew counted from 1, as the popup's name cell wants it.
            QueueInfoPopup(PopupConstruction, order->kind, order->level, order->base, order->crew);
        }
        for (std::int16_t n = 0; n < LogLimit; ++n) {
            const TrainingOrder* order = gameState.TrainingLogEntry(n);
            if (order == nullptr) break;
            QueueInfoPopup(PopupTraining, order->character, order->targetLevel, order->base,
                           order->course);
            if (gameState.SkillLearnedAtLevel(order->character) != -1 &&
                gameState.TestFlag(FlagSkillNoticeShown) == 0) {
                gameState.SetFlag(FlagSkillNotice);
                gameState.SetFlag(FlagSkillNoticeShown);
            }
        }
    } else {
        RecoverSquadsAtBases();
        for (std::int16_t j = MapSquad::PlayerCount; j < MapSquad::Count; ++j) {
            squads[j].acted = 0;
            if (gameState.SquadExists(j)) gameState.CountSquadTurn(j);
        }
        enemy.Start();
    }
    if (gameState.RosterChanged() != 0) {
        gameState.SetRosterChanged(0);
        gameState.SetReturnScene(SceneStrategyMap);
        RequestMode(MAP_MODE_LEAVE, SceneSkillSetup, -1, 0, EntryCharacterQueue);
    } else {
        RequestMode(MAP_MODE_EVALUATE_RULES);
    }
}

void StrategyMap::EndPhase() {
    hover.HidePanels();
    modelLayer.Hide(viewport.View().hoverHighlight);
    ClearArrivalMarks();
    gameState.RequestPhaseStart();
    ClearActedFlags(turn.Phase());
    turn.SetPhase(turn.Phase() == PlayerPhase ? EnemyPhase : PlayerPhase);
    gameState.SetCurrentSide(turn.Phase());
    if (banners.Switch() == 1) PushEvent(MAP_MODE_PHASE_BANNER, BannerPhase);
    PushEvent(MAP_MODE_TURN);
    RunNextEvent();
}

void StrategyMap::EndPhaseByPlayer() {
    EndPhase();
}

void StrategyMap::RecoverSquadsAtBases() {
    std::uint64_t mask = 0;
    const bool player = turn.Phase() == PlayerPhase;
    const std::int16_t first = player ? 0 : MapSquad::PlayerCount;
    const std::int16_t end = player ? MapSquad::PlayerCount : MapSquad::Count;
    for (std::int16_t n = first; n < end; ++n) {
        const MapSquad& s = squads[n];
        if (s.exists == 0 || (!player && s.deployed == 0)) continue;
        if (gameState.IsBaseAtNode(s.node) == 0) continue;
        RecoverAtBase(n);
        mask |= std::uint64_t{1} << n;
    }
    if (mask == 0) return;
    auto part = [mask](int shift) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(mask >> shift));
    };
    PushEvent(MAP_MODE_FLASH_SQUADS, part(0), part(16), part(32), part(48));
}

void StrategyMap::RecoverAtBase(std::int16_t squad) {
    if (squad < 0 || squad >= MapSquad::Count) return;
    for (std::int16_t c : squads[squad].members) {
        if (c <= 0) continue;
        ::CharacterRecord* r = gameState.CharacterRecord(c);
        if (r == nullptr) continue;
        const std::int64_t healed = static_cast<std::int64_t>(r->hp) + r->maxHp / 2;
        r->hp = static_cast<std::int32_t>(healed < r->maxHp ? healed : r->maxHp);
        // Only slots that hold a skill are refilled; an empty slot keeps its value.
        for (std::int16_t g = 0; g < 3; ++g)
            for (std::int16_t k = 0; k < 3; ++k) {
                if (r->slots[g * 3 + k] == -1) continue;
                r->uses[g * 3 + k] = gameState.SkillUseLimit(gameState.CharacterSlotSkill(c, g, k));
            }
    }
}

void StrategyMap::ClearActedFlags(std::int16_t side) {
    if (side != PlayerPhase && side != EnemyPhase) return;
    const std::int16_t first = side == PlayerPhase ? 0 : MapSquad::PlayerCount;
    const std::int16_t end = side == PlayerPhase ? MapSquad::PlayerCount : MapSquad::Count;
    for (std::int16_t n = first; n < end; ++n) {
        squads[n].acted = 0;
        gameState.SetSquadActed(n, 0);
    }
}

void StrategyMap::QueueRosterChangeCharacters() {
    gameState.ClearCharacterQueue();
    gameState.PushCharacterQueue(RosterLead);
    auto flag = [](std::int32_t n) { return gameState.TestFlag(n) != 0 ? 1 : 0; };
    const int n = 3 * flag(4) + 5 * flag(6) + 7 * flag(5) + 9 * flag(3);
    if (n == 0) return;
    for (int i = 0; i < 3; ++i) gameState.PushCharacterQueue(static_cast<std::int16_t>(n + 1));
}
