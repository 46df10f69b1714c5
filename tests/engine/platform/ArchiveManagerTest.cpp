/*
 * Packs a small set of archive pairs into a temporary folder and reads them back through
 * ArchiveManager. A pair is a .gd data file and a .dll index with the same number. The fixture
 * keeps one packer per pair, so a test can damage or delete files before Open and then check what
 * the loaders return and which boxes appear. Open also moves the working folder and reads the
 * display configuration, which Close writes back, so the order of file changes, Open and Close
 * matters in these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devkit/lib/ArchivePacker.h"
#include "engine/platform/ArchiveManager.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"
#include "support/Process.h"

namespace {

using devkit::ArchivePacker;
using devkit::Bytes;

// Copies the characters without a closing NUL, so an entry's size equals the length of its text.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes ReadBytes(const std::string& path) {
    std::string s;
    // An unreadable file gives the same empty result as an empty one, so callers check the size
    // before they index.
    if (!host::ReadWholeFile(path.c_str(), s)) return {};
    return Bytes(s.begin(), s.end());
}

// A speech block written by hand, so that it can break the limits the packer keeps.
Bytes RawSpeechBlock(const std::vector<Bytes>& lineTexts) {
    // The block opens with one 8-byte record per line, an offset from the block's start and a
    // size, and the texts follow. With three lines the first text starts at offset 24.
    Bytes out(8 * lineTexts.size(), 0);
    for (std::size_t i = 0; i < lineTexts.size(); ++i) {
        // The writer is made anew for each line because the insert below can move the vector's
        // storage and leave an older pointer dangling.
        host::LeWriter w(out.data(), out.size());
        // The size before the insert is the offset at which this line's text will begin.
        w.U32(8 * i, static_cast<std::uint32_t>(out.size()));
        w.U32(8 * i + 4, static_cast<std::uint32_t>(lineTexts[i].size()));
        out.insert(out.end(), lineTexts[i].begin(), lineTexts[i].end());
    }
    return out;
}

// Each test runs in a fresh folder holding all eight pairs; the working folder is put back.
class ArchiveManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before a test calls Open, which changes the working folder of the whole process.
        savedFolder_ = host::WorkingFolder();
        folder_ = MakeTempFolder();
        ASSERT_FALSE(folder_.empty());
        host::CreateFolder((folder_ + "/DATA").c_str());
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();

        for (int number : ArchiveManager::PairNumbers)
            packers_[number] = ArchivePacker(number == 5 || number == 7);
        packers_[5].Add(Text("scenario zero#"));
        packers_[5].Add(Text("scenario one, longer#"));
        packers_[6].Add(Text("anim"));
        packers_[7].Add(Text("map script#"));
        // Each byte holds its own index, so the tests can see exactly which bytes a loader
        // dropped.
        Bytes rules(52);
        for (std::size_t i = 0; i < rules.size(); ++i) rules[i] = static_cast<std::uint8_t>(i);
        packers_[9].Add(rules);
        packers_[9].Add(Bytes(4, 0));  // a prefix and nothing after it
        packers_[11].Add(devkit::WithPrefix(Text("growth")));

        Bytes speech;
        std::string error;
        ASSERT_TRUE(devkit::BuildSpeechBlock({{"line zero", "", ""}, {"first", "second", "third"}},
                                             speech, &error));
        packers_[8].Add(speech);
        // This line is 155 bytes: 150 letters and a NUL, then b and c with a NUL each. It stays
        // under the 300-byte read limit while its first string is too long for a row.
        Bytes longString(150, 'a');
        longString.push_back(0);
        // The length is given because a string built from the plain literal would stop at the
        // inner NUL.
        Bytes rest = Text(std::string("b\0c", 3));
        longString.insert(longString.end(), rest.begin(), rest.end());
        longString.push_back(0);
        Bytes noNul = Text("unterminated");
        Bytes overlong(400, 'x');
        packers_[8].Add(RawSpeechBlock({longString, noNul, overlong}));

        packers_[12].Add(devkit::BuildVoiceIdBlock({7, -1, 0x1234}));
        WriteAll();
    }

    void TearDown() override {
        // The working folder may still be the temporary one after Open, so the process leaves it
        // before it is removed.
        host::SetWorkingFolder(savedFolder_.c_str());
        RemoveFolder(folder_);
    }

    std::string PairPath(int number, const char* ext) const {
        char name[32];
        // The number is padded to two digits, so pair 5 gives /DATA/data05.gd.
        std::snprintf(name, sizeof(name), "/DATA/data%02d.%s", number, ext);
        return folder_ + name;
    }

    // Writes the full set from the unchanged packers, which also repairs files that a test
    // deleted. A failed ASSERT leaves only this helper, and the calling test goes on.
    void WriteAll() {
        for (int number : ArchiveManager::PairNumbers) {
            std::string error;
            ASSERT_TRUE(
                packers_[number].Write(PairPath(number, "gd"), PairPath(number, "dll"), &error))
                << error;
        }
    }

    void WriteFile(const std::string& path, const Bytes& bytes) {
        std::string error;
        ASSERT_TRUE(devkit::WriteFileBytes(path, bytes, &error)) << error;
    }

    std::string savedFolder_;
    std::string folder_;
    // Indexed by pair number up to 12; slots whose number is not in PairNumbers stay unused.
    ArchivePacker packers_[13];
};

}  // namespace

TEST_F(ArchiveManagerTest, LoadersHandOverEntriesUnscrambledOrAsStored) {
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(folder_.c_str()), 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    // The folder handed to Open becomes the working folder.
    EXPECT_EQ(host::WorkingFolder(), folder_);

    // The script archives are stored scrambled on disk.
    Bytes stored = ReadBytes(PairPath(5, "gd"));
    ASSERT_GE(stored.size(), 3u);
    // The first entry begins with an s, so a plain copy would show it here.
    EXPECT_NE(stored[0], 's');

    ArchiveBuffer buffer;
    // The same buffer goes to each loader in turn. The returned count is the size of the new
    // contents, 21 for this text, and nothing of the previous entry may remain in it.
    EXPECT_EQ(archives.LoadScenarioScript(1, buffer), 21u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), buffer.Size()),
              "scenario one, longer#");
    EXPECT_EQ(archives.LoadMapScript(0, buffer), 11u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.Data()), buffer.Size()), "map script#");
    EXPECT_EQ(archives.LoadAnimationScript(0, buffer), 4u);
    EXPECT_EQ(std::memcmp(buffer.Data(), "anim", 4), 0);
    // The entry was packed with a prefix, yet 6 bytes come back: the loader hands over only what
    // follows it.
    EXPECT_EQ(archives.LoadGrowthTable(0, buffer), 6u);
    EXPECT_EQ(std::memcmp(buffer.Data(), "growth", 6), 0);
}

TEST_F(ArchiveManagerTest, MapRulesDropTheFirstFourBytes) {
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(folder_.c_str()), 0);
    ArchiveBuffer buffer;
    // The entry is 52 bytes, so 48 remain and the first of them has the value 4.
    ASSERT_EQ(archives.LoadMapRules(0, buffer), 48u);
    for (std::uint32_t i = 0; i < 48; ++i) EXPECT_EQ(buffer.Data()[i], i + 4);
    // Only a prefix: nothing to hand over.
    EXPECT_EQ(archives.LoadMapRules(1, buffer), 0u);
    // The buffer held 48 bytes from the load above, so this shows that a load without a result
    // also clears it.
    EXPECT_TRUE(buffer.Empty());
}

TEST_F(ArchiveManagerTest, EntriesOutsideTheFilesAreRefused) {
    // Entry 1 of data06 has a record whose offset and size reach past the data file; the
    // index of data11 is cut in the middle of entry 1's record.
    Bytes index = ReadBytes(PairPath(6, "dll"));
    // The records start at byte 4 and take 8 bytes each. Twenty bytes make room for two, with
    // entry 1's offset at 12 and its size at 16.
    index.resize(20, 0);
    host::LeWriter w(index.data(), index.size());
    w.U32(12, 2);
    w.U32(16, 3);  // data06.gd holds 4 bytes: 2 + 3 is one too many
    WriteFile(PairPath(6, "dll"), index);
    Bytes growthIndex = ReadBytes(PairPath(11, "dll"));
    // Entry 0's record ends at byte 12 and entry 1's would end at 20, so 16 bytes keep only the
    // offset half of the second one.
    growthIndex.resize(16, 0);
    WriteFile(PairPath(11, "dll"), growthIndex);

    ArchiveManager archives;
    // Open accepts the damaged indexes; a bad record is refused only when its entry is asked for,
    // and entry 0 of the cut index still loads.
    ASSERT_EQ(archives.Open(folder_.c_str()), 0);
    ArchiveBuffer buffer;
    EXPECT_EQ(archives.LoadScenarioScript(2, buffer), 0u);  // past the last entry
    EXPECT_EQ(archives.LoadScenarioScript(-1, buffer), 0u);
    EXPECT_EQ(archives.LoadAnimationScript(1, buffer), 0u);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(archives.LoadGrowthTable(1, buffer), 0u);
    EXPECT_EQ(archives.LoadGrowthTable(0, buffer), 6u);
    EXPECT_EQ(archives.VoiceIdOf(1, 0), -1);
    // Left unset on purpose: the empty first row checked below must come from the refused read
    // itself.
    char rows[SpeechRows][SpeechRowBytes];
    EXPECT_EQ(archives.ReadSpeechLines(2, 0, rows), -1);
    EXPECT_EQ(rows[0][0], '\0');
}

TEST_F(ArchiveManagerTest, SpeechLinesFillThreeRowsAndKeepTheirLimits) {
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(folder_.c_str()), 0);
    char rows[SpeechRows][SpeechRowBytes];
    ASSERT_EQ(archives.ReadSpeechLines(0, 1, rows), 0);
    EXPECT_STREQ(rows[0], "first");
    EXPECT_STREQ(rows[1], "second");
    EXPECT_STREQ(rows[2], "third");
    // The rows still hold three strings from the call above, so the empty second row shows that
    // old text is replaced.
    ASSERT_EQ(archives.ReadSpeechLines(0, 0, rows), 0);
    EXPECT_STREQ(rows[0], "line zero");
    EXPECT_STREQ(rows[1], "");

    // A 150-byte string is cut to 99 bytes and the next strings still land in their rows.
    ASSERT_EQ(archives.ReadSpeechLines(1, 0, rows), 0);
    // The other 51 letters are skipped up to their NUL. If reading went on from the cut, they
    // would land in the second row.
    EXPECT_EQ(std::string(rows[0]), std::string(99, 'a'));
    EXPECT_STREQ(rows[1], "b");
    EXPECT_STREQ(rows[2], "c");
    // Text without a NUL ends at its size.
    ASSERT_EQ(archives.ReadSpeechLines(1, 1, rows), 0);
    EXPECT_STREQ(rows[0], "unterminated");
    EXPECT_STREQ(rows[1], "");
    // A line over 300 bytes is read only to 300, and never past a row.
    ASSERT_EQ(archives.ReadSpeechLines(1, 2, rows), 0);
    // All 300 bytes read belong to one string without a NUL. The first row takes 99 of them and
    // nothing is left for the second.
    EXPECT_EQ(std::string(rows[0]), std::string(99, 'x'));
    EXPECT_STREQ(rows[1], "");

    // A line whose record lies outside the entry's block, and a negative line.
    EXPECT_EQ(archives.ReadSpeechLines(0, 2, rows), -1);
    EXPECT_EQ(archives.ReadSpeechLines(0, -1, rows), -1);
}

TEST_F(ArchiveManagerTest, VoiceIdsComeFromTheLowHalf) {
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(folder_.c_str()), 0);
    EXPECT_EQ(archives.VoiceIdOf(0, 0), 7);
    // A stored -1 has a low half of 0xFFFF, which comes back as -1 and not as 65535. The same -1
    // answers a bad entry or index, so a caller cannot tell these apart.
    EXPECT_EQ(archives.VoiceIdOf(0, 1), -1);
    EXPECT_EQ(archives.VoiceIdOf(0, 2), 0x1234);
    EXPECT_EQ(archives.VoiceIdOf(-1, 0), -1);
    EXPECT_EQ(archives.VoiceIdOf(0, 3), -1);
}

TEST_F(ArchiveManagerTest, MissingFileOfAPairShowsBothBoxesAndStopsTheOpen) {
    struct Case {
        int number;
        const char* ext;
        const char* path;
    } cases[] = {{7, "gd", "DATA\\data07.gd"}, {9, "dll", "DATA\\data09.dll"}};
    for (const Case& c : cases) {
        // Puts back the file that the previous case deleted, so exactly one is missing in each
        // round.
        WriteAll();
        host::DeleteFile(PairPath(c.number, c.ext).c_str());
        ArchiveManager archives;
        EXPECT_EQ(archives.Open(folder_.c_str()), -1);
        auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), 2u) << c.path;
        // The first box has the wording FileStream uses for a failed open; the second one is added
        // on top for the failed pair.
        EXPECT_EQ(boxes[0].caption, "読み込みエラー");
        EXPECT_EQ(boxes[0].text, std::string(c.path) + "の読み込みに失敗！！");
        EXPECT_EQ(boxes[1].caption, "エラー");
        EXPECT_EQ(boxes[1].text, std::string(c.path) + "の読み込みに失敗しました");
        // The pairs before stay open, the pairs after are never opened.
        ArchiveBuffer buffer;
        // Pair 5 comes before both broken pairs and still gives its 14 bytes. Pair 12 comes after
        // them, so its ids read as -1.
        EXPECT_EQ(archives.LoadScenarioScript(0, buffer), 14u) << c.path;
        EXPECT_EQ(archives.VoiceIdOf(0, 0), -1) << c.path;
    }
}

TEST_F(ArchiveManagerTest, FourByteConfigIsDeletedAndDefaultsWrittenOnceAtClose) {
    std::string cfg = folder_ + "/ZerithCfg.dat";
    // These bytes differ from the defaults checked below, so they would show if the short file
    // were used.
    WriteFile(cfg, Bytes{0, 0, 16, 0});
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(folder_.c_str()), 0);
    EXPECT_FALSE(host::FileExists(cfg.c_str()));
    DisplayConfig config;
    // 9 is not a value the configuration gives here, so a 1 afterwards proves that the field was
    // overwritten.
    config.windowed = 9;
    archives.GetDisplayConfig(config);
    EXPECT_EQ(config.windowed, 1);
    EXPECT_EQ(config.screenBits, 32);
    EXPECT_EQ(config.textureBits, 32);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());

    EXPECT_EQ(archives.Close(), 0);
    // The file is four 16-bit little-endian fields: the windowed flag, two depths and the reserved
    // value.
    EXPECT_EQ(ReadBytes(cfg), (Bytes{1, 0, 32, 0, 32, 0, 0, 0}));
    // With the file gone, a second Close that wrote again would create it anew.
    host::DeleteFile(cfg.c_str());
    archives.Close();
    EXPECT_FALSE(host::FileExists(cfg.c_str()));
}

TEST_F(ArchiveManagerTest, ConfigIsReadFieldByFieldAndWrittenBackWithChanges) {
    // A file needs at least 8 bytes. The 6-byte one is dropped as a whole: its leading zeros would
    // otherwise turn windowed off, but the defaults keep it at 1.
    struct Case {
        Bytes file;
        DisplayConfig expected;
    } cases[] = {
        {{0, 0, 16, 0, 16, 0, 7, 0}, {0, 16, 16, 7}},
        {{0, 0, 16, 0, 16, 0, 7, 0, 9, 9}, {0, 16, 16, 7}},  // extra bytes are ignored
        {{0, 0, 16, 0, 16, 0}, {1, 32, 32, 0}},              // too short: the defaults
        {{}, {1, 32, 32, 0}},
    };
    std::string cfg = folder_ + "/ZerithCfg.dat";
    for (const Case& c : cases) {
        // Written before Open, because that is when the configuration is read.
        WriteFile(cfg, c.file);
        ArchiveManager archives;
        ASSERT_EQ(archives.Open(folder_.c_str()), 0);
        DisplayConfig got;
        archives.GetDisplayConfig(got);
        EXPECT_EQ(got.windowed, c.expected.windowed) << c.file.size();
        EXPECT_EQ(got.textureBits, c.expected.textureBits) << c.file.size();
        EXPECT_EQ(got.screenBits, c.expected.screenBits) << c.file.size();
        EXPECT_EQ(got.reserved, c.expected.reserved) << c.file.size();
    }

    // Even with a failed open, the configuration as read is written at exit.
    WriteFile(cfg, Bytes{0, 0, 16, 0, 16, 0, 7, 0});
    host::DeleteFile(PairPath(1, "gd").c_str());
    ArchiveManager archives;
    EXPECT_EQ(archives.Open(folder_.c_str()), -1);
    // Only the windowed flag and one depth change. The other depth and the reserved 7 must come
    // through from the file, although the open failed.
    archives.SetDisplayConfig(32, 1);
    archives.Close();
    EXPECT_EQ(ReadBytes(cfg), (Bytes{1, 0, 16, 0, 32, 0, 7, 0}));
}

TEST_F(ArchiveManagerTest, OpenWithoutAFolderMovesToTheProgramFolder) {
    // Nothing is closed, so nothing is written into the program's folder.
    ArchiveManager archives;
    int result = archives.Open();
    EXPECT_EQ(host::WorkingFolder(), host::ProgramFolder());
    auto boxes = host::TakeRecordedBoxes();
    // Both outcomes are accepted, since the result depends on what lies beside the test program.
    if (result != 0) {
        // The test program's folder holds no DATA: the first pair fails.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, "DATA\\data01.gdの読み込みに失敗しました");
    }
}

TEST(ArchiveManagerDebugSwitch, FirstArgumentComparedExactly) {
    // The first element is the program name, as in main, so only the second is compared. Letter
    // case and a trailing space both count, and a match in third place is ignored.
    struct Case {
        std::vector<const char*> args;
        int expected;
    } cases[] = {
        {{}, 0},
        {{"Zerithl"}, 0},
        {{"Zerithl", "ENEMY_HALF"}, 1},
        {{"Zerithl", "MANA_ALL"}, 2},
        {{"Zerithl", "VICTORY"}, 3},
        {{"Zerithl", "victory"}, 0},
        {{"Zerithl", "VICTORY "}, 0},
        {{"Zerithl", "x", "VICTORY"}, 0},
    };
    ArchiveManager archives;
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        // The array ends with a null pointer, as main's argv does.
        argv.push_back(nullptr);
        ArchiveManager::SetCommandLine(static_cast<int>(c.args.size()), argv.data());
        EXPECT_EQ(archives.GetDebugSwitch(), c.expected) << (c.args.size() > 1 ? c.args[1] : "");
    }
    // The command line is shared by all managers and the arrays above are gone by now, so it is
    // cleared for later tests.
    ArchiveManager::SetCommandLine(0, nullptr);
}
