#pragma once
#include <cstdint>

#include "game/MessageRecord.h"

// The last 400 messages of the story, a ring kept by the game object so that it survives the
// screens the story scene calls. While not wrapped, entries 0 .. head - 1 exist (0 the oldest);
// once wrapped all exist, entry head the oldest and head - 1 (mod 400) the newest.
class Backlog {
  public:
    static constexpr int Capacity = 400;

    Backlog() { Clear(); }

    // Empties the store: head, the reserved word and the wrapped flag 0; every entry without
    // lines and without voice.
    void Clear();
    // Writes the record at head and moves head on, wrapping after the 400th.
    void Append(const MessageRecord& record);

    // Entry i (0..399); an index outside the ring is taken modulo 400.
    const MessageRecord& Entry(int i) const;
    // Whether entry i holds a message written since the last clear.
    bool Exists(int i) const;
    std::int16_t Head() const { return head_; }
    std::int16_t Wrapped() const { return wrapped_; }
    // How many entries exist: head, or 400 once wrapped.
    std::int16_t Count() const { return wrapped_ ? static_cast<std::int16_t>(Capacity) : head_; }

    // i taken into 0..399.
    static int Wrap(int i) { return ((i % Capacity) + Capacity) % Capacity; }

  private:
    MessageRecord entries_[Capacity];
    std::int16_t head_ = 0;
    std::int16_t reserved_ = 0;  // cleared with the rest; nothing reads it
    std::int16_t wrapped_ = 0;
};
