#pragma once
#include <cstdint>

// Limits of one message: three lines of at most 50 two-byte Shift-JIS characters.
constexpr int MessageLineBytes = 100;
constexpr int MessageLineMaxChars = MessageLineBytes / 2;
constexpr int MessageRecordLines = 3;

// One line of story text: its characters (two bytes each, lead byte first) and whether the
// story waits for the player after it.
struct MessageLine {
    std::int16_t chars = 0;
    std::uint8_t text[MessageLineBytes] = {};
    std::int16_t stop = 0;
};

// One message as the message window shows it and the backlog keeps it. The voice id travels
// with the record so that the backlog can replay it; -1 is none.
struct MessageRecord {
    MessageLine lines[MessageRecordLines];
    std::int16_t lineCount = 0;
    std::int16_t voice = -1;
};

static_assert(sizeof(MessageLine) == 104, "a message line is 104 bytes");
static_assert(sizeof(MessageRecord) == 316, "a message record is 316 bytes");
