/*
 * Feeds hand-built script bytes to ScenarioScript and compares what it reads with tables of
 * expected results. ScriptBytes makes the input, Loaded puts it into a script, and ReadBlock
 * gathers the lines that a message or choice block hands to its callback. The tests go from single
 * records and the operand count tables, through text blocks and the search for the nth block, to
 * the limits of the buffer and loading through an archive manager. Offsets count bytes from the
 * start of the script, and a record takes 3 bytes plus 2 for each operand.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ScriptBytes.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/FileStream.h"
#include "engine/platform/ScriptScrambleKey.h"
#include "scenario/ScenarioScript.h"

namespace {

// A failed load is reported by EXPECT, which does not stop the test, so the caller still gets a
// script and goes on with it. Use it only for bytes that are meant to load.
std::unique_ptr<ScenarioScript> Loaded(const ScriptBytes& s) {
    auto script = std::make_unique<ScenarioScript>();
    EXPECT_EQ(script->Load(s.bytes.data(), static_cast<std::uint32_t>(s.bytes.size())),
              ScriptError::None);
    return script;
}

TEST(ScenarioScript, RecordsAreCheckedAgainstTheTableAndTheEnd) {
    std::vector<int> fifteen(15, 7);
    struct Case {
        const char* name;
        ScriptBytes bytes;
        bool map;
        ScriptError error;
        int opcode;
        // Offset just past the record. Opcode 43 has one operand, so it ends at 1 + 2 + 2 = 5;
        // opcode 102 has fifteen, so it ends at 3 + 30 = 33.
        int next;
    };
    ScriptBytes longest;
    longest.Rec(102);
    for (int v : fifteen) longest.Word(v);
    ScriptBytes shortOne = longest;
    // Takes off exactly the last operand word: 31 of the 33 bytes stay, which is fourteen whole
    // operands where the table asks for fifteen.
    shortOne.Drop(2);
    const Case cases[] = {
        {"jump", ScriptBytes().Rec(43, {12}), false, ScriptError::None, 43, 5},
        {"no operands", ScriptBytes().Rec(33), false, ScriptError::None, 33, 3},
        {"fifteen operands", longest, false, ScriptError::None, 102, 33},
        {"last adv opcode", ScriptBytes().Rec(144, {1}), false, ScriptError::None, 144, 5},
        {"no marker", ScriptBytes().Raw("x").Rec(33), false, ScriptError::MissingMarker, 0, 0},
        {"marker only", ScriptBytes().Raw("#"), false, ScriptError::Truncated, 0, 0},
        {"half an opcode", ScriptBytes().Raw("#!"), false, ScriptError::Truncated, 0, 0},
        {"missing operand", ScriptBytes().Rec(43), false, ScriptError::Truncated, 0, 0},
        {"half an operand", ScriptBytes().Rec(43).Raw("\x01"), false, ScriptError::Truncated, 0, 0},
        {"operands cut short", shortOne, false, ScriptError::Truncated, 0, 0},
        {"opcode 145", ScriptBytes().Rec(145), false, ScriptError::UnknownOpcode, 0, 0},
        {"negative opcode", ScriptBytes().Rec(-1), false, ScriptError::UnknownOpcode, 0, 0},
        {"adv opcode in a map script", ScriptBytes().Rec(132, {1}), true,
         ScriptError::UnknownOpcode, 0, 0},
        {"last map opcode", ScriptBytes().Rec(131, {4}), true, ScriptError::None, 131, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_unique<ScenarioScript>();
        // The result of the load is not checked here, since the case is about ReadRecord; even the
        // shortest input, a lone marker, has to load for its error to be the expected one.
        script->Load(c.bytes.bytes.data(), static_cast<std::uint32_t>(c.bytes.bytes.size()));
        ScriptRecord record;
        // The table decides which opcodes exist. The map table stops after 131, so opcode 132 is
        // unknown in a map script although the story table has a length for it.
        const std::span<const std::uint8_t> table =
            c.map ? std::span<const std::uint8_t>(MapOpcodeLengths)
                  : std::span<const std::uint8_t>(AdvOpcodeLengths);
        EXPECT_EQ(script->ReadRecord(0, table, record), c.error);
        // The zeros in the failing cases only fill the fields. On an error nothing is expected of
        // what the record holds.
        if (c.error == ScriptError::None) {
            EXPECT_EQ(record.opcode, c.opcode);
            EXPECT_EQ(record.next, c.next);
            // The story table also serves for the map case, because both tables give opcode 131
            // the same length; the next test checks that.
            EXPECT_EQ(record.operandCount, AdvOpcodeLengths[c.opcode]);
        }
    }
    // Operands are signed little-endian words.
    auto script = Loaded(ScriptBytes().Rec(47, {-1, 0x1234, 65535}));
    ScriptRecord record;
    ASSERT_EQ(script->ReadRecord(0, AdvOpcodeLengths, record), ScriptError::None);
    EXPECT_EQ(record.operands[0], -1);
    EXPECT_EQ(record.operands[1], 0x1234);
    // Word writes 65535 as the bytes ff ff, which read back as -1 in a signed word. The cast turns
    // it into the unsigned value again for the comparison.
    EXPECT_EQ(static_cast<std::uint16_t>(record.operands[2]), 65535);
}

TEST(ScenarioScript, OperandCountTableAndNames) {
    // Spot checks across the rows: the widest opcodes and both table ends.
    EXPECT_EQ(AdvOpcodeLengths[0], 0);
    EXPECT_EQ(AdvOpcodeLengths[59], 7);
    EXPECT_EQ(AdvOpcodeLengths[87], 8);
    EXPECT_EQ(AdvOpcodeLengths[101], 10);
    EXPECT_EQ(AdvOpcodeLengths[102], 15);
    EXPECT_EQ(AdvOpcodeLengths[119], 9);
    EXPECT_EQ(AdvOpcodeLengths[144], 1);
    // 132 entries cover opcodes 0 to 131, so the size is also the first opcode a map script
    // refuses.
    EXPECT_EQ(MapOpcodeLengths.size(), 132u);
    EXPECT_EQ(MapOpcodeLengths[131], AdvOpcodeLengths[131]);
    EXPECT_STREQ(AdvOpcodeNames[31], "CHOICE");
    EXPECT_STREQ(AdvOpcodeNames[144], "SET_COMMAND_MENU_LIMIT");
    EXPECT_EQ(OpcodeNumber(Opcode::JUMP_BY_FLAGS), 102);
}

// What one block read gave. The lines are kept on an error too, so a case can state how many were
// handed over before the reader gave up.
struct BlockResult {
    ScriptError error = ScriptError::None;
    std::vector<std::pair<std::int32_t, std::int16_t>> lines;  // length, code
    std::int32_t next = -1;
};

BlockResult ReadBlock(const ScriptBytes& s, bool choice) {
    auto script = Loaded(s);
    BlockResult result;
    // Copies the length and code out during the call, so nothing relies on the line staying valid
    // after the callback returns. The text itself is not compared.
    auto sink = [&](const ScriptLine& line) { result.lines.emplace_back(line.length, line.code); };
    result.error = choice ? script->ReadChoiceBlock(0, sink, result.next)
                          : script->ReadMessageBlock(0, sink, result.next);
    return result;
}

TEST(ScenarioScript, MessageBlocks) {
    using Lines = std::vector<std::pair<std::int32_t, std::int16_t>>;
    // Two characters of two bytes each, so lengths in the cases are bytes, not characters: this
    // line counts as 4.
    const std::string a4 = std::string(SjA) + std::string(SjI);
    // In Shift-JIS 0x82 is a lead byte that may also stand second, so the 100 bytes read as 50
    // whole characters. Around this limit 101 bytes still pass when the last is a single one, and
    // 102 are refused.
    const std::string hundred(100, '\x82');
    struct Case {
        const char* name;
        ScriptBytes bytes;
        ScriptError error;
        Lines lines;
    };
    // Code 1 closes a block, while 2 and 3 end a line and leave the block open. A code with no
    // text before it hands over no line, which is why an empty block gives an empty list and the
    // two bare 2s add nothing. Input that runs out before a code 1 is Truncated.
    const Case cases[] = {
        {"empty block", ScriptBytes().Rec(1), ScriptError::None, {}},
        {"stop then end",
         ScriptBytes().Line(a4, 3).Line(SjA, 1),
         ScriptError::None,
         {{4, 3}, {2, 1}}},
        {"odd length line",
         ScriptBytes().Line(a4 + std::string(SjA) + "x", 1),
         ScriptError::None,
         {{7, 1}}},
        {"bare codes after a line end",
         ScriptBytes().Line(SjA, 2).Rec(2).Rec(2).Line(SjI, 1),
         ScriptError::None,
         {{2, 2}, {2, 1}}},
        {"longest line", ScriptBytes().Line(hundred, 1), ScriptError::None, {{100, 1}}},
        {"odd byte after the longest line",
         ScriptBytes().Line(hundred + "a", 1),
         ScriptError::None,
         {{101, 1}}},
        {"line too long", ScriptBytes().Line(hundred + "ab", 1), ScriptError::LineTooLong, {}},
        {"never ended", ScriptBytes().Line(SjA, 2), ScriptError::Truncated, {{2, 2}}},
        {"bare codes to the end",
         ScriptBytes().Line(SjA, 3).Rec(2),
         ScriptError::Truncated,
         {{2, 3}}},
        {"text without marker", ScriptBytes().Raw(a4), ScriptError::Truncated, {}},
        {"code cut short", ScriptBytes().Raw(a4).Raw("#\x01"), ScriptError::Truncated, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockResult result = ReadBlock(c.bytes, false);
        EXPECT_EQ(result.error, c.error);
        // Compared for failing cases as well: "never ended" must still deliver its one line of
        // length 2 with code 2 before the error.
        EXPECT_EQ(result.lines, c.lines);
        if (c.error == ScriptError::None) {
            // Each good case ends with its closing code, so the offset after the block is the size
            // of the whole input.
            EXPECT_EQ(result.next, static_cast<std::int32_t>(c.bytes.bytes.size()));
        }
    }
}

TEST(ScenarioScript, ChoiceBlocks) {
    struct Case {
        const char* name;
        ScriptBytes bytes;
        ScriptError error;
        std::size_t rows;
    };
    // The input starts at the first row, without the CHOICE record. Any of the line codes used
    // here (0, 1, 7) ends a row, and opcode 32 must follow the last one. A fifth row fails after
    // four were handed over, and another opcode in place of 32, such as 33, leaves the choice not
    // closed.
    const Case cases[] = {
        {"two rows", ScriptBytes().Line(SjA, 0).Line(SjI, 7).Rec(32), ScriptError::None, 2},
        {"four rows", ScriptBytes().Line(SjA, 1).Line(SjA, 1).Line(SjA, 1).Line(SjA, 1).Rec(32),
         ScriptError::None, 4},
        {"five rows",
         ScriptBytes().Line(SjA, 1).Line(SjA, 1).Line(SjA, 1).Line(SjA, 1).Line(SjA, 1).Rec(32),
         ScriptError::TooManyChoices, 4},
        {"not closed", ScriptBytes().Line(SjA, 1).Rec(33), ScriptError::ChoiceNotClosed, 1},
        {"no rows", ScriptBytes().Rec(32), ScriptError::NoChoices, 0},
        {"ends after the rows", ScriptBytes().Line(SjA, 1), ScriptError::Truncated, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockResult result = ReadBlock(c.bytes, true);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.lines.size(), c.rows);
        if (c.error == ScriptError::None) {
            EXPECT_EQ(result.next, static_cast<std::int32_t>(c.bytes.bytes.size()));
        }
    }
}

TEST(ScenarioScript, ResumeSearchCountsMessagesChoicesAndEnds) {
    ScriptBytes s;
    s.Rec(107);  // save prompt: not a block for the search
    const int message = static_cast<int>(s.bytes.size());
    s.Rec(0).Line(SjA, 2).Rec(2).Line(SjI, 1);  // block 1, with a bare code inside
    // The first operand is written as 23 00 and the next as 00 00, so a search that looked for '#'
    // byte by byte would count a message here. Stepping from record to record by the operand
    // counts passes over it.
    s.Rec(47, {0x23, 0, 0});                    // operand bytes that read as "#", MESSAGE
    const int choice = static_cast<int>(s.bytes.size());
    s.Rec(31).Line(SjA, 1).Rec(32);  // block 2
    const int end = static_cast<int>(s.bytes.size());
    s.Rec(33);  // block 3
    auto script = Loaded(s);
    const int expected[] = {message, choice, end};
    // Block numbers start at 1, so number n is expected at entry n - 1.
    for (int n = 1; n <= 3; ++n) {
        std::int32_t at = -1;
        EXPECT_EQ(script->SeekTextBlock(0, static_cast<std::int16_t>(n), at), ScriptError::None);
        EXPECT_EQ(at, expected[n - 1]) << n;
    }
    std::int32_t at = -1;
    // The script holds three blocks, so 4 lies past the last one and 0 before the first. Both give
    // the same error.
    EXPECT_EQ(script->SeekTextBlock(0, 4, at), ScriptError::BlockNotFound);
    EXPECT_EQ(script->SeekTextBlock(0, 0, at), ScriptError::BlockNotFound);

    // Opcode 200 has no entry in the length table, so the search cannot tell where the next record
    // starts and stops there, although a message follows.
    auto broken = Loaded(ScriptBytes().Rec(200).Rec(0).Rec(1));
    EXPECT_EQ(broken->SeekTextBlock(0, 1, at), ScriptError::UnknownOpcode);
    auto cut = Loaded(ScriptBytes().Rec(43, {1}).Raw("#"));
    EXPECT_EQ(cut->SeekTextBlock(0, 1, at), ScriptError::Truncated);
}

TEST(ScenarioScript, LoadKeepsToTheBuffer) {
    auto script = std::make_unique<ScenarioScript>();
    // One byte more than the buffer holds. The same bytes then load at exactly the limit, which
    // pins the comparison down to the single byte.
    std::vector<std::uint8_t> big(ScriptBufferBytes + 1, '#');
    EXPECT_EQ(script->Load(big.data(), static_cast<std::uint32_t>(big.size())),
              ScriptError::TooLarge);
    EXPECT_EQ(script->Size(), 0);
    EXPECT_EQ(script->Load(big.data(), ScriptBufferBytes), ScriptError::None);
    EXPECT_EQ(script->Size(), ScriptBufferBytes);
    // The script is full at this point, so a size of 0 afterwards shows that a failed load drops
    // the former script instead of keeping it.
    EXPECT_EQ(script->Load(big.data(), 0), ScriptError::LoadFailed);
    EXPECT_EQ(script->Size(), 0);
    // Nothing is read beyond the loaded size, even where the buffer holds older bytes.
    script->Load(big.data(), 1);
    // Only the marker is loaded now. Reading on into older '#' bytes would make the opcode 0x2323
    // and give UnknownOpcode, so Truncated shows that the loaded size set the limit.
    ScriptRecord record;
    EXPECT_EQ(script->ReadRecord(0, AdvOpcodeLengths, record), ScriptError::Truncated);
}

// An archive manager that serves entries from memory, stored scrambled as the real archives.
class MemoryArchive : public ArchiveManager {
  public:
    std::map<int, std::vector<std::uint8_t>> entries;
    // Returns the byte count, or 0 with an emptied buffer when the entry is missing or its memory
    // cannot be had. LoadScenario has to turn that 0 into LoadFailed.
    std::uint32_t LoadScenarioScript(std::int16_t entry, ArchiveBuffer& out) override {
        auto it = entries.find(entry);
        if (it == entries.end() || !out.Allocate(static_cast<std::uint32_t>(it->second.size()))) {
            out.Reset();
            return 0;
        }
        std::copy(it->second.begin(), it->second.end(), out.Data());
        return out.Size();
    }
};

TEST(ScenarioScript, LoadsFromTheScenarioArchive) {
    MemoryArchive archive;
    archive.entries[3] = ScriptBytes().Rec(43, {4}).bytes;
    auto script = std::make_unique<ScenarioScript>();
    EXPECT_EQ(script->LoadScenario(&archive, 3), ScriptError::None);
    EXPECT_EQ(script->Size(), 5);
    // Entry 4 does not exist. The script from entry 3 was still loaded, so the size of 0 that
    // follows shows that it was dropped.
    EXPECT_EQ(script->LoadScenario(&archive, 4), ScriptError::LoadFailed);
    EXPECT_EQ(script->Size(), 0);
    // Having no manager at all is an error of its own, kept apart from a manager that lacks the
    // entry.
    EXPECT_EQ(script->LoadScenario(nullptr, 3), ScriptError::NoArchive);
}

}  // namespace
