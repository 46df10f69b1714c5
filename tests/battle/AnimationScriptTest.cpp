#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/AnimationScript.h"
#include "battle/BattleAnimationSets.h"
#include "devkit/lib/AnimScriptAssembler.h"
#include "devkit/lib/ArchivePacker.h"
#include "engine/platform/ArchiveManager.h"
#include "host/image/ImageDecoder.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"
#include "support/Process.h"

namespace {

using Words = std::array<int, AnimCommandWords>;

// Packed script bytes built by hand, so that they can break every rule.
struct Packed {
    std::vector<std::uint8_t> bytes;

    Packed& Word(int value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
        return *this;
    }
    Packed& Cmd(int opcode, int frame, std::initializer_list<int> operands = {}) {
        Word(opcode).Word(frame);
        for (int v : operands) Word(v);
        return *this;
    }
    Packed& Byte(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
};

Words WordsOf(const AnimCommand& c) {
    return {c.opcode, c.frame, c.w2, c.w3, c.w4, c.w5, c.w6, c.w7};
}

// Expands from a heap block of exactly the script's size, so that a read past it is caught.
AnimScriptError ExpandExact(AnimationScript& script, const std::vector<std::uint8_t>& bytes,
                            AnimScriptFault* fault) {
    auto block = std::make_unique<std::uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
    return script.Expand(block.get(), static_cast<std::uint32_t>(bytes.size()), fault);
}

// A data folder of all the pairs the archive manager opens, data06 holding the given entries;
// the working folder is put back and the folder removed when it goes.
class AnimArchive {
  public:
    explicit AnimArchive(const devkit::ArchivePacker& animations) {
        saved_ = host::WorkingFolder();
        folder_ = MakeTempFolder();
        host::CreateFolder((folder_ + "/DATA").c_str());
        for (int number : ArchiveManager::PairNumbers) {
            char base[64];
            std::snprintf(base, sizeof(base), "/DATA/data%02d", number);
            const std::string path = folder_ + base;
            devkit::ArchivePacker empty(number == 5 || number == 7);
            const devkit::ArchivePacker& packer = number == 6 ? animations : empty;
            EXPECT_TRUE(packer.Write(path + ".gd", path + ".dll", &error_)) << error_;
        }
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        opened_ = archives.Open(folder_.c_str()) == 0;
    }
    ~AnimArchive() {
        archives.Close();
        host::SetWorkingFolder(saved_.c_str());
        RemoveFolder(folder_);
    }

    bool Opened() const { return opened_; }
    ArchiveManager archives;

  private:
    std::string saved_, folder_, error_;
    bool opened_ = false;
};

}  // namespace

TEST(AnimationScript, ExpandsEachCommandIntoEightWordsInStoredOrder) {
    // END takes two words, so the POS after it starts two words on; frames need not be sorted
    // and two commands of frame 3 keep their order. The camera turn keeps pitch before yaw.
    Packed p;
    p.Word(5)
        .Cmd(6, 9)
        .Cmd(3, 3, {1, -20, 30, 0x7fff})
        .Cmd(46, 3, {100, -1, 0, 9})
        .Cmd(50, 0, {19, 40, 2, 64, 16})
        .Cmd(1, 0, {4});
    AnimationScript script;
    AnimScriptFault fault;
    ASSERT_EQ(ExpandExact(script, p.bytes, &fault), AnimScriptError::None);
    EXPECT_EQ(fault.error, AnimScriptError::None);
    ASSERT_TRUE(script.Loaded());
    ASSERT_EQ(script.Count(), 5);
    const Words expected[] = {
        {6, 9, 0, 0, 0, 0, 0, 0},     {3, 3, 1, -20, 30, 0x7fff, 0, 0},
        {46, 3, 100, -1, 0, 9, 0, 0}, {50, 0, 19, 40, 2, 64, 16, 0},
        {1, 0, 4, 0, 0, 0, 0, 0},
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WordsOf(script.Commands()[i]), expected[i]) << i;

    // The player rewrites operands in place.
    script.Commands()[1].w3 = 7;
    EXPECT_EQ(script.Commands()[1].w3, 7);
}

TEST(AnimationScript, CountsDecideHowMuchIsRead) {
    struct Case {
        const char* name;
        Packed bytes;
        int count;
    };
    const Case cases[] = {
        // No commands: only the count, and the player has nothing to run.
        {"empty script", Packed().Word(0), 0},
        // Bytes after the counted commands are never read, whatever they hold.
        {"trailing bytes", Packed().Word(1).Cmd(6, 0).Word(99).Byte(1), 1},
        {"count below the commands", Packed().Word(1).Cmd(2, 0, {1}).Cmd(1, 0, {1}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationScript script;
        ASSERT_EQ(ExpandExact(script, c.bytes.bytes, nullptr), AnimScriptError::None);
        EXPECT_TRUE(script.Loaded());
        EXPECT_EQ(script.Count(), c.count);
        EXPECT_EQ(script.end() - script.begin(), c.count);
    }
}

TEST(AnimationScript, BrokenScriptsAreRefusedWhereTheyBreak) {
    struct Case {
        const char* name;
        Packed bytes;
        AnimScriptError error;
        int command;
        int at;
        int opcode;
    };
    using E = AnimScriptError;
    const Case cases[] = {
        {"nothing", Packed(), E::Truncated, -1, 0, 0},
        {"half a count", Packed().Byte(1), E::Truncated, -1, 0, 0},
        {"negative count", Packed().Word(-1).Cmd(6, 0), E::BadCount, -1, 0, 0},
        {"count past the commands", Packed().Word(3).Cmd(6, 0), E::Truncated, 1, 6, 0},
        {"largest count, no commands", Packed().Word(0x7fff), E::Truncated, 0, 2, 0},
        {"half an opcode", Packed().Word(1).Byte(3), E::Truncated, 0, 2, 0},
        {"no frame", Packed().Word(1).Word(6), E::Truncated, 0, 2, 6},
        {"operands cut short", Packed().Word(1).Cmd(3, 0, {1, 2}), E::Truncated, 0, 2, 3},
        {"last operand half there", Packed().Word(2).Cmd(6, 0).Cmd(2, 0).Byte(0), E::Truncated, 1,
         6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationScript script;
        // A script expanded before is dropped, not kept half replaced.
        ASSERT_EQ(ExpandExact(script, Packed().Word(1).Cmd(6, 0).bytes, nullptr), E::None);
        AnimScriptFault fault;
        EXPECT_EQ(ExpandExact(script, c.bytes.bytes, &fault), c.error);
        EXPECT_EQ(fault.error, c.error);
        EXPECT_EQ(fault.command, c.command);
        EXPECT_EQ(fault.at, c.at);
        EXPECT_EQ(fault.opcode, c.opcode);
        EXPECT_FALSE(script.Loaded());
        EXPECT_EQ(script.Count(), 0);
    }
    AnimationScript script;
    EXPECT_EQ(script.Expand(nullptr, 8), E::Truncated);
}

TEST(AnimationScript, AnOpcodeThatNamesNoCommandEndsTheScriptThere) {
    struct Case {
        const char* name;
        Packed bytes;
        int kept;
        int command;
        int at;
        int opcode;
    };
    const Case cases[] = {
        {"opcode 0 names no command", Packed().Word(1).Cmd(0, 0), 0, 0, 2, 0},
        {"opcode 53", Packed().Word(1).Cmd(53, 0), 0, 0, 2, 53},
        {"opcode 54", Packed().Word(1).Cmd(54, 0, {0, 0, 0}), 0, 0, 2, 54},
        {"negative opcode", Packed().Word(1).Cmd(-1, 0), 0, 0, 2, -1},
        {"largest opcode", Packed().Word(1).Cmd(0x7fff, 0), 0, 0, 2, 0x7fff},
        // Whatever follows is not read, not even a count that runs past the bytes.
        {"unknown after good ones", Packed().Word(9).Cmd(6, 0).Cmd(1, 2, {0}).Cmd(60, 3), 2, 2, 12,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationScript script;
        AnimScriptFault fault;
        EXPECT_EQ(ExpandExact(script, c.bytes.bytes, &fault), AnimScriptError::None);
        EXPECT_TRUE(script.Loaded());
        EXPECT_EQ(script.Count(), c.kept);
        EXPECT_EQ(fault.error, AnimScriptError::UnknownOpcode);
        EXPECT_EQ(fault.command, c.command);
        EXPECT_EQ(fault.at, c.at);
        EXPECT_EQ(fault.opcode, c.opcode);
    }
}

TEST(AnimationScript, FaultTextNamesTheScriptTheCommandAndTheOffset) {
    AnimationScript script;
    AnimScriptFault fault;
    ASSERT_EQ(ExpandExact(script, Packed().Word(2).Cmd(6, 0).Cmd(53, 1).bytes, &fault),
              AnimScriptError::None);
    ASSERT_EQ(fault.error, AnimScriptError::UnknownOpcode);
    char text[200];
    DescribeAnimScriptFault(7, fault, text, sizeof(text));
    EXPECT_EQ(std::string(text), "アニメスクリプト 7 のコマンド 1 (6 バイト目): unknown opcode 53");
    DescribeAnimScriptFault(7, AnimScriptFault{AnimScriptError::LoadFailed, -1, 0, 0}, text,
                            sizeof(text));
    EXPECT_EQ(std::string(text), "アニメスクリプト 7: the script could not be loaded");
    // A short buffer gets a cut, terminated text.
    char tiny[8];
    DescribeAnimScriptFault(7, fault, tiny, sizeof(tiny));
    EXPECT_LT(std::strlen(tiny), sizeof(tiny));
}

TEST(AnimationScript, AssembledScriptsRoundTripThroughTheArchive) {
    // Every command, its operands numbered from 1 and its frame its own opcode: the assembler's
    // lengths and the expansion's must agree on each of them.
    std::string source = "SCRIPT 4\n";
    for (int op = 1; op < AnimOpcodeCount; ++op) {
        source += std::to_string(op) + ": " + AnimOpcodeNames[op];
        for (int k = 0; k < AnimOpcodeLengths[op] - 2; ++k)
            source += (k ? ", " : " ") + std::to_string(k + 1);
        source += "\n";
    }
    source +=
        "SCRIPT 0\n"
        "SCRIPT 2\n"
        "7: POS 0, -1, -32768, 32767\n"
        "0: END\n";
    std::vector<devkit::AssembledScript> scripts;
    std::string error;
    ASSERT_TRUE(devkit::AnimScriptAssembler().Assemble(source, scripts, &error)) << error;

    devkit::ArchivePacker packer;
    for (auto& s : scripts) ASSERT_TRUE(packer.Put(s.number, s.bytes));
    // Entry 5 is stored broken: its count promises two commands and it holds one.
    packer.Put(5, Packed().Word(2).Cmd(6, 0).bytes);
    AnimArchive data(packer);
    ASSERT_TRUE(data.Opened());

    AnimationScript script;
    ASSERT_EQ(script.Load(&data.archives, 4), AnimScriptError::None);
    ASSERT_EQ(script.Count(), AnimOpcodeCount - 1);
    for (int op = 1; op < AnimOpcodeCount; ++op) {
        SCOPED_TRACE(AnimOpcodeNames[op]);
        Words expected{op, op, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < AnimOpcodeLengths[op] - 2; ++k) expected[2 + k] = k + 1;
        EXPECT_EQ(WordsOf(script.Commands()[op - 1]), expected);
    }

    ASSERT_EQ(script.Load(&data.archives, 0), AnimScriptError::None);
    EXPECT_TRUE(script.Loaded());
    EXPECT_EQ(script.Count(), 0);

    ASSERT_EQ(script.Load(&data.archives, 2), AnimScriptError::None);
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(WordsOf(script.Commands()[0]), (Words{3, 7, 0, -1, -32768, 32767, 0, 0}));
    EXPECT_EQ(WordsOf(script.Commands()[1]), (Words{6, 0, 0, 0, 0, 0, 0, 0}));

    AnimScriptFault fault;
    EXPECT_EQ(script.Load(&data.archives, 5, &fault), AnimScriptError::Truncated);
    EXPECT_EQ(fault.command, 1);
    EXPECT_FALSE(script.Loaded());
    // Entry 1 was skipped over and is empty; 6 is past the index; there is no entry -1.
    for (std::int16_t missing : {1, 6, -1}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(script.Load(&data.archives, missing, &fault), AnimScriptError::LoadFailed);
        EXPECT_EQ(fault.error, AnimScriptError::LoadFailed);
        EXPECT_FALSE(script.Loaded());
    }
    EXPECT_EQ(script.Load(nullptr, 2, &fault), AnimScriptError::NoArchive);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST(AnimationScript, DemoScriptsPlayToTheirEndAndShowPicturesTheDemoHolds) {
    // The build's own data set, as the game reads it.
    const std::string saved = host::WorkingFolder();
    std::string pictureData, pictureIndex;
    ASSERT_TRUE(host::ReadWholeFile((BuildFolder() + "/DATA/data01.gd").c_str(), pictureData));
    ASSERT_TRUE(host::ReadWholeFile((BuildFolder() + "/DATA/data01.dll").c_str(), pictureIndex));
    auto pictureSide = [&](int number) {
        host::LeReader index(pictureIndex.data(), pictureIndex.size());
        const std::uint32_t offset = index.U32(4 + 8 * static_cast<std::size_t>(number));
        const std::uint32_t size = index.U32(8 + 8 * static_cast<std::size_t>(number));
        host::image::Picture p;
        if (!index.Ok() || size == 0 || offset + std::uint64_t{size} > pictureData.size() ||
            !host::image::Decode(pictureData.data() + offset, size, p) || p.width != p.height) {
            return 0;
        }
        return p.width;
    };

    host::RecordMessageBoxes(true);
    auto archives = std::make_unique<ArchiveManager>();
    ASSERT_EQ(archives->Open(BuildFolder().c_str()), 0);
    host::SetWorkingFolder(saved.c_str());
    // The demo's own effect scripts and every script the demo battles' animation sets name;
    // those that strike (stage 2 of a skill, a counter's stage 1) time their hits by the
    // effect event.
    std::map<int, bool> scripts = {{0, false}, {1, true}, {2, true}, {3, true}};
    for (int entry = 0; entry < 16; ++entry) {
        const BattleAnimationSet* set = BattleAnimationSetEntry(entry);
        ASSERT_NE(set, nullptr);
        for (int w = 0; w < BattleAnimationSet::Words; ++w)
            if (set->scripts[w] >= 0) scripts[set->scripts[w]] |= entry > 0 && w >= 18;
    }
    AnimationScript script;
    for (const auto& [n, strikes] : scripts) {
        SCOPED_TRACE(n);
        ASSERT_EQ(script.Load(archives.get(), static_cast<std::int16_t>(n)), AnimScriptError::None);
        ASSERT_GT(script.Count(), 0);
        int lastFrame = 0;
        bool ends = false, repeats = false, timesItsEffect = false;
        for (const AnimCommand& c : script) {
            lastFrame = std::max<int>(lastFrame, c.frame);
            if (c.opcode == AnimOpcodeNumber(AnimOpcode::END)) ends = c.frame >= lastFrame;
            if (c.opcode == AnimOpcodeNumber(AnimOpcode::REPEAT)) repeats = c.frame >= lastFrame;
            if (c.opcode == AnimOpcodeNumber(AnimOpcode::KOUKA_TIMING)) timesItsEffect = true;
            int first = -1, count = 0;
            if (c.opcode == AnimOpcodeNumber(AnimOpcode::TEXTURE_CHANGE)) {
                first = c.w3;
                count = 1;
            } else if (c.opcode == AnimOpcodeNumber(AnimOpcode::TEXTURE_CHANGE_KEIZOKU) ||
                       c.opcode == AnimOpcodeNumber(AnimOpcode::TEXTURE_CHANGE_REPEAT)) {
                first = c.w3;
                count = c.w4;
            }
            for (int p = first; p < first + count; ++p) EXPECT_GT(pictureSide(p), 0) << p;
        }
        // The battle waits for the end (or stops a unit that waits to be hit).
        EXPECT_TRUE(ends || repeats);
        if (strikes) {
            EXPECT_TRUE(timesItsEffect);
        }
    }
    EXPECT_EQ(script.Load(archives.get(), 4), AnimScriptError::LoadFailed);
    // Not closed: closing would write the display configuration into the build folder.
}
