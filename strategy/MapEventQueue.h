#pragma once
#include <cstdint>

#include "game/GameState.h"

using EventQueueEntry = GameState::EventQueueEntry;

// The map's queue of map modes: appended to, or inserted in front of what waits, in the order
// of insertion. Kept in the game object across scene changes.
class MapEventQueue {
  public:
    static constexpr int Capacity = GameState::EventQueueLength;

    // A turn after a turn is not appended twice. A full queue drops the new entry.
    void Push(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
              std::int16_t p4);
    // Behind what was inserted since the last mode request, in front of everything older.
    void Insert(std::int16_t type, const std::int16_t params[5]);
    // The entry at the read position, moved past; false for an empty queue. The last entry
    // taken empties the queue and the game's stored copy.
    bool TakeNext(EventQueueEntry& out);
    // A mode request starts a new run of insertions; a run of the queue that found nothing to
    // request still ends one insertion.
    void StartInsertions() { inserted = 0; }
    void EndOneInsertion() {
        if (inserted > 0) --inserted;
    }
    // The type at the read position, -1 for an empty queue.
    std::int16_t PeekType() const;
    // The first entry of that type from the read position on, -1 none.
    std::int16_t Find(std::int16_t type) const;
    void Clear();
    // To and from the game object's stored copy; a broken copy is read as far as it is sound.
    void Save() const;
    void Restore();

    std::int16_t Count() const { return count; }
    std::int16_t ReadPosition() const { return readPosition; }
    // Entries inserted since the last mode request that have not run yet.
    std::int16_t Inserted() const { return inserted; }
    // Entry i (0..Capacity - 1); an empty entry outside.
    const EventQueueEntry& Entry(int i) const;

  private:
    EventQueueEntry entries[Capacity];
    std::int16_t count = 0;
    std::int16_t readPosition = 0;
    std::int16_t inserted = 0;
};
