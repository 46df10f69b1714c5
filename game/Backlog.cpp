/*
 * Holds messages in a ring where an append to a full ring overwrites the oldest, so a reference
 * from Entry shows new contents afterwards.
 */
#include "game/Backlog.h"

void Backlog::Clear() {
    head_ = 0;
    reserved_ = 0;
    wrapped_ = 0;
    for (MessageRecord& entry : entries_) {
        entry.lineCount = 0;
        entry.voice = -1;
        for (MessageLine& line : entry.lines) {
            line.chars = 0;
            line.stop = 0;
            line.text[0] = 0;
        }
    }
}

void Backlog::Append(const MessageRecord& record) {
    entries_[head_] = record;
    ++head_;
    if (head_ >= Capacity) {
        wrapped_ = 1;
        head_ = 0;
    }
}

const MessageRecord& Backlog::Entry(int i) const {
    return entries_[Wrap(i)];
}

bool Backlog::Exists(int i) const {
    // Before the first wrap, i = -1 becomes 399 and tests false.
    return wrapped_ || Wrap(i) < head_;
}
