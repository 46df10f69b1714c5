// The strategy map's event queue: the map modes waiting to run.
#include "game/GameState.h"
#include "strategy/StrategyMap.h"

void StrategyMap::PushEvent(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                            std::int16_t p4) {
    EventQueue& q = events;
    // The map falls back to the turn after everything queued: one turn at the end is enough.
    if (type == MAP_MODE_TURN && q.count > 0 && q.entries[q.count - 1].kind == MAP_MODE_TURN)
        return;
    if (q.count >= EventQueue::Capacity) return;
    EventQueueEntry& e = q.entries[q.count];
    e.kind = type;
    e.params[0] = p1;
    e.params[1] = p2;
    e.params[2] = p3;
    e.params[3] = p4;
    ++q.count;
}

void StrategyMap::InsertEvent(std::int16_t type, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                              std::int16_t p4, std::int16_t p5) {
    EventQueue& q = events;
    if (q.count >= EventQueue::Capacity) return;
    // Behind what was inserted since the last request, in front of everything older.
    int at = q.readPosition + q.inserted;
    if (at > q.count) at = q.count;
    if (at < 0) at = 0;
    for (int i = q.count; i > at; --i) q.entries[i] = q.entries[i - 1];
    q.entries[at] = EventQueueEntry{type, {p1, p2, p3, p4, p5}};
    ++q.inserted;
    ++q.count;
}

void StrategyMap::InsertEventRecord(std::int16_t type, const std::int16_t p[5]) {
    InsertEvent(type, p[0], p[1], p[2], p[3], p[4]);
}

void StrategyMap::RunNextEvent() {
    EventQueue& q = events;
    if (q.readPosition >= 0 && q.readPosition < q.count &&
        q.entries[q.readPosition].kind != MAP_MODE_NONE) {
        const EventQueueEntry e = q.entries[q.readPosition];
        RequestModeFromEvent(e.kind, e.params);
        ++q.readPosition;
        if (q.readPosition == q.count) {
            // Drained: the stored copy goes as well.
            gameState.ClearEventQueue();
            for (EventQueueEntry& entry : q.entries) {
                entry.kind = MAP_MODE_NONE;
                entry.params[0] = -1;
            }
            q.readPosition = 0;
            q.count = 0;
        }
    }
    if (q.inserted > 0) --q.inserted;
}

std::int16_t StrategyMap::PeekNextEventType() const {
    const EventQueue& q = events;
    if (q.count == 0 || q.readPosition < 0 || q.readPosition >= q.count) return -1;
    return q.entries[q.readPosition].kind;
}

std::int16_t StrategyMap::FindEvent(std::int16_t type) const {
    const EventQueue& q = events;
    for (int i = q.readPosition < 0 ? 0 : q.readPosition; i < q.count; ++i)
        if (q.entries[i].kind == type) return static_cast<std::int16_t>(i);
    return -1;
}

void StrategyMap::ClearEventQueue() {
    EventQueue& q = events;
    for (EventQueueEntry& entry : q.entries) {
        entry.kind = MAP_MODE_NONE;
        entry.params[0] = 0;
    }
    q.count = q.readPosition = q.inserted = 0;
}

void StrategyMap::SaveEventQueue() {
    gameState.StoreEventQueue(events.entries, events.count, events.readPosition, events.inserted);
}

void StrategyMap::RestoreEventQueue() {
    EventQueue& q = events;
    gameState.LoadEventQueue(q.entries, &q.count, &q.readPosition, &q.inserted);
    // A stored copy from a broken save must not send the queue outside its entries.
    if (q.count < 0 || q.count > EventQueue::Capacity) q.count = 0;
    if (q.readPosition < 0 || q.readPosition > q.count) q.readPosition = 0;
    if (q.inserted < 0 || q.readPosition + q.inserted > q.count) q.inserted = 0;
}
