// The map's side of the stage's event rules: the map modes that evaluate them (12), ask a
// yes / no question for them (13) and switch the stage (20), and the map as the rules see it.
#include <cstdint>

#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "strategy/EventRules.h"
#include "strategy/MapNumbers.h"
#include "strategy/MapRuleHost.h"
#include "strategy/StrategyMap.h"
#include "ui/ConfirmDialog.h"

namespace {

// The defeat reasons' messages follow the prompt table's types.
constexpr std::int16_t DefeatMessageBase = 8;

}  // namespace

class StrategyMap::RuleLink final : public MapRuleHost {
  public:
    explicit RuleLink(StrategyMap& map) : map_(map) {}

    std::int16_t CharacterNode(std::int16_t character) const override {
        return map_.CharacterNode(character);
    }
    std::int16_t ArrivalMark(std::int16_t base) const override { return map_.ArrivalMark(base); }
    const BattleRequest& LastBattle() const override { return map_.lastBattle; }
    std::int16_t SquadWiped() const override { return map_.squadWiped; }
    std::int16_t FindEvent(std::int16_t type) const override { return map_.FindEvent(type); }

    void InsertEvent(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                     std::int16_t p4, std::int16_t p5) override {
        map_.InsertEvent(type, p1, p2, p3, p4, p5);
    }
    void QueueChoicePrompt(std::int16_t index, std::int16_t flag) override {
        map_.QueueChoicePrompt(index, flag);
    }
    void SetSquadsNode(std::int16_t squad, std::int16_t node) override {
        map_.SetSquadsNode(squad, node);
    }
    std::int16_t PreviousNode() const override { return map_.moves.PreviousNode(); }
    void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) override {
        map_.SetSquadPointer(squad, startMode, hold);
    }
    std::int16_t PlaceEnemySquad(std::int16_t definition, std::int16_t node,
                                 std::int16_t shown) override {
        return map_.PlaceEnemySquad(definition, node, shown);
    }
    void SetBannerSwitch(std::int16_t flag) override { map_.banners.SetSwitch(flag); }

  private:
    StrategyMap& map_;
};

void StrategyMap::EvaluateRules() {
    RuleLink link(*this);
    eventRules.Evaluate(link);
}

std::int32_t StrategyMap::TestCondition(std::int32_t kind, std::int32_t a, std::int32_t b) {
    RuleLink link(*this);
    return MapRules::TestCondition(link, kind, a, b);
}

void StrategyMap::RunAction(std::int32_t kind, std::int32_t a, std::int32_t b) {
    RuleLink link(*this);
    eventRules.RunAction(link, kind, a, b);
}

void StrategyMap::EvaluateRulesStep() {
    if (gameState.TestFlag(FlagStageLost)) {
        const std::int16_t reason = gameState.DefeatReason();
        if (reason != 0) {
            InsertEvent(MAP_MODE_CHOICE, static_cast<std::int16_t>(reason + DefeatMessageBase), 1,
                        -1);
            InsertEvent(MAP_MODE_PICTURE, GameOverPicture);
            RunNextEvent();
        } else {
            RequestMode(MAP_MODE_PICTURE, GameOverPicture);
        }
        return;
    }
    EvaluateRules();
    if (moves.BattleFlag() == 1) {
        if (eventRules.LeaveFlag() == 0)
            PushEvent(MAP_MODE_BATTLE_SETUP);
        else
            gameState.SetResumeBattleSetup(1);
        moves.SetBattleFlag(0);
    }
    PushEvent(MAP_MODE_TURN);
    RunNextEvent();
    squadWiped = 0;
    ClearLastBattle();
}

void StrategyMap::ChoiceStep() {
    if (ModeFrame() == 0) {
        // Without the dialog's task nobody could answer: the question counts as answered no.
        if (confirmDialog.TaskId() < 0 || !taskScheduler.InUse(confirmDialog.TaskId())) {
            if (params[2] < 0)
                RunNextEvent();
            else
                RequestMode(MAP_MODE_EVALUATE_RULES);
            return;
        }
        confirmDialog.Open(params[0], params[1]);
    }
    const std::int16_t answer = confirmDialog.GetResult();
    if (answer == 0) return;
    if (params[2] < 0) {
        RunNextEvent();
        return;
    }
    if (answer == 1) gameState.SetFlag(params[2]);
    RequestMode(MAP_MODE_EVALUATE_RULES);
}

void StrategyMap::SwitchStageStep() {
    if (ModeFrame() != 0) return;
    gameState.ResetStageStatistics();
    gameState.SetStageNumber(params[0]);
    eventRules.ReloadStageTable();
    RunNextEvent();
}

void StrategyMap::QueueChoicePrompt(std::int16_t index, std::int16_t flag) {
    if (index < 0 || index >= rules::ChoicePromptCount) return;
    const rules::ChoicePrompt& prompt = rules::ChoicePrompts[index];
    QueueMessage(static_cast<std::int16_t>(prompt.messageType),
                 static_cast<std::int16_t>(prompt.oneButton), flag);
}

void StrategyMap::QueueMessage(std::int16_t type, std::int16_t oneButton, std::int16_t flag) {
    InsertEvent(MAP_MODE_CHOICE, type, oneButton, flag);
}

void StrategyMap::ClearLastBattle() {
    lastBattle = BattleRequest{};
    lastBattle.stage = lastBattle.playerSquad = lastBattle.enemySquad = -1;
}

std::int16_t StrategyMap::CharacterNode(std::int16_t c) {
    if (c <= 0 || gameState.CharacterInPlay(c) == 0) return -1;
    const std::int16_t squad = gameState.CharacterSquad(c);
    if (squad < 0 || squad >= MapSquad::Count) return 9;
    return squads[squad].node;
}

void StrategyMap::WriteSquadNode(std::int16_t squad, std::int16_t node) {
    squads[squad].node = node;
    gameState.SetSquadNode(squad, node);
}

void StrategyMap::SetSquadsNode(std::int16_t squad, std::int16_t node) {
    auto place = [this, node](std::int16_t n) {
        if (squads[n].exists == 0) return;
        WriteSquadNode(n, node);
        PlaceMarkerAtNode(n);
    };
    if (squad == -1) {
        for (std::int16_t n = 0; n < MapSquad::PlayerCount; ++n) place(n);
    } else if (squad >= 0 && squad < MapSquad::Count) {
        place(squad);
    }
    LayoutSquadMarkers();
}
