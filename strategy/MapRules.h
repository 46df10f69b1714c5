#pragma once
#include <cstdint>

#include "strategy/EventRules.h"

class MapRuleHost;

// The stage's event rules on the map: table 0 of the stage and the extra tables switched on,
// evaluated rule by rule (both conditions tested, and when both hold, both actions run), with
// the mark the actions that lead away from the map leave for the evaluation that runs them.
class MapRules {
  public:
    // Table 0 from the stage's archive entry, the extra tables that are switched on from theirs.
    void LoadTables();
    // Table 0 again, from the entry of the stage now current.
    void ReloadStageTable();
    // The rules of a rule archive entry into the table; their count (0 for a missing entry).
    static std::int16_t LoadTable(std::int16_t entry, MapEventRule* table);
    // Extra table t (1..15) loaded from its archive entry, or emptied.
    void SwitchTable(std::int16_t t, bool on);

    // Every rule of table 0, then of each extra table that is on.
    void Evaluate(MapRuleHost& map);
    // Condition kind 0..38 on the operands, 1 true, 0 false; an unknown kind is false.
    static std::int32_t TestCondition(const MapRuleHost& map, std::int32_t kind, std::int32_t a,
                                      std::int32_t b);
    // Action kind 0..72 on the operands; an unknown kind does nothing.
    void RunAction(MapRuleHost& map, std::int32_t kind, std::int32_t a, std::int32_t b);

    // An action of this evaluation leads away from the map.
    void SetLeaveFlag() { leaveFlag_ = 1; }
    std::int16_t LeaveFlag() const { return leaveFlag_; }
    std::int16_t Count(int t) const { return t >= 0 && t < rules::TableCount ? counts_[t] : 0; }

  private:
    MapEventRule* tables_[rules::TableCount] = {};
    std::int16_t counts_[rules::TableCount] = {};
    std::int16_t leaveFlag_ = 0;
};
