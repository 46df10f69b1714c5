#pragma once
#include <cstdint>

#include "game/GameState.h"
#include "game/RecordTypes.h"

// A read-only view of a map node record, its words named: the icon type, the map position, up
// to five links with the road shape of each, and the six attribute values the location panel
// shows. A node outside the table reads as an empty node (all zero).
class MapNodeView {
  public:
    static constexpr int LinkCount = 5;
    static constexpr int AttributeCount = 6;
    // The record's words; tests build records by them.
    static constexpr int TypeWord = 1;
    static constexpr int XWord = 4, YWord = 5;
    static constexpr int LinkWord = 6;
    static constexpr int RoadWord = LinkWord + LinkCount;
    static constexpr int AttributeWord = RoadWord + LinkCount;

    explicit MapNodeView(const MapNode* record) : record_(record) {}
    // Node n of the game's tables.
    static MapNodeView At(std::int32_t node) { return MapNodeView(gameState.Tables().Node(node)); }

    bool Exists() const { return record_ != nullptr; }
    std::int16_t Type() const { return Word(TypeWord); }
    std::int16_t X() const { return Word(XWord); }
    std::int16_t Y() const { return Word(YWord); }
    // Link slot i (0..4): a node number, 0 for none.
    std::int16_t Link(int i) const { return InRange(i, LinkCount) ? Word(LinkWord + i) : 0; }
    // The road shape of link slot i.
    std::int16_t Road(int i) const { return InRange(i, LinkCount) ? Word(RoadWord + i) : 0; }
    std::int16_t Attribute(int i) const {
        return InRange(i, AttributeCount) ? Word(AttributeWord + i) : 0;
    }

  private:
    static bool InRange(int i, int count) { return i >= 0 && i < count; }
    std::int16_t Word(int w) const { return record_ ? record_->words[w] : 0; }

    const MapNode* record_;
};
