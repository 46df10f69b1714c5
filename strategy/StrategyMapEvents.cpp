// The strategy map's event queue: the map modes waiting to run.
#include "game/GameState.h"
#include "strategy/MapEventQueue.h"
#include "strategy/StrategyMap.h"

// Keeps the waiting map modes in a fixed array with a read position. Push adds at the end, while
// Insert places an event ahead of those still waiting but behind the ones inserted just before it.
// RunNextEvent takes the entry at the read position and requests its mode, and the map's steps
// call it when they finish, which chains one mode to the next. Save and Restore pass the whole
// queue, positions included, to and from the game state.
void MapEventQueue::Push(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                         std::int16_t p4) {
    // The map falls back to the turn after everything queued: one turn at the end is enough.
    if (type == MAP_MODE_TURN && count > 0 && entries[count - 1].kind == MAP_MODE_TURN) return;
    // A full queue drops the event without telling the caller.
    if (count >= Capacity) return;
    EventQueueEntry& e = entries[count];
    e.kind = type;
    e.params[0] = p1;
    e.params[1] = p2;
    e.params[2] = p3;
    e.params[3] = p4;
    ++count;
}

void MapEventQueue::Insert(std::int16_t type, const std::int16_t p[5]) {
    if (count >= Capacity) return;
    // Inserted events keep their call order. With readPosition 2, inserted 1 and count 5 the new
    // entry goes to index 3, and the old entries 3 and 4 move to 4 and 5.
    int at = readPosition + inserted;
    // Draining resets count and readPosition but not inserted, so the sum can pass the end. With
    // count 0 and inserted 1 the entry still goes to index 0 and leaves no gap.
    if (at > count) at = count;
    if (at < 0) at = 0;
    for (int i = count; i > at; --i) entries[i] = entries[i - 1];
    entries[at] = EventQueueEntry{type, {p[0], p[1], p[2], p[3], p[4]}};
    ++inserted;
    ++count;
}

bool MapEventQueue::TakeNext(EventQueueEntry& out) {
    if (readPosition < 0 || readPosition >= count || entries[readPosition].kind == MAP_MODE_NONE)
        return false;
    // Copied before the wipe below, which may clear this very entry.
    out = entries[readPosition];
    ++readPosition;
    if (readPosition == count) {
        // Drained: the stored copy goes as well.
        gameState.ClearEventQueue();
        for (EventQueueEntry& entry : entries) {
            entry.kind = MAP_MODE_NONE;
            entry.params[0] = -1;
        }
        readPosition = 0;
        count = 0;
    }
    return true;
}

std::int16_t MapEventQueue::PeekType() const {
    if (count == 0 || readPosition < 0 || readPosition >= count) return -1;
    return entries[readPosition].kind;
}

// The result is an index into the entries, not a distance from the read position. Entries already
// taken are skipped.
std::int16_t MapEventQueue::Find(std::int16_t type) const {
    for (int i = readPosition < 0 ? 0 : readPosition; i < count; ++i)
        if (entries[i].kind == type) return static_cast<std::int16_t>(i);
    return -1;
}

// Empties the working queue but leaves the stored copy alone, unlike the drain in TakeNext.
void MapEventQueue::Clear() {
    for (EventQueueEntry& entry : entries) {
        entry.kind = MAP_MODE_NONE;
        entry.params[0] = 0;
    }
    count = readPosition = inserted = 0;
}

void MapEventQueue::Save() const {
    gameState.StoreEventQueue(entries, count, readPosition, inserted);
}

void MapEventQueue::Restore() {
    gameState.LoadEventQueue(entries, &count, &readPosition, &inserted);
    // A stored copy from a broken save must not send the queue outside its entries.
    if (count < 0 || count > Capacity) count = 0;
    // Checked after count because it is measured against it: a rejected count of 0 also sends a
    // positive readPosition back to 0.
    if (readPosition < 0 || readPosition > count) readPosition = 0;
    if (inserted < 0 || readPosition + inserted > count) inserted = 0;
}

// The bound is Capacity, not count, so slots with no waiting event can be read too. The fallback
// is static because a reference to it is returned.
const EventQueueEntry& MapEventQueue::Entry(int i) const {
    static const EventQueueEntry none{};
    return i >= 0 && i < Capacity ? entries[i] : none;
}

// ---- the map's side ----

void StrategyMap::PushEvent(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                            std::int16_t p4) {
    events.Push(type, p1, p2, p3, p4);
}

void StrategyMap::InsertEvent(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                              std::int16_t p4, std::int16_t p5) {
    const std::int16_t p[5] = {p1, p2, p3, p4, p5};
    events.Insert(type, p);
}

void StrategyMap::InsertEventRecord(std::int16_t type, const std::int16_t p[5]) {
    events.Insert(type, p);
}

void StrategyMap::RunNextEvent() {
    EventQueueEntry e;
    if (events.TakeNext(e)) RequestModeFromEvent(e.kind, e.params);
    events.EndOneInsertion();
}

std::int16_t StrategyMap::PeekNextEventType() const {
    return events.PeekType();
}

std::int16_t StrategyMap::FindEvent(std::int16_t type) const {
    return events.Find(type);
}

void StrategyMap::ClearEventQueue() {
    events.Clear();
}

void StrategyMap::SaveEventQueue() {
    events.Save();
}

void StrategyMap::RestoreEventQueue() {
    events.Restore();
}
