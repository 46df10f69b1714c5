#pragma once
#include <cstdint>

struct BattleRequest;

// What the stage's event rules see of the strategy map: what the conditions read (where the
// characters stand, the arrivals, the last battle, the waiting events) and what the actions
// ask of it (map modes inserted after what was inserted so far, squads moved or placed, the
// squad pointer, the phase banner's switch). The map hands it to the rules for each call.
class MapRuleHost {
  public:
    // The bases the arrival marks cover.
    static constexpr int ArrivalMarkCount = 37;

    // ---- what the conditions read ----
    // -1 when the character is not in play, 9 when in play but in no squad, else its squad's node.
    virtual std::int16_t CharacterNode(std::int16_t character) const = 0;
    // How a base was last reached: 0 not, 1 by the player, 2 by the enemy.
    virtual std::int16_t ArrivalMark(std::int16_t base) const = 0;
    // The battle just applied, and whether it wiped out a squad.
    virtual const BattleRequest& LastBattle() const = 0;
    virtual std::int16_t SquadWiped() const = 0;
    // The first waiting event of that type, -1 none.
    virtual std::int16_t FindEvent(std::int16_t type) const = 0;

    // ---- what the actions do ----
    virtual void InsertEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                             std::int16_t p3 = -1, std::int16_t p4 = -1, std::int16_t p5 = -1) = 0;
    // A yes / no prompt of the prompt table; yes sets the flag (none when negative).
    virtual void QueueChoicePrompt(std::int16_t index, std::int16_t flag) = 0;
    // The node of a squad (-1: of every existing player squad) on the map and in the game.
    virtual void SetSquadsNode(std::int16_t squad, std::int16_t node) = 0;
    // The node the last moved squad came from.
    virtual std::int16_t PreviousNode() const = 0;
    virtual void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) = 0;
    // An enemy squad of the definition on the node; its squad number, -1 none.
    virtual std::int16_t PlaceEnemySquad(std::int16_t definition, std::int16_t node,
                                         std::int16_t shown) = 0;
    // While 1, ending a phase queues the phase banner.
    virtual void SetBannerSwitch(std::int16_t flag) = 0;

  protected:
    ~MapRuleHost() = default;
};
