/*
 * Turns script source text into bytes with the assembler and checks the result from the reader's
 * side. ReadBack walks the assembled bytes with the game's own ScenarioScript and gives back text
 * that the round-trip test compares with the expected records. Two table tests feed bad or
 * overlong source and check the line, and in places the column, that the error message begins
 * with. The last test packs the demo scripts into a temporary set of archives, opens it with
 * ArchiveManager and expects the same bytes that direct assembly gave.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/ScriptAssembler.h"
#include "engine/platform/ArchiveManager.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "scenario/ScenarioScript.h"
#include "support/Process.h"

namespace {

// Expected text has to pass through the same encoding as the script bytes: the literals here are
// UTF-8, the assembled text is CP932. A failed conversion marks the test as failed but still
// returns what was converted.
std::string Sjis(const char* utf8) {
    std::string out, error;
    EXPECT_TRUE(devkit::Utf8ToCp932(utf8, out, &error)) << error;
    return out;
}

// A script read back record by record with the game's reader, as text for comparison.
std::vector<std::string> ReadBack(const devkit::Bytes& bytes, std::string* error) {
    auto script = std::make_unique<ScenarioScript>();
    std::vector<std::string> items;
    // A failed load gives an empty list with the error "load". On success the error string is left
    // untouched, so callers that compare it with "" rely on it being empty beforehand.
    if (script->Load(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != ScriptError::None) {
        *error = "load";
        return items;
    }
    std::int32_t at = 0;
    while (at < script->Size()) {
        ScriptRecord record;
        ScriptError e = script->ReadRecord(at, AdvOpcodeLengths, record);
        if (e != ScriptError::None) {
            *error = ScriptErrorText(e);
            return items;
        }
        std::string item = AdvOpcodeNames[record.opcode];
        for (int i = 0; i < record.operandCount; ++i)
            item += " " + std::to_string(record.operands[i]);
        items.push_back(item);
        // The offset has to move past the record first, because the text block of a MESSAGE or
        // CHOICE begins right behind it. The block readers then take the same variable as their
        // start and as the place for the offset after the block; otherwise the loop would read
        // text as records.
        at = record.next;
        // The text offset counts from the start of the script data, not from the block, and the
        // length is passed along since the text is a slice of a larger buffer.
        auto sink = [&](const ScriptLine& line) {
            items.push_back("\"" +
                            std::string(reinterpret_cast<const char*>(script->Data()) + line.textAt,
                                        line.length) +
                            "\" " + std::to_string(line.code));
        };
        if (record.opcode == OpcodeNumber(Opcode::MESSAGE)) {
            e = script->ReadMessageBlock(at, sink, at);
        } else if (record.opcode == OpcodeNumber(Opcode::CHOICE)) {
            e = script->ReadChoiceBlock(at, sink, at);
        }
        // Covers both block readers. For other opcodes the value is still None from the check
        // above.
        if (e != ScriptError::None) {
            *error = ScriptErrorText(e);
            return items;
        }
    }
    return items;
}

// The source mixes the spellings the assembler accepts: operands parted by commas or spaces,
// hexadecimal, negative numbers, and comments behind a record. The full-width semicolon inside the
// quotes must stay text and not start a comment.
TEST(ScriptAssembler, RoundTripThroughTheGamesReader) {
    const char* source =
        "; a comment\n"
        "SCRIPT 7\n"
        "SET_FLAG 65535, 1   ; flag numbers may be written unsigned\n"
        "MESSAGE\n"
        "\"あいう\"\n"
        "\"え；お\" STOP\n"
        "\"かき\"\n"
        "MESSAGE\n"
        "CHOICE\n"
        "\"はい\"\n"
        "\"いいえ\"\n"
        "JUMP_IF_FLAGS 1 10 -1 0 0 0 0 0 0x20 -32768\n"
        "SCRIPT 8\n"
        "END_SCRIPT\n";
    std::vector<devkit::AssembledScript> scripts;
    std::string error;
    ASSERT_TRUE(devkit::ScriptAssembler().Assemble(source, scripts, &error)) << error;
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].number, 7);
    EXPECT_EQ(scripts[1].number, 8);

    // Operands come back as signed 16-bit values, so 65535 reads as -1 and 0x20 as 32. The number
    // behind a text line tells how it ends: 2 when another line follows, 3 when it is marked STOP,
    // 1 for the last line of a message. Choice rows carry 1 throughout.
    const std::vector<std::string> expected = {
        "SET_FLAG -1 1",
        "MESSAGE",
        "\"" + Sjis("あいう") + "\" 2",
        "\"" + Sjis("え；お") + "\" 3",
        "\"" + Sjis("かき") + "\" 1",
        "MESSAGE",  // an empty block
        "CHOICE",
        "\"" + Sjis("はい") + "\" 1",
        "\"" + Sjis("いいえ") + "\" 1",
        "JUMP_IF_FLAGS 1 10 -1 0 0 0 0 0 32 -32768",
    };
    EXPECT_EQ(ReadBack(scripts[0].bytes, &error), expected);
    EXPECT_EQ(error, "");
    // A record is '#' and then the opcode as two bytes, low byte first. END_SCRIPT is 33 and has
    // no operands, so the second script is three bytes long.
    EXPECT_EQ(scripts[1].bytes, (devkit::Bytes{'#', 33, 0}));
    // The empty block is "#", 1 right behind its record; the choice is closed by CHOICE_END.
    const std::string bytes(scripts[0].bytes.begin(), scripts[0].bytes.end());
    // The length is given because the pattern holds zero bytes. Without it the string would end at
    // the first zero and search for a lone "#", which nearly any script contains.
    EXPECT_NE(bytes.find(std::string("#\0\0#\x01\0", 6)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("#\x20\0", 3)), std::string::npos);
}

TEST(ScriptAssembler, SourceErrorsNameTheirLine) {
    struct Case {
        const char* name;
        const char* source;
        int line;
        // Defaults to a scenario script, so a row names its kind just when it needs the map opcode
        // set.
        devkit::ScriptKind kind = devkit::ScriptKind::Scenario;
    };
    const Case cases[] = {
        {"unknown opcode", "SCRIPT 1\nFLY 3\n", 2},
        {"too few operands", "SCRIPT 1\nJUMP_IF_FLAG 1, 2\n", 2},
        {"too many operands", "SCRIPT 1\nEND_SCRIPT 4\n", 2},
        {"operand out of range", "SCRIPT 1\nJUMP 65536\n", 2},
        {"operand not a number", "SCRIPT 1\nJUMP twelve\n", 2},
        {"record before SCRIPT", "JUMP 1\n", 1},
        {"script twice", "SCRIPT 1\nEND_SCRIPT\nSCRIPT 1\n", 3},
        {"bad script number", "SCRIPT -2\n", 1},
        {"text outside a block", "SCRIPT 1\n\"あ\"\n", 2},
        {"text after a record", "SCRIPT 1\nMESSAGE\n\"あ\"\nJUMP 2\n\"い\"\n", 5},
        {"single-byte text", "SCRIPT 1\nMESSAGE\n\"abc\"\n", 3},
        {"empty line", "SCRIPT 1\nMESSAGE\n\"\"\n", 3},
        {"unclosed quote", "SCRIPT 1\nMESSAGE\n\"あ\n", 3},
        {"stop on the last line", "SCRIPT 1\nMESSAGE\n\"あ\" STOP\nEND_SCRIPT\n", 3},
        {"five choice rows", "SCRIPT 1\nCHOICE\n\"あ\"\n\"い\"\n\"う\"\n\"え\"\n\"お\"\n", 7},
        {"choice without rows", "SCRIPT 1\nCHOICE\nEND_SCRIPT\n", 2},
        {"no script", "; nothing\n", 1},
        {"empty script", "SCRIPT 1\n", 1},
        {"adv opcode in a map script", "SCRIPT 1\nSET_BASE_OWNER 1 2\n", 2,
         devkit::ScriptKind::Map},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<devkit::AssembledScript> scripts;
        std::string error;
        EXPECT_FALSE(devkit::ScriptAssembler(c.kind).Assemble(c.source, scripts, &error));
        const std::string line = "line " + std::to_string(c.line);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a "begins with" test.
        EXPECT_EQ(error.rfind(line, 0), 0u) << error;
        EXPECT_TRUE(error[line.size()] == ':' || error[line.size()] == ',') << error;
    }
}

// Text that its window would cut: a line longer than the story's and the map's message window
// shows (28 cells), a message of more lines than it holds (3), a choice row of more than 36
// characters. The error points at the first character that would be lost.
TEST(ScriptAssembler, TextPastItsWindowIsRefusedWithLineAndColumn) {
    // Columns count characters, not bytes: each of these takes three bytes in UTF-8. With the
    // quote in column 1, the 29th character stands in column 30; behind two spaces of indent it
    // stands in column 32. For a surplus message line the column is that of its opening quote.
    auto chars = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "あ";
        return s;
    };
    struct Case {
        const char* name;
        std::string source;
        devkit::ScriptKind kind;
        const char* where;  // "" when the source assembles
    } cases[] = {
        {"28 characters fit", "SCRIPT 1\nMESSAGE\n\"" + chars(28) + "\"\n",
         devkit::ScriptKind::Scenario, ""},
        {"29 characters", "SCRIPT 1\nMESSAGE\n\"" + chars(29) + "\"\n",
         devkit::ScriptKind::Scenario, "line 3, column 30:"},
        {"indented, in a map script", "SCRIPT 1\nMESSAGE\n  \"" + chars(40) + "\" STOP\n\"あ\"\n",
         devkit::ScriptKind::Map, "line 3, column 32:"},
        {"three lines fit", "SCRIPT 1\nMESSAGE\n\"あ\"\n\"い\" STOP\n\"う\"\n",
         devkit::ScriptKind::Scenario, ""},
        {"a fourth line", "SCRIPT 1\nMESSAGE\n\"あ\"\n\"い\"\n\"う\"\n \"え\"\nEND_SCRIPT\n",
         devkit::ScriptKind::Scenario, "line 6, column 2:"},
        {"a fourth line in a map script", "SCRIPT 1\nMESSAGE\n\"あ\"\n\"い\"\n\"う\"\n\"え\"\n",
         devkit::ScriptKind::Map, "line 6, column 1:"},
        {"a choice row of 36", "SCRIPT 1\nCHOICE\n\"" + chars(36) + "\"\n",
         devkit::ScriptKind::Scenario, ""},
        {"a choice row of 37", "SCRIPT 1\nCHOICE\n\"" + chars(37) + "\"\n",
         devkit::ScriptKind::Scenario, "line 3, column 38:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<devkit::AssembledScript> scripts;
        std::string error;
        const bool ok = devkit::ScriptAssembler(c.kind).Assemble(c.source, scripts, &error);
        // An empty position marks the rows that sit exactly on a limit and must still assemble,
        // which pins the limit from both sides.
        if (*c.where == '\0') {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        }
    }
}

TEST(ScriptAssembler, DemoScriptsLoadThroughTheScenarioArchive) {
    const std::string source = devkit::DemoScriptSource("demo_scenario.zs");
    std::vector<devkit::AssembledScript> scripts;
    std::string error;
    // Assembled here for comparison. The packer below gets the source file itself, so the
    // archive's content comes from a second assembly.
    ASSERT_TRUE(devkit::ScriptAssembler().AssembleFile(source, scripts, &error)) << error;
    ASSERT_FALSE(scripts.empty());

    // Every pair the archive manager opens, with the scripts scrambled into data05.
    const std::string folder = MakeTempFolder();
    ASSERT_EQ(host::CreateFolder((folder + "/DATA").c_str()), 0);
    // Opening needs the whole set of pairs, so the numbers other than 5 are written as archives
    // without entries. Each number is padded to two digits, which makes 5 into "/DATA/data05".
    for (int number : ArchiveManager::PairNumbers) {
        devkit::ArchivePacker packer(number == 5 || number == 7);
        if (number == 5) {
            ASSERT_TRUE(devkit::PackScripts(source, devkit::ScriptKind::Scenario, packer, &error))
                << error;
        }
        char name[32];
        std::snprintf(name, sizeof name, "/DATA/data%02d", number);
        ASSERT_TRUE(packer.Write(folder + name + ".gd", folder + name + ".dll", &error)) << error;
    }
    // Remembered before Open and put back before the folder is removed, so that later tests start
    // from the same working folder and the process does not stay inside a deleted one.
    const std::string workingFolder = host::WorkingFolder();
    {
        ArchiveManager archives;
        ASSERT_EQ(archives.Open(folder.c_str()), 0);
        // One object takes all the scripts in turn, so a load must fully replace the script before
        // it. Bytes left over from a longer one would show in the comparison.
        auto loaded = std::make_unique<ScenarioScript>();
        for (const auto& script : scripts) {
            ASSERT_EQ(loaded->LoadScenario(&archives, script.number), ScriptError::None);
            const devkit::Bytes back(loaded->Data(), loaded->Data() + loaded->Size());
            EXPECT_EQ(back, script.bytes) << script.number;
            EXPECT_EQ(ReadBack(back, &error).empty(), false);
            EXPECT_EQ(error, "") << script.number;
        }
        // A number between the scripts is an empty entry, and one past them has none.
        EXPECT_EQ(loaded->LoadScenario(&archives, 1), ScriptError::LoadFailed);
        EXPECT_EQ(loaded->LoadScenario(&archives, 1000), ScriptError::LoadFailed);
        // The archives are closed, and the manager goes out of scope, before their files are
        // deleted.
        archives.Close();
    }
    host::SetWorkingFolder(workingFolder.c_str());
    RemoveFolder(folder);
}

}  // namespace
