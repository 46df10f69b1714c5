#pragma once
#include <cstdint>

// The pools of a scene hand out ids 0, 1, 2 ... in order until the last one has been given,
// and only then look for the first free slot from 0: within a scene an id is not reused
// before the pool has wrapped. Returns the id, or `capacity` when every slot is used.
template <class Slot>
int HandOutId(std::int16_t& nextId, std::int16_t& wrapped, const Slot* slots, int capacity) {
    if (!wrapped) {
        int n = nextId++;
        if (nextId > capacity - 1) wrapped = 1;
        return n;
    }
    for (int i = 0; i < capacity; ++i) {
        if (!slots[i].used) return i;
    }
    return capacity;
}
