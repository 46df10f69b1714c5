#include "battle/BattleOutcome.h"

#include "battle/BattleRules.h"
#include "engine/SceneId.h"
#include "game/GameState.h"

namespace {

// Cast numbers: 1..13 lose the game when they fall, 14..22 count as lost units; 3..22 gain
// bond from a victory led by 1 or 2.
constexpr std::int16_t LastLeadingCast = 13;
constexpr std::int16_t FirstCountedCast = 14;
constexpr std::int16_t LastCast = 22;
constexpr std::int16_t BondLeaderA = 1, BondLeaderB = 2, FirstBondMember = 3;
constexpr std::int16_t BondCondition = 50;
constexpr std::int16_t ForcedRoundLimit = 20;
constexpr std::int16_t DefeatLongForcedBattle = 2;
constexpr std::int32_t GameOverFlag = 0;

// A side counts as wiped out as the rules count it: an empty slot, and the role slots beside a
// boss, count as down.
int DownOnSide(const BattleOutcome& o, int side) {
    int n = 0;
    for (int slot = 0; slot < 3; ++slot) n += o.down[side * 3 + slot] ? 1 : 0;
    return n;
}

void NextForcedPair(GameState& game) {
    BattleRequest& q = *game.GetBattleRequest();
    if (game.BattleSeriesDone()) {
        game.SetForcedBattle(0);
        return;
    }
    game.NextSeriesBattle(&q.playerSquad, &q.enemySquad);
}

}  // namespace

BattleOutcome BattleOutcome::Of(const BattleRules& rules, GameState& game, bool victoryKey,
                                bool startedAsEvent) {
    BattleOutcome o;
    o.eventBattleNumber = game.EventBattleNumber();
    o.recordBattle = game.IsEventBattle() != 0 && o.eventBattleNumber != -1;
    o.startedAsEvent = startedAsEvent;
    for (int u = 0; u < battle::UnitCount; ++u) {
        o.characters[u] = rules.unitCharacter[u];
        o.hp[u] = rules.hp[u];
        o.down[u] = rules.down[u] != 0;
    }
    for (std::int16_t side = 0; side < 2; ++side) o.bossSide[side] = rules.IsBossSide(side) != 0;
    o.armyWritten = !victoryKey;
    o.enemyWiped = DownOnSide(o, 1) == 3;
    // The victory key leaves the army's side uncounted.
    o.playerWiped = o.armyWritten && DownOnSide(o, 0) == 3;
    if (!o.recordBattle && o.enemyWiped) {
        // Worked out before a forced battle moves the request on to its next squad.
        const std::int16_t beaten = game.GetBattleRequest()->enemySquad;
        o.manaReward = game.EnemySquadReward(game.SquadDefinition(beaten));
    }
    return o;
}

void BattleOutcome::Apply(GameState& game) const {
    if (recordBattle)
        ApplyEventBattle(game);
    else
        ApplySquadBattle(game);
}

void BattleOutcome::ApplyEventBattle(GameState& game) const {
    const EventBattleRecord* record = game.GetEventBattleRecord(eventBattleNumber);
    const std::int16_t script = record ? record->nextScript : -1;
    if (script == -1) {
        game.ClearEventBattle();
        game.RequestScene(SceneStrategyMap, 0);
    } else {
        game.SetAdvScript(script);
        game.SetResumeTextBlock(0);
        game.ClearEventBattle();
        game.RequestScene(SceneAdv, 0);
    }
    // The record the story's commands fill is cleared whichever record was fought.
    game.ClearEventBattleRecord(0);
}

void BattleOutcome::WriteBackSide(GameState& game, std::int16_t side) const {
    const BattleRequest& q = *game.GetBattleRequest();
    const std::int16_t squad = side == 0 ? q.playerSquad : q.enemySquad;
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        const int u = side * 3 + slot;
        const std::int16_t c = characters[u];
        // Only the boss fights for a boss side: the other slots are not its units.
        if (c == 0 || (bossSide[side] && slot != 1)) continue;
        if (::CharacterRecord* r = game.CharacterRecord(c)) r->hp = hp[u];
        if (!down[u]) continue;
        const std::int16_t member = game.SquadMember(squad, slot);
        if (side == 0) {
            game.CancelTraining(member);
            game.SetCharacterInPlay(member, 0);
            game.AssignToSquad(squad, slot, 0);
            if (member >= 1 && member <= LastLeadingCast) game.SetFlag(GameOverFlag);
            if (member >= FirstCountedCast && member <= LastCast) game.CountUnitLost();
        } else {
            game.SetCharacterInPlay(member, 0);
            game.AssignToSquad(squad, slot, 0);
        }
    }
}

void BattleOutcome::ApplySquadBattle(GameState& game) const {
    BattleRequest& q = *game.GetBattleRequest();
    q.ended = 1;
    q.word7 = 0;
    if (armyWritten) WriteBackSide(game, 0);
    WriteBackSide(game, 1);

    const bool listed = game.IsBattleSeriesListed() != 0;
    if (enemyWiped) {
        q.enemyWiped = 1;
        // The one place the reward is paid, whether the map or the story comes next.
        game.AddManaReserve(manaReward);
        game.SetBattleRoundCount(0);
        AddVictoryBond(game);
        if (game.ForcedBattle()) {
            if (!listed) {
                const std::int16_t next = game.SquadCallsNext(q.enemySquad)
                                              ? game.EnemySquadAtNode(q.enemyNode)
                                              : static_cast<std::int16_t>(-1);
                if (next >= 0) {
                    q.enemySquad = next;
                } else {
                    game.SetForcedBattle(0);
                    game.SetMapBackdropOff(0);
                }
            } else {
                NextForcedPair(game);
            }
        }
    } else if (game.ForcedBattle()) {
        game.CountBattleRound();
        if (game.BattleRoundCount() > ForcedRoundLimit) {
            game.SetFlag(GameOverFlag);
            game.SetDefeatReason(DefeatLongForcedBattle);
        }
    }
    if (playerWiped) {
        q.playerWiped = 1;
        if (game.ForcedBattle() && game.IsNodeOccupied(q.enemyNode, 0) == 0) {
            if (!listed)
                game.SetForcedBattle(0);
            else
                NextForcedPair(game);
        }
    }

    if (!startedAsEvent || game.TestFlag(GameOverFlag) || game.ForcedBattle()) {
        game.RequestScene(SceneStrategyMap, 0);
    } else {
        // A squad battle the story started goes back to the story.
        if (enemyWiped) game.ClearBattleRequest();
        game.ClearEventBattle();
        game.RequestScene(SceneAdv, 0);
    }
}

void BattleOutcome::AddVictoryBond(GameState& game) const {
    bool led = false;
    for (int u = 0; u < 3; ++u)
        if (characters[u] == BondLeaderA || characters[u] == BondLeaderB) led = true;
    if (!led) return;
    for (int u = 0; u < 3; ++u) {
        const std::int16_t c = characters[u];
        if (c >= FirstBondMember && c <= LastCast &&
            game.CharacterCondition(BondLeaderA) >= BondCondition)
            game.AddCharacterBond(c, 1);
    }
}
