#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "scenario/OpcodeTable.h"

class ArchiveManager;

// The size of an interpreter's script buffer; no script may be longer.
constexpr std::int32_t ScriptBufferBytes = 65536;
// Every record and every line end begins with this byte.
constexpr std::uint8_t ScriptMarker = 0x23;  // '#'
// Line codes that end the lines of a text run.
constexpr std::int16_t LineCodeEndBlock = 1;
constexpr std::int16_t LineCodeEnd = 2;
constexpr std::int16_t LineCodeStop = 3;
// The longest line a message or choice row holds, in bytes.
constexpr std::int32_t ScriptLineMaxBytes = 100;
// Rows of the choice window.
constexpr int ScriptMaxChoices = 4;

// What is wrong with a script, found where the bytes are read.
enum class ScriptError : std::int16_t {
    None = 0,
    NoArchive,        // no archive manager to load from
    LoadFailed,       // no such entry, or it could not be read
    TooLarge,         // longer than the script buffer
    MissingMarker,    // a record does not begin with '#'
    Truncated,        // a record, operand or line runs past the end of the script
    UnknownOpcode,    // an opcode outside the interpreter's table
    LineTooLong,      // a text line of more characters than a message line holds
    TooManyChoices,   // more rows than the choice window has
    NoChoices,        // a choice without rows, which could never be answered
    ChoiceNotClosed,  // the rows of a choice are not followed by CHOICE_END
    BlockNotFound,    // the text block to resume at is not in the script
};

const char* ScriptErrorText(ScriptError error);

// One record as read: '#', the opcode, its operands.
struct ScriptRecord {
    std::int32_t at = 0;  // offset of the '#'
    std::int16_t opcode = 0;
    std::int16_t operandCount = 0;
    std::int32_t operandsAt = 0;  // offset of the first operand
    std::int32_t next = 0;        // offset behind the operands
    std::array<std::int16_t, MaxOperandCount> operands{};
};

// One line of a text run: Shift-JIS bytes up to '#', then the 16-bit line code.
struct ScriptLine {
    std::int32_t textAt = 0;
    std::int32_t length = 0;  // bytes; the line counts length / 2 characters
    std::int16_t code = 0;
    std::int32_t next = 0;  // offset behind the code
};

// A loaded scenario or map script and the rules for reading it. Every read is checked against
// the loaded size, so a broken script gives an error instead of a read beyond its bytes.
class ScenarioScript {
  public:
    // Copies `size` bytes in. An empty or oversized script leaves the buffer empty.
    ScriptError Load(const std::uint8_t* bytes, std::uint32_t size);
    // Scenario script n of the scenario archive, unscrambled by the archive manager.
    ScriptError LoadScenario(ArchiveManager* archive, std::int16_t n);
    // Map script n of the map-script archive.
    ScriptError LoadMap(ArchiveManager* archive, std::int16_t n);
    void Unload() { size_ = 0; }

    std::int32_t Size() const { return size_; }
    const std::uint8_t* Data() const { return bytes_.data(); }

    bool IsMarkerAt(std::int32_t at) const { return InBounds(at, 1) && bytes_[at] == ScriptMarker; }
    // The int16 at an offset; false when it does not lie wholly inside the script.
    bool WordAt(std::int32_t at, std::int16_t& out) const;

    // Reads the record at `at` with the given operand-count table (the ADV or the map table).
    ScriptError ReadRecord(std::int32_t at, std::span<const std::uint8_t> lengths,
                           ScriptRecord& out) const;
    // Reads the line at `at`. A line of more than 50 characters (100 bytes) is an error.
    ScriptError ReadLine(std::int32_t at, ScriptLine& out) const;

    // Walks the text run of a message block that starts at `at` (behind the MESSAGE record),
    // calling sink(const ScriptLine&) for each line. After a line whose code is not 1, bare
    // "#" + code pairs are passed over; the block ends with code 1. `next` is the offset behind
    // that code.
    template <typename Sink>
    ScriptError ReadMessageBlock(std::int32_t at, Sink&& sink, std::int32_t& next) const;
    // Walks the rows of a choice block that starts at `at` (behind the CHOICE record), calling
    // sink(const ScriptLine&) for each row, and checks the closing CHOICE_END record. `next` is
    // the offset behind it.
    template <typename Sink>
    ScriptError ReadChoiceBlock(std::int32_t at, Sink&& sink, std::int32_t& next) const;

    // The resume search: from `from`, finds the n-th text block (MESSAGE, CHOICE or END_SCRIPT
    // record, counting from 1); `at` is the offset of its '#'.
    ScriptError SeekTextBlock(std::int32_t from, std::int16_t n, std::int32_t& at) const;

  private:
    bool InBounds(std::int64_t at, std::int64_t count) const {
        return at >= 0 && count >= 0 && at + count <= size_;
    }

    std::array<std::uint8_t, ScriptBufferBytes> bytes_{};
    std::int32_t size_ = 0;
};

template <typename Sink>
ScriptError ScenarioScript::ReadMessageBlock(std::int32_t at, Sink&& sink,
                                             std::int32_t& next) const {
    for (;;) {
        std::int16_t code = 0;
        if (IsMarkerAt(at)) {
            // No text in front of the code: an empty block, or a bare code.
            if (!WordAt(at + 1, code)) return ScriptError::Truncated;
            at += 3;
        } else {
            ScriptLine line;
            ScriptError error = ReadLine(at, line);
            if (error != ScriptError::None) return error;
            sink(static_cast<const ScriptLine&>(line));
            code = line.code;
            at = line.next;
        }
        if (code == LineCodeEndBlock) break;
        // Further codes standing where the next line's text would begin have no effect.
        while (IsMarkerAt(at)) {
            std::int16_t ignored;
            if (!WordAt(at + 1, ignored)) return ScriptError::Truncated;
            at += 3;
        }
        if (at >= size_) return ScriptError::Truncated;
    }
    next = at;
    return ScriptError::None;
}

template <typename Sink>
ScriptError ScenarioScript::ReadChoiceBlock(std::int32_t at, Sink&& sink,
                                            std::int32_t& next) const {
    int rows = 0;
    while (!IsMarkerAt(at)) {
        if (at >= size_) return ScriptError::Truncated;
        if (rows == ScriptMaxChoices) return ScriptError::TooManyChoices;
        ScriptLine line;
        ScriptError error = ReadLine(at, line);
        if (error != ScriptError::None) return error;
        sink(static_cast<const ScriptLine&>(line));
        ++rows;
        at = line.next;
    }
    std::int16_t opcode = 0;
    if (!WordAt(at + 1, opcode)) return ScriptError::Truncated;
    if (opcode != OpcodeNumber(Opcode::CHOICE_END)) return ScriptError::ChoiceNotClosed;
    if (rows == 0) return ScriptError::NoChoices;
    next = at + 3;
    return ScriptError::None;
}
