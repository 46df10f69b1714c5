// The stage's event rules: the rule tables read from the rule archive, their evaluation, and
// the map modes that evaluate them (12), ask a yes / no question for them (13) and switch the
// stage (20).
#include <cstring>

#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveBuffer.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "strategy/EventRules.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"
#include "ui/ConfirmDialog.h"

namespace {

// The rule tables live for the whole run.
MapEventRule ruleStore[rules::TableCount][rules::TableCapacity];

// The defeat reasons' messages follow the prompt table's types.
constexpr std::int16_t DefeatMessageBase = 8;

// The value is put together byte by byte, lowest byte first, so the record needs no alignment and
// the host's byte order does not matter. The bytes 10 01 00 00 (hex) give 0x110, which is 272, and
// four FF bytes give -1.
std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

namespace rules {

// An index outside the store gives null, which LoadRuleTable and EvaluateRules both take as a
// table without rules.
MapEventRule* Table(int t) {
    return t >= 0 && t < TableCount ? ruleStore[t] : nullptr;
}

// Returns how many rules were written. Records of the table past that number keep what they held
// before, so a reader has to stop at the count. Null bytes or a null table count as no rules.
std::int16_t DecodeRuleTable(const std::uint8_t* bytes, std::uint32_t size, MapEventRule* table) {
    if (bytes == nullptr || table == nullptr) return 0;
    std::uint32_t count = size / RuleSize;
    // An entry longer than a table keeps the rules that fit; a part record at the end is dropped.
    if (count > static_cast<std::uint32_t>(TableCapacity)) count = TableCapacity;
    for (std::uint32_t r = 0; r < count; ++r) {
        const std::uint8_t* p = bytes + r * RuleSize;
        MapEventRule& rule = table[r];
        MapEventRule::Term* terms[4] = {&rule.condition[0], &rule.condition[1], &rule.action[0],
                                        &rule.action[1]};
        for (int t = 0; t < 4; ++t) {
            // A record is four terms of three 32-bit values: two conditions, then two actions.
            // Term 3 starts at byte 36 and its last value at byte 44, so the reads reach byte 47
            // and RuleSize must not be less than 48.
            terms[t]->kind = ReadI32(p + 12 * t);
            terms[t]->a = ReadI32(p + 12 * t + 4);
            terms[t]->b = ReadI32(p + 12 * t + 8);
        }
    }
    return static_cast<std::int16_t>(count);
}

}  // namespace rules

// Table 0 follows the stage number and is loaded without asking whether it is enabled. Each
// further table has its own archive entry; a disabled one still gets its pointer but a count of 0,
// so it runs no rule until it is switched on.
void StrategyMap::LoadRuleTables() {
    ruleTables[0] = rules::Table(0);
    ruleCounts[0] = LoadRuleTable(gameState.StageNumber(), ruleTables[0]);
    for (std::int16_t t = 1; t < rules::TableCount; ++t) {
        ruleTables[t] = rules::Table(t);
        ruleCounts[t] = gameState.IsRuleTableEnabled(t)
                            ? LoadRuleTable(static_cast<std::int16_t>(t + rules::ExtraEntryOffset),
                                            ruleTables[t])
                            : 0;
    }
}

// Table 0 is refused because it belongs to the stage and changes through SwitchStageStep.
// Switching off only zeroes the count, which also ends a running evaluation of that table. The
// enabled state in gameState is not touched here, and EvaluateRules asks for it as well.
void StrategyMap::SwitchRuleTable(std::int16_t t, bool on) {
    if (t < 1 || t >= rules::TableCount) return;
    if (!on) {
        ruleCounts[t] = 0;
        return;
    }
    if (ruleTables[t] == nullptr) ruleTables[t] = rules::Table(t);
    ruleCounts[t] =
        LoadRuleTable(static_cast<std::int16_t>(t + rules::ExtraEntryOffset), ruleTables[t]);
}

std::int16_t StrategyMap::LoadRuleTable(std::int16_t entry, MapEventRule* table) {
    if (archiveManager == nullptr || table == nullptr || entry < 0) return 0;
    ArchiveBuffer buffer;
    const std::uint32_t size = archiveManager->LoadMapRules(entry, buffer);
    // The smaller of the reported size and the buffer's own size limits the decoding, so a short
    // buffer is not read past its end.
    const std::uint32_t held = size < buffer.Size() ? size : buffer.Size();
    return rules::DecodeRuleTable(buffer.Data(), held, table);
}

void StrategyMap::EvaluateRules() {
    // EvaluateRulesStep looks at leaveFlag after the pass, so a value from an earlier pass must
    // not survive into this one.
    leaveFlag = 0;
    leaveFlag2 = 0;
    for (std::int16_t t = 0; t < rules::TableCount; ++t) {
        if (t > 0 && gameState.IsRuleTableEnabled(t) == 0) continue;
        // The table and its count are read anew for each rule: an action may reload or switch
        // off a table while it is evaluated.
        for (std::int32_t r = 0;
             ruleTables[t] != nullptr && r < ruleCounts[t] && r < rules::TableCapacity; ++r) {
            // The rule is copied because its first action may reload the table and overwrite the
            // record. The second action must still come from the rule whose conditions were
            // tested.
            const MapEventRule rule = ruleTables[t][r];
            // Both conditions are run before either result is looked at; the second is tested even
            // when the first gave 0.
            const std::int32_t r1 =
                TestCondition(rule.condition[0].kind, rule.condition[0].a, rule.condition[0].b);
            const std::int32_t r2 =
                TestCondition(rule.condition[1].kind, rule.condition[1].a, rule.condition[1].b);
            if (r1 == 0 || r2 == 0) continue;
            RunAction(rule.action[0].kind, rule.action[0].a, rule.action[0].b);
            RunAction(rule.action[1].kind, rule.action[1].a, rule.action[1].b);
        }
    }
}

void StrategyMap::EvaluateRulesStep() {
    // A lost stage ends here: no rule is evaluated and no turn is queued, only the game over
    // picture, with a message if there is a reason. Reason 1 becomes message type 9.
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
    // A flagged battle is queued ahead of the turn. If leaveFlag is set, the set-up is noted in
    // gameState instead, and LoadSquads brings it up at the next map start. The flag is cleared
    // either way, so one battle is not queued twice.
    if (moves.BattleFlag() == 1) {
        if (leaveFlag == 0)
            PushEvent(MAP_MODE_BATTLE_SETUP);
        else
            gameState.SetResumeBattleSetup(1);
        moves.SetBattleFlag(0);
    }
    PushEvent(MAP_MODE_TURN);
    RunNextEvent();
    // The wiped mark and the last battle serve one evaluation. Left standing, they would show the
    // same battle to the rules again on the next pass.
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
    // The dialog is polled each frame, and 0 means that no answer has come yet. A negative flag in
    // params[2] marks a plain message, which goes on with the queue whatever the answer.
    const std::int16_t answer = confirmDialog.GetResult();
    if (answer == 0) return;
    if (params[2] < 0) {
        RunNextEvent();
        return;
    }
    // The flag has to be set before the rules run again, since they are called up to react to the
    // answer. Any answer other than 1 leaves the flag as it was.
    if (answer == 1) gameState.SetFlag(params[2]);
    RequestMode(MAP_MODE_EVALUATE_RULES);
}

void StrategyMap::SwitchStageStep() {
    if (ModeFrame() != 0) return;
    gameState.ResetStageStatistics();
    // The number must be stored before the load below, which asks gameState for it to find the
    // archive entry. Only table 0 is exchanged; the other tables keep their rules.
    gameState.SetStageNumber(params[0]);
    if (ruleTables[0] == nullptr) ruleTables[0] = rules::Table(0);
    ruleCounts[0] = LoadRuleTable(gameState.StageNumber(), ruleTables[0]);
    RunNextEvent();
}

void StrategyMap::QueueChoicePrompt(std::int16_t index, std::int16_t flag) {
    if (index < 0 || index >= rules::ChoicePromptCount) return;
    const rules::ChoicePrompt& prompt = rules::ChoicePrompts[index];
    QueueMessage(static_cast<std::int16_t>(prompt.messageType),
                 static_cast<std::int16_t>(prompt.oneButton), flag);
}

// The arguments become params[0] to params[2] of ChoiceStep. A flag of -1 makes it a message
// without consequence; from 0 up, an answer of 1 sets that flag.
void StrategyMap::QueueMessage(std::int16_t type, std::int16_t oneButton, std::int16_t flag) {
    InsertEvent(MAP_MODE_CHOICE, type, oneButton, flag);
}

void StrategyMap::ClearLastBattle() {
    lastBattle = BattleRequest{};
    // Zero is a real squad number, so the cleared record needs -1 to say that there was no battle.
    lastBattle.stage = lastBattle.playerSquad = lastBattle.enemySquad = -1;
}

// Gives -1 for a character who is not in play, and the fixed value 9 for one who is in play but in
// none of the map's squads.
std::int16_t StrategyMap::CharacterNode(std::int16_t c) {
    if (c <= 0 || gameState.CharacterInPlay(c) == 0) return -1;
    const std::int16_t squad = gameState.CharacterSquad(c);
    if (squad < 0 || squad >= MapSquad::Count) return 9;
    return squads[squad].node;
}

// The map's working copy and the game's copy are written together. The squad number is not checked
// here, so the caller must pass a valid one.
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
    // Each marker was put on the bare node position, so squads sent to one node lie on top of each
    // other until this spreads them.
    LayoutSquadMarkers();
}
