/*
 * Runs the save file against a real folder and compares both its bytes and what a game reads back
 * from it. A typical test creates the file with ReadCommonBlock, saves, closes, changes bytes or
 * permissions from outside, and then opens it again, often with a new GameState so that nothing is
 * left in memory. Loading takes two steps: LoadSlot reads and checks a slot's image, and
 * RestoreSlotImage then puts it into the game. Messages gather in a shared list that ErrorBoxes
 * returns and empties, so each call sees just the boxes since the one before.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SaveTestSupport.h"
#include "game/SavedStateBlock.h"
#include "host/os/LockedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Finds out by opening the file instead of reading its mode bits, because root may write whatever
// the mode says. Without O_CREAT or O_TRUNC the attempt neither creates the file nor changes its
// contents. A missing file counts as not writable.
bool Writable(const char* path) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Sets or clears the immutable flag, where the file system has one: it refuses even root.
void SetImmutable(const char* path, int openFlags, bool on) {
    // Callers open for reading, since by now the mode or the attribute may refuse writing. A
    // failure here is passed over in silence; the callers test the outcome themselves.
    const int fd = ::open(path, openFlags);
    if (fd < 0) return;
    int flags = 0;
    // The flags are read first and one bit is changed, so the file's other attributes survive.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

// Makes a file refuse writing, or lets it be written again: by its mode, and for a user whose
// writes the mode does not stop (root), by the immutable attribute where the file system has
// it. False when the file cannot be made to refuse writing here.
bool SetUnwritable(const char* path, bool on) {
    ::chmod(path, on ? 0444 : 0644);
    // For an ordinary user the mode is enough and the attribute is left alone.
    if (on && !Writable(path)) return true;
    SetImmutable(path, O_RDONLY, on);
    // The answer comes from another attempt to write, so a file system that ignored the attribute
    // is reported as a failure.
    return on ? !Writable(path) : Writable(path);
}

// The same for the working folder: no file can be created or renamed in it.
bool SetFolderUnwritable(bool on) {
    ::chmod(".", on ? 0555 : 0755);
    if (on && !host::IsWritable(".")) return true;
    SetImmutable(".", O_RDONLY | O_DIRECTORY, on);
    // True when the folder is in the state asked for: on and not writable, or off and writable.
    return on != host::IsWritable(".");
}

class SaveFileTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        game().SetCommonBlock(SaveCommonBlock{});  // the start-up values
        // Empties the list, so that boxes from the set-up do not show up in a test's first check.
        ErrorBoxes();
    }
};

TEST_F(SaveFileTest, LayoutPutsTheLastImageAtTheEndOfTheFile) {
    // The 50 headers of 12 bytes fill 1,828 to 2,428, where the images begin. The images share the
    // remaining 3,388,600 bytes, 67,772 each, so slot 49 ends exactly at the file's end.
    EXPECT_EQ(SaveFile::FileSize, 3391028u);
    EXPECT_EQ(SaveFile::HeaderAt(0), 1828u);
    EXPECT_EQ(SaveFile::ImageAt(0), 2428u);
    EXPECT_EQ(SaveFile::ImageAt(49) + SaveSlotImage::Size, SaveFile::FileSize);
}

TEST_F(SaveFileTest, FirstStartCreatesTheFileWithTheStartValuesWithoutReadingItBack) {
    ASSERT_FALSE(host::FileExists(SaveFile::FileName));
    game().ReadCommonBlock();
    EXPECT_TRUE(ErrorBoxes().empty());
    const Bytes file = FileBytes();
    ASSERT_EQ(file.size(), SaveFile::FileSize);
    struct Field {
        std::size_t at;
        std::int32_t value;
        int width;
    };
    // Offset, value and width in bytes. The expected file starts as zeros and gets these eight
    // values, so the comparison also proves that every other byte of the new file is zero.
    const Field fields[] = {{8, 0, 4},     {12, 1, 4},    {16, 1, 4},    {790, 4, 2},
                            {792, 174, 2}, {794, 255, 2}, {796, 140, 2}, {938, 0, 2}};
    Bytes expected(SaveFile::FileSize, 0);
    host::LeWriter out(expected.data(), expected.size());
    for (const Field& f : fields) {
        if (f.width == 4)
            out.I32(f.at, f.value);
        else
            out.I16(f.at, static_cast<std::int16_t>(f.value));
    }
    EXPECT_TRUE(file == expected) << "the new file is zero but for the common block's values";

    // Opening again finds the file: no second creation, and the block is read.
    game().CloseSaveFile();
    EXPECT_EQ(game().OpenSaveFile(), 0);
    // Opening a file that is already open succeeds as well.
    EXPECT_EQ(game().OpenSaveFile(), 0);
}

TEST_F(SaveFileTest, CommonBlockKeepsOptionsAndMarksAtTheirOffsets) {
    game().ReadCommonBlock();
    game().SetEventPictureSeen(2047);
    game().SetScriptRead(9);
    game().SetMapScriptRead(1023, 1);
    game().Story().clearCount = 70000;
    game().SetRoutesCleared(2);
    game().SetTextSpeed(7);
    game().SetTextAtOnce(1);
    game().SetTextShadow(0);
    game().SetGlyphAntialias(0);
    game().SetSaveScreenScroll(12, 5);
    // The block is copied, changed and put back whole, which keeps the options and marks set
    // above.
    SaveCommonBlock volumes = game().CommonBlock();
    volumes.seVolume = 10;
    volumes.voiceVolume = 20;
    volumes.bgmVolume = 30;
    volumes.everyFrameDrawn = 1;
    game().SetCommonBlock(volumes);
    game().WriteCommonBlock();

    const Bytes file = FileBytes();
    EXPECT_EQ(file[21 + 255], 0x80);   // picture 2047: bit 7 of the set's last byte
    // Script 9 is bit 1 of byte 1: 9 / 8 = 1, remainder 1.
    EXPECT_EQ(file[277 + 1], 0x02);    // script 9
    EXPECT_EQ(file[810 + 127], 0x80);  // map script 1023
    EXPECT_EQ(I32At(file, 804), 70000);
    EXPECT_EQ(I16At(file, 808), 2);
    // These three switches were set to the opposite of their start values 0, 1 and 1, so a write
    // that left them out would be noticed.
    EXPECT_EQ(I32At(file, 8), 1);
    EXPECT_EQ(I32At(file, 12), 0);
    EXPECT_EQ(I32At(file, 16), 0);
    EXPECT_EQ(I16At(file, 790), 7);
    EXPECT_EQ(I16At(file, 792), 10);
    EXPECT_EQ(I16At(file, 794), 20);
    EXPECT_EQ(I16At(file, 796), 30);
    EXPECT_EQ(I16At(file, 800), 12);
    EXPECT_EQ(I16At(file, 802), 5);
    EXPECT_EQ(I16At(file, 938), 1);

    // A second run reads it all back.
    game_ = std::make_unique<GameState>();
    // The new GameState holds none of the values set above, so what the getters return from here
    // on comes from the file.
    game().ReadCommonBlock();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(game().EventPictureSeen(2047), 1);
    EXPECT_EQ(game().ScriptRead(9), 1);
    EXPECT_EQ(game().MapScriptRead(1023), 1);
    EXPECT_EQ(game().Story().clearCount, 70000);
    EXPECT_EQ(game().RoutesCleared(), 2);
    EXPECT_EQ(game().TextSpeed(), 7);
    EXPECT_EQ(game().TextAtOnce(), 1);
    EXPECT_EQ(game().TextShadow(), 0);
    EXPECT_EQ(game().GlyphAntialias(), 0);
    EXPECT_EQ(game().SeVolume(), 10);
    EXPECT_EQ(game().VoiceVolume(), 20);
    EXPECT_EQ(game().BgmVolume(), 30);
    EXPECT_EQ(game().CommonBlock().everyFrameDrawn, 1);
    std::int16_t first = 0, row = 0;
    game().GetSaveScreenScroll(&first, &row);
    EXPECT_EQ(first, 12);
    EXPECT_EQ(row, 5);
}

TEST_F(SaveFileTest, DamagedSettingsFallBackToStartValuesAndKeepTheMarks) {
    game().ReadCommonBlock();
    game().SetScriptRead(100);
    game().WriteCommonBlock();
    game().CloseSaveFile();
    // The file was closed first, and a new GameState reads the changed bytes. Each bad value is
    // replaced by its own start value, 174 and 4, while one box speaks for both.
    PatchFile(792, I16Bytes(999));  // SE volume
    PatchFile(790, I16Bytes(-3));   // text speed

    game_ = std::make_unique<GameState>();
    game().SetCommonBlock(SaveCommonBlock{});
    game().ReadCommonBlock();
    const auto boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(game().SeVolume(), 174);
    EXPECT_EQ(game().TextSpeed(), 4);
    EXPECT_EQ(game().VoiceVolume(), 255);
    EXPECT_EQ(game().ScriptRead(100), 1);
}

// The name a box gives for the damaged file that was kept, or "" when none is named.
std::string KeptName(const std::string& box) {
    // Looks for the words that follow the name, then takes what stands between them and the line
    // break before.
    const std::size_t end = box.find(" という名前で残し");
    if (end == std::string::npos) return "";
    // With no line break before the name, rfind returns npos and start + 1 wraps round to 0, so
    // the name is taken from the start of the box.
    const std::size_t start = box.rfind('\n', end);
    return box.substr(start + 1, end - start - 1);
}

// A start that was killed while the file was created, or a disk that ran full, left a file too
// short for its layout: it is kept under another name, a fresh file takes its place, and the
// player can save again.
TEST_F(SaveFileTest, ShortFileIsKeptAsideAndAFreshOneCreated) {
    // The sizes stop at different places: an empty file, one inside the common block, one among
    // the slot headers (1,828 to 2,428), one in the middle of the images, and one that lacks just
    // the last byte.
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{2000},
                                   std::size_t{1253376}, std::size_t{SaveFile::FileSize - 1}}) {
        SCOPED_TRACE(size);
        Bytes damaged(size);
        // Neighbouring bytes differ and the pattern repeats after 256, so a kept copy that was
        // shifted or zeroed would not compare equal.
        for (std::size_t i = 0; i < size; ++i) damaged[i] = static_cast<std::uint8_t>(i * 31 + 7);
        if (size >= SaveCommonBlock::Size) {
            // A readable common block: its options and marks carry over.
            SaveCommonBlock kept;
            kept.textSpeed = 9;
            kept.scriptsRead.Set(100);
            host::LeWriter out(damaged.data(), damaged.size());
            kept.Write(out, 0);
        }
        WriteFileBytes(damaged);
        game_ = std::make_unique<GameState>();
        game().SetCommonBlock(SaveCommonBlock{});

        game().ReadCommonBlock();
        const auto boxes = ErrorBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("セーブデータが壊れていました"), std::string::npos) << boxes[0];
        const std::string kept = KeptName(boxes[0]);
        EXPECT_EQ(kept, "savedata_broken.dat");
        std::string keptBytes;
        ASSERT_TRUE(host::ReadWholeFile(kept.c_str(), keptBytes));
        EXPECT_TRUE(Bytes(keptBytes.begin(), keptBytes.end()) == damaged) << "kept as it was";
        EXPECT_EQ(FileBytes().size(), SaveFile::FileSize);
        EXPECT_FALSE(host::FileExists(SaveFile::TemporaryName));
        // Files of 0 and 100 bytes are too short for the common block, so the start values 4 and 0
        // apply; the longer ones hand over 9 and the mark.
        EXPECT_EQ(game().TextSpeed(), size >= SaveCommonBlock::Size ? 9 : 4);
        EXPECT_EQ(game().ScriptRead(100), size >= SaveCommonBlock::Size ? 1 : 0);

        game().SetFlag(77);
        EXPECT_EQ(game().SaveSlot(0).chapterNumber, 1);
        // Cleared between saving and loading, so the flag can come back only from the new file.
        game().ClearFlags();
        game().LoadSlot(0);
        game().RestoreSlotImage();
        EXPECT_EQ(game().TestFlag(77), 1);
        EXPECT_TRUE(ErrorBoxes().empty());
        game().CloseSaveFile();
        // Frees the name for the next round, which would otherwise get savedata_broken2.dat.
        ASSERT_EQ(host::DeleteFile(kept.c_str()), host::FileOk);
    }
}

TEST_F(SaveFileTest, AnEarlierKeptFileIsNotReplaced) {
    WriteFileBytes(Bytes(10, 1));
    game().ReadCommonBlock();
    game().CloseSaveFile();
    // A different length and fill byte tell the second damaged file from the first when both kept
    // copies are compared below.
    WriteFileBytes(Bytes(20, 2));
    game().ReadCommonBlock();
    const auto boxes = ErrorBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(KeptName(boxes[0]), "savedata_broken.dat");
    EXPECT_EQ(KeptName(boxes[1]), "savedata_broken2.dat");
    std::string first, second;
    ASSERT_TRUE(host::ReadWholeFile("savedata_broken.dat", first));
    ASSERT_TRUE(host::ReadWholeFile("savedata_broken2.dat", second));
    EXPECT_EQ(first, std::string(10, '\1'));
    EXPECT_EQ(second, std::string(20, '\2'));
}

// A killed first start left its temporary file: the next start writes over it.
TEST_F(SaveFileTest, LeftOverTemporaryFileIsWrittenOver) {
    {
        // The inner block ends this File object's life before the game starts and needs the same
        // name.
        host::File left;
        ASSERT_EQ(
            left.Open(SaveFile::TemporaryName, host::FileWrite, host::FileCreation::CreateAlways),
            host::FileOk);
        std::uint32_t moved = 0;
        left.Write("half", 4, &moved);
    }
    game().ReadCommonBlock();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(FileBytes().size(), SaveFile::FileSize);
    EXPECT_FALSE(host::FileExists(SaveFile::TemporaryName));
}

// A read-only folder or medium: the saves in the file are still shown and loaded; saving says
// why it cannot, and nothing in the file changes.
TEST_F(SaveFileTest, FileThatCannotBeWrittenIsStillReadAndSavingSaysWhy) {
    game().ReadCommonBlock();
    game().SetTextSpeed(9);
    game().SetFlag(88);
    // The slot is filled while the file can still be written; this header is compared with what
    // the locked file gives later.
    const SaveSlotHeader saved = game().SaveSlot(2);
    game().CloseSaveFile();
    const Bytes before = FileBytes();
    struct Unlock {
        // The destructor also runs when an ASSERT or GTEST_SKIP leaves the test early. It is set
        // up before the lock is tried, so a partly successful attempt is undone too and no locked
        // file stays behind.
        ~Unlock() { SetUnwritable(SaveFile::FileName, false); }
    } unlock;
    if (!SetUnwritable(SaveFile::FileName, true))
        GTEST_SKIP() << "the file cannot be made read-only here";

    game_ = std::make_unique<GameState>();
    game().SetCommonBlock(SaveCommonBlock{});
    game().ReadCommonBlock();
    // Opening for reading alone brings no box at start; the message waits until a save is asked
    // for.
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(game().TextSpeed(), 9);
    EXPECT_EQ(game().ReadSlotHeader(2).chapterNumber, saved.chapterNumber);
    game().LoadSlot(2);
    game().RestoreSlotImage();
    EXPECT_EQ(game().TestFlag(88), 1);
    EXPECT_TRUE(ErrorBoxes().empty());

    // The folder can be written: the box names the file.
    const std::vector<std::string> readOnly = {
        "セーブデータのファイルが読み取り専用のため、セーブできません"};
    // SaveSlot returns the header the slot holds afterwards. When the write is refused that is the
    // old one, which for the unused slot 5 is empty.
    EXPECT_EQ(game().SaveSlot(2).chapterNumber, saved.chapterNumber) << "the slot keeps its save";
    EXPECT_EQ(ErrorBoxes(), readOnly);
    EXPECT_TRUE(game().SaveSlot(5).IsEmpty());
    EXPECT_EQ(ErrorBoxes(), readOnly);
    // Writing the options fails without a box, unlike saving a slot.
    game().WriteCommonBlock();
    EXPECT_TRUE(ErrorBoxes().empty());
    game().CloseSaveFile();
    EXPECT_TRUE(FileBytes() == before);
}

// A folder that cannot be written and holds no save file: one box at start that names the
// folder, an empty list without boxes, and saving says why it cannot.
TEST_F(SaveFileTest, ReadOnlyFolderWithoutAFileSaysSoOnce) {
    struct Unlock {
        // Gives the folder its write permission back on every way out of the test, as later files
        // need it.
        ~Unlock() { SetFolderUnwritable(false); }
    } unlock;
    if (!SetFolderUnwritable(true)) GTEST_SKIP() << "the folder cannot be made read-only here";
    game().ReadCommonBlock();
    EXPECT_EQ(ErrorBoxes(),
              std::vector<std::string>{
                  "セーブデータのフォルダが読み取り専用のため、セーブデータを作成できません"});
    EXPECT_EQ(game().SeVolume(), 174);
    SaveSlotHeader headers[SaveFile::SlotCount];
    // Reading the list brings no second box, since the start has already told the player about the
    // folder.
    EXPECT_EQ(game().ReadSlotHeaders(headers), 0);
    for (const SaveSlotHeader& h : headers) EXPECT_TRUE(h.IsEmpty());
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_TRUE(game().SaveSlot(4).IsEmpty());
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{
                                "セーブデータのフォルダが読み取り専用のため、セーブできません"});
    game().WriteCommonBlock();
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_FALSE(host::FileExists(SaveFile::FileName));
}

TEST_F(SaveFileTest, FileThatCannotBeCreatedGivesItsMessagesAndEmptySlots) {
    // A folder in the file's place: it cannot be opened as a file nor created.
    ASSERT_EQ(host::CreateFolder(SaveFile::FileName), host::FileOk);
    game().ReadCommonBlock();
    // The mode number tells which action failed. For saving, 2 appears at start and 0 for a slot;
    // for loading, 2 is a header and 1 a carry-over slot.
    EXPECT_EQ(ErrorBoxes(), (std::vector<std::string>{"ファイルの作成に失敗しました",
                                                      "セーブに失敗しました mode = 2\nErr = 6"}));
    EXPECT_EQ(game().SeVolume(), 174);
    game().SaveSlot(4);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"セーブに失敗しました mode = 0\nErr = 6"});
    EXPECT_TRUE(game().ReadSlotHeader(4).IsEmpty());
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"ロードに失敗しました mode = 2\nErr = 6"});
    game().LoadCarryOverSlot(4);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"ロードに失敗しました mode = 1\nErr = 6"});
    game().WriteCommonBlock();
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(SaveFileTest, EverySlotSavesAndLoadsItsOwnGame) {
    game().ReadCommonBlock();
    for (std::int16_t n = 0; n < SaveFile::SlotCount; ++n) {
        game().ClearFlags();
        // Flag, chapter, route and origin vary with n in different rhythms, so a slot that
        // received its neighbour's data is found out.
        game().SetFlag(1000 + n);
        game().SetChapter(static_cast<std::int16_t>(n % 8));
        game().SetRoute(static_cast<std::int16_t>(n % 3));
        game().SetSaveOrigin(static_cast<std::int16_t>(n % 2));
        const SaveSlotHeader h = game().SaveSlot(n);
        EXPECT_EQ(h.chapterNumber, game().SaveChapterNumber());
        EXPECT_EQ(h.route, n % 3);
        EXPECT_EQ(h.origin, n % 2);
    }
    EXPECT_TRUE(ErrorBoxes().empty());
    const Bytes file = FileBytes();
    ASSERT_EQ(file.size(), SaveFile::FileSize);

    for (std::int16_t n = 0; n < SaveFile::SlotCount; ++n) {
        SCOPED_TRACE(n);
        const SaveSlotHeader h = game().ReadSlotHeader(n);
        EXPECT_FALSE(h.IsEmpty());
        EXPECT_TRUE(h.IsPlausible());
        EXPECT_EQ(h.route, n % 3);
        // The header's bytes lie at 1,828 + 12n.
        EXPECT_EQ(I16At(file, SaveFile::HeaderAt(n)), h.chapterNumber);
        EXPECT_EQ(file[SaveFile::HeaderAt(n) + 11], n % 3);
        // The flag lies in the slot's saved state.
        const std::size_t flagByte = SaveFile::ImageAt(n) + SaveSlotImage::SavedStateAt +
                                     SavedStateBlock::GameFlagsAt + (1000 + n) / 8;
        // For slot 13 the flag is 1013: byte 126, bit 5, value 0x20. Comparing the whole byte also
        // shows that the flags of the other slots were cleared before this save.
        EXPECT_EQ(file[flagByte], 1 << ((1000 + n) % 8));
    }
    for (std::int16_t n = SaveFile::SlotCount - 1; n >= 0; --n) {
        SCOPED_TRACE(n);
        game().LoadSlot(n);
        // Chapter and origin can be read as soon as LoadSlot returns, before the rest is restored.
        // Both marks stay 1 until RestoreSlotImage has used the image.
        EXPECT_EQ(game().SlotImageLoaded(), 1);
        EXPECT_EQ(game().SlotImagePending(), 1);
        EXPECT_EQ(game().Chapter(), n % 8);
        EXPECT_EQ(game().SaveOrigin(), n % 2);
        game().RestoreSlotImage();
        EXPECT_EQ(game().TestFlag(1000 + n), 1);
        // Slots are loaded from 49 downwards, so the round before left this flag set. Reading 0
        // shows that restoring replaces the flags and does not add to them.
        EXPECT_EQ(game().TestFlag(1000 + n + 1), 0);
        EXPECT_EQ(game().Route(), n % 3);
        EXPECT_EQ(game().SlotImageLoaded(), 0);
        EXPECT_EQ(game().SlotImagePending(), 0);
    }
    EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(SaveFileTest, SavingWritesTheCommonBlockToo) {
    game().ReadCommonBlock();
    game().SetTextSpeed(9);
    game().SaveSlot(0);
    // SaveSlot is the one write after the change, so the 9 at offset 790 must have gone out with
    // the slot.
    EXPECT_EQ(I16At(FileBytes(), 790), 9);
}

TEST_F(SaveFileTest, SlotWithImpossibleValuesIsRefusedAndChangesNothing) {
    game().ReadCommonBlock();
    game().SaveSlot(7);
    const std::uint32_t block = SaveFile::ImageAt(7) + SaveSlotImage::SavedStateAt;
    struct Case {
        const char* what;
        std::uint32_t at;
        std::int16_t value;
    };
    // Each case breaks one 16-bit value in an otherwise good image. Squads take 60 bytes each, so
    // 60 * 8 + 2 is the second value of squad 8. Node 250 and route 3 are the first numbers past
    // the ranges 0 to 249 and 0 to 2.
    const Case cases[] = {
        {"squad member", block + SavedStateBlock::SquadsAt + 60 * 8 + 2, 4096},
        {"negative squad member", block + SavedStateBlock::SquadsAt, -5},
        {"squad node", block + SavedStateBlock::SquadsAt + 60 * 3 + 18, 250},
        {"active squad", block + 28980, 60},
        {"event queue count", block + 28936, 257},
        {"event queue position", block + 28938, -1},
        {"construction log count", block + 12464, 37},
        {"training log count", block + 12970, 17},
        {"battle series count", block + 28942 + 10, 5},
        {"route", block + SavedStateBlock::RouteAt, 3},
        {"line-up member", block + 29102 + 4, -1},
    };
    const Bytes good = FileBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().CloseSaveFile();
        // The good file is put back whole each round, so one broken value at a time is tested.
        WriteFileBytes(good);
        PatchFile(c.at, I16Bytes(c.value));
        // Flag and chapter are given known values before the load; finding them unchanged proves
        // that a refused image reached no part of the game.
        game().SetFlag(555);
        game().SetChapter(3);
        game().GetBacklog()->Clear();
        game().LoadSlot(7);
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"ロードに失敗しました mode = 0\nErr = d"});
        EXPECT_EQ(game().TestFlag(555), 1);
        EXPECT_EQ(game().Chapter(), 3);
        EXPECT_EQ(game().SlotImageLoaded(), 0);
        EXPECT_EQ(game().SlotImagePending(), 0);
    }
}

TEST_F(SaveFileTest, SlotWhoseWaitingEventNamesNoMapModeIsRefused) {
    game().ReadCommonBlock();
    // An entry is a kind and five more 16-bit values, 12 bytes together. The second entry's kind
    // therefore lies at queue + 12 and the unused third one's at queue + 24.
    const GameState::EventQueueEntry waiting[2] = {{12, {-1, -1, -1, -1, -1}},
                                                   {2, {-1, -1, -1, -1, -1}}};
    game().StoreEventQueue(waiting, 2, 0, 0);
    game().SaveSlot(6);
    const std::uint32_t queue =
        SaveFile::ImageAt(6) + SaveSlotImage::SavedStateAt + SavedStateBlock::EventQueueAt;
    const Bytes good = FileBytes();
    // The second waiting entry broken; an empty slot past the count may hold anything.
    for (const std::int16_t kind : {26, 0, -1}) {
        SCOPED_TRACE(kind);
        game().CloseSaveFile();
        WriteFileBytes(good);
        PatchFile(queue + 12, I16Bytes(kind));
        game().SetChapter(3);
        game().LoadSlot(6);
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"ロードに失敗しました mode = 0\nErr = d"});
        EXPECT_EQ(game().SlotImageLoaded(), 0);
        EXPECT_EQ(game().Chapter(), 3);
    }
    game().CloseSaveFile();
    WriteFileBytes(good);
    // The count is 2, so this entry is outside the part that is checked, and the slot loads in
    // spite of the 99.
    PatchFile(queue + 12 * 2, I16Bytes(99));
    game().LoadSlot(6);
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(game().SlotImageLoaded(), 1);
}

TEST_F(SaveFileTest, HeadersThatNoSaveWritesShowAsEmpty) {
    game().ReadCommonBlock();
    game().SaveSlot(2);
    ASSERT_FALSE(game().ReadSlotHeader(2).IsEmpty());
    struct Case {
        std::size_t at;
        std::uint8_t value;
    };
    for (const Case c :
         {Case{0, 16}, Case{4, 13}, Case{6, 0}, Case{8, 24}, Case{10, 60}, Case{11, 3}}) {
        SCOPED_TRACE(c.at);
        // Saving again writes a good header over the byte broken in the previous round.
        game().SaveSlot(2);
        PatchFile(static_cast<std::uint32_t>(SaveFile::HeaderAt(2) + c.at), {c.value});
        // Drops what the save may have reported, leaving the box from reading the header for the
        // check below.
        ErrorBoxes();
        EXPECT_TRUE(game().ReadSlotHeader(2).IsEmpty());
        EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"ロードに失敗しました mode = 2\nErr = d"});
    }
    // An empty slot is empty whatever its other bytes hold, without a message.
    PatchFile(static_cast<std::uint32_t>(SaveFile::HeaderAt(2)),
              {0, 0, 0xff, 0xff, 99, 0, 99, 0, 77, 9, 99, 9});
    // A chapter number of 0 marks the slot as empty and is looked at before the other fields, so
    // their odd values raise no message.
    EXPECT_TRUE(game().ReadSlotHeader(2).IsEmpty());
    EXPECT_TRUE(ErrorBoxes().empty());
    // Slot numbers outside 0..49 read as empty and write nothing.
    EXPECT_TRUE(game().ReadSlotHeader(50).IsEmpty());
    // A slot number outside the range is turned away without a box, and the size checked below
    // shows that nothing was added to the file.
    EXPECT_TRUE(game().SaveSlot(-1).IsEmpty());
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_EQ(FileBytes().size(), SaveFile::FileSize);
}

}  // namespace
