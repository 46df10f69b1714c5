// The save file and the save image: the common block, the 50 slots, and building a slot image
// from the running game and restoring the game from one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/platform/Application.h"
#include "game/GameState.h"
#include "game/SavedStateBlock.h"
#include "host/os/MessageBox.h"

namespace {

constexpr const char* ErrorCaption = "エラー";
constexpr int CarryOverCastLast = 22;  // characters 1..22 carry over
constexpr int PairedCastLast = 10;     // characters 1..10 form the pairs (1, 2) .. (9, 10)

void ShowErrorBox(const char* text) {
    host::ShowMessageBox(ErrorCaption, text, host::BoxButtons::Ok, host::BoxIcon::Question);
}

std::size_t RecordAt(std::size_t base, int index) {
    return base + static_cast<std::size_t>(index) * CharacterRecord::Size;
}

}  // namespace

// ---- the file ----

std::int32_t GameState::OpenSaveFile() {
    if (saveFile_.HasHandle()) return 0;
    if (saveFile_.OpenExisting() == host::FileOk) {
        if (saveFile_.Bar() == SaveFile::WriteBar::LockedElsewhere) {
            // Its size may be the other game's write in progress: read as it is, never judged.
            ReportSaveFileInUse();
            return 0;
        }
        writeBarReported_ = false;
        const std::int64_t size = saveFile_.Size();
        if (saveFile_.Bar() == SaveFile::WriteBar::Damaged) {
            // A stopped slot write that could not be finished: kept for the next start.
            ReportDamagedSaveFile(size, nullptr, 0);
            return 0;
        }
        if (size != static_cast<std::int64_t>(SaveFile::FileSize))
            return ReplaceDamagedSaveFile(size);
        return 0;
    }
    // A file that cannot be written (a read-only folder or medium, a file without write
    // permission) is still read; saving then says why it cannot.
    if (host::FileExists(SaveFile::FileName) && saveFile_.OpenForReadingOnly() == host::FileOk) {
        const std::int64_t size = saveFile_.Size();
        if (size < static_cast<std::int64_t>(SaveFile::FileSize))
            ReportDamagedSaveFile(size, nullptr, 0);
        return 0;
    }
    CreateSaveFile();
    return 1;
}

void GameState::ReportSaveFileInUse() {
    if (writeBarReported_) return;
    writeBarReported_ = true;
    ResetDeviceBeforeBox();
    ShowErrorBox(
        "セーブデータは他に起動しているゲームが使用中です\n"
        "このゲームからはセーブできません");
}

std::int32_t GameState::ReplaceDamagedSaveFile(std::int64_t size) {
    // A file of the wrong size is damaged (a copy cut short, a disk that ran full, bytes
    // appended). It is kept whole under another name and a fresh file takes its place, so that
    // the player can save again; what can be read of it carries over: the common block, and
    // every slot whose header and image lie whole in it. The rest stays in the kept file.
    std::vector<std::uint8_t> contents(SaveFile::FileSize, 0);
    const std::uint32_t readable = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(SaveFile::FileSize)));
    const bool read = readable > 0 && saveFile_.ReadAt(0, contents.data(), readable) == 0;
    const bool haveBlock = read && readable >= SaveCommonBlock::Size;
    int slotsKept = 0;
    for (int n = 0; n < SaveFile::SlotCount; ++n) {
        const auto header = contents.begin() + SaveFile::HeaderAt(n);
        const auto image = contents.begin() + SaveFile::ImageAt(n);
        if (read && SaveFile::ImageAt(n) + SaveSlotImage::Size <= readable) {
            host::LeReader in(&*header, SaveSlotHeader::Size);
            const SaveSlotHeader h = SaveSlotHeader::Read(in, 0);
            if (!h.IsEmpty() && h.IsPlausible()) ++slotsKept;
            continue;
        }
        // A slot cut short is not carried: a part of an image would load as another game.
        std::fill_n(header, SaveSlotHeader::Size, 0);
        std::fill_n(image, SaveSlotImage::Size, 0);
    }
    if (!haveBlock) {
        host::LeWriter out(contents.data(), contents.size());
        CommonBlock().Write(out, SaveFile::CommonBlockAt);
    }
    char newName[64];
    if (saveFile_.SetAside(newName, sizeof newName) != host::FileOk) {
        // It cannot be moved (a folder that cannot be written): read as far as it goes and
        // never written.
        if (saveFile_.OpenExisting() != host::FileOk) saveFile_.OpenForReadingOnly();
        saveFile_.SetDamaged();
        ReportDamagedSaveFile(size, nullptr, 0);
        return 0;
    }
    ReportDamagedSaveFile(size, newName, slotsKept);
    CreateSaveFileWith(contents);
    return haveBlock ? 0 : 1;
}

void GameState::ReportDamagedSaveFile(std::int64_t size, const char* keptAs, int slotsKept) {
    char text[320];
    if (keptAs && slotsKept > 0)
        std::snprintf(text, sizeof text,
                      "セーブデータが壊れていました (%s %lld バイト)\n"
                      "%s という名前で残し、新しいセーブデータを作成しました\n"
                      "読み込めたセーブ %d 件は新しいセーブデータに引き継ぎました",
                      SaveFile::FileName, static_cast<long long>(size), keptAs, slotsKept);
    else if (keptAs)
        std::snprintf(text, sizeof text,
                      "セーブデータが壊れていました (%s %lld バイト)\n"
                      "%s という名前で残し、新しいセーブデータを作成しました",
                      SaveFile::FileName, static_cast<long long>(size), keptAs);
    else
        std::snprintf(text, sizeof text,
                      "セーブデータが壊れています (%s %lld バイト)\nこのファイルには書き込みません",
                      SaveFile::FileName, static_cast<long long>(size));
    ResetDeviceBeforeBox();
    ShowErrorBox(text);
}

void GameState::CloseSaveFile() {
    saveFile_.Close();
}

void GameState::CreateSaveFile() {
    // The whole file in one piece: zeros but for the common block.
    std::vector<std::uint8_t> contents(SaveFile::FileSize, 0);
    host::LeWriter out(contents.data(), contents.size());
    CommonBlock().Write(out, SaveFile::CommonBlockAt);
    CreateSaveFileWith(contents);
}

void GameState::CreateSaveFileWith(const std::vector<std::uint8_t>& contents) {
    // Fails when the file exists: an existing file that could not be opened is never replaced.
    if (saveFile_.CreateWhole(contents.data(), SaveFile::FileSize) == host::FileOk) return;
    if (!host::IsWritable(".")) {
        // Nothing to read and nowhere to write: every slot is empty and saving says why.
        saveFile_.KeepUnusableHandle(true);
        ShowErrorBox("セーブデータのフォルダが読み取り専用のため、セーブデータを作成できません");
        return;
    }
    ShowErrorBox("ファイルの作成に失敗しました");
    // The game runs on with a handle that fails every read and write.
    saveFile_.KeepUnusableHandle(false);
    char text[96];
    std::snprintf(text, sizeof text, "セーブに失敗しました mode = 2\nErr = %x",
                  static_cast<unsigned>(SaveFile::ErrorInvalidHandle));
    ShowErrorBox(text);
}

void GameState::ReadCommonBlock() {
    if (OpenSaveFile() == 1) return;  // just created: it holds the values in force
    std::uint8_t bytes[SaveCommonBlock::Size];
    if (saveFile_.ReadAt(SaveFile::CommonBlockAt, bytes, sizeof bytes) != 0) return;
    host::LeReader in(bytes, sizeof bytes);
    SaveCommonBlock block = SaveCommonBlock::Read(in, 0);
    if (block.RepairSettings() > 0) {
        ResetDeviceBeforeBox();
        ShowErrorBox("セーブデータの設定値が壊れていたため、初期値に戻しました");
    }
    SetCommonBlock(block);
}

void GameState::WriteCommonBlock() {
    OpenSaveFile();
    std::uint8_t bytes[SaveCommonBlock::Size];
    host::LeWriter out(bytes, sizeof bytes);
    CommonBlock().Write(out, 0);
    saveFile_.WriteAt(SaveFile::CommonBlockAt, bytes, sizeof bytes);  // failures go unreported
}

std::uint32_t GameState::ReadSlotHeaderQuietly(std::int16_t n, SaveSlotHeader& header) {
    header = {};
    if (!SaveFile::ValidSlot(n)) return 0;
    OpenSaveFile();
    if (saveFile_.HasNoFile()) return 0;  // no file could be made: every slot is empty
    std::uint8_t bytes[SaveSlotHeader::Size];
    if (const std::uint32_t err = saveFile_.ReadAt(SaveFile::HeaderAt(n), bytes, sizeof bytes))
        return err;
    host::LeReader in(bytes, sizeof bytes);
    const SaveSlotHeader read = SaveSlotHeader::Read(in, 0);
    // A header no save can have written would show nonsense or index past the save screen's
    // tables: the slot shows as empty.
    if (!read.IsPlausible()) return SaveFile::ErrorInvalidData;
    header = read;
    return 0;
}

void GameState::WriteCommonBlockWithoutMessages() {
    // Only into a whole file that can be written: nothing is created, set aside or reported.
    if (!saveFile_.HasHandle()) {
        if (saveFile_.OpenExisting() != host::FileOk) return;
        if (saveFile_.Size() < static_cast<std::int64_t>(SaveFile::FileSize)) {
            saveFile_.Close();
            return;
        }
    }
    std::uint8_t bytes[SaveCommonBlock::Size];
    host::LeWriter out(bytes, sizeof bytes);
    CommonBlock().Write(out, 0);
    saveFile_.WriteAt(SaveFile::CommonBlockAt, bytes, sizeof bytes);
}

SaveSlotHeader GameState::ReadSlotHeader(std::int16_t n) {
    SaveSlotHeader header;
    if (const std::uint32_t err = ReadSlotHeaderQuietly(n, header))
        ReportSaveError("ロードに失敗しました mode = 2\nErr = %x", err);
    return header;
}

std::int32_t GameState::ReadSlotHeaders(SaveSlotHeader (&headers)[SaveFile::SlotCount]) {
    // One box for the whole list, however many slots fail: the first failure's code.
    std::int32_t failed = 0;
    std::uint32_t firstError = 0;
    for (std::int16_t n = 0; n < SaveFile::SlotCount; ++n) {
        if (const std::uint32_t err = ReadSlotHeaderQuietly(n, headers[n])) {
            if (failed++ == 0) firstError = err;
        }
    }
    if (failed > 0) ReportSaveError("ロードに失敗しました mode = 2\nErr = %x", firstError);
    return failed;
}

SaveSlotHeader GameState::StoredSlotHeader(std::int16_t n) {
    SaveSlotHeader header;
    ReadSlotHeaderQuietly(n, header);
    return header;
}

SaveSlotHeader GameState::SaveSlot(std::int16_t n) {
    if (!SaveFile::ValidSlot(n)) return {};
    OpenSaveFile();
    if (saveFile_.IsNotWritable()) {
        // Nothing can be written: the slot keeps what it holds, and the box says why.
        const char* text = "セーブデータは他に起動しているゲームが使用中のため、セーブできません";
        if (saveFile_.Bar() == SaveFile::WriteBar::FolderReadOnly)
            text = "セーブデータのフォルダが読み取り専用のため、セーブできません";
        else if (saveFile_.Bar() == SaveFile::WriteBar::FileReadOnly)
            text = "セーブデータのファイルが読み取り専用のため、セーブできません";
        ResetDeviceBeforeBox();
        ShowErrorBox(text);
        return StoredSlotHeader(n);
    }
    const std::unique_ptr<SaveSlotImage> image = BuildSaveImage();
    host::LeReader imageIn(image->bytes.data(), SaveSlotImage::Size);
    const SaveTimestamp now = GetSaveTimestamp();
    SaveSlotHeader header;
    header.chapterNumber = imageIn.U16(SaveSlotImage::ChapterNumberAt);
    header.year = now.year;
    header.month = now.month;
    header.day = now.day;
    header.hour = now.hour;
    header.minute = now.minute;
    header.origin = imageIn.U8(SaveSlotImage::OriginAt);
    header.route = static_cast<std::uint8_t>(Route() & 0xff);
    std::uint8_t bytes[SaveSlotHeader::Size];
    host::LeWriter out(bytes, sizeof bytes);
    header.Write(out, 0);

    // The image and the header go in together: a failure or a stop leaves the old slot or the
    // new one, never the one under the other's header.
    bool failedAtHeader = false;
    if (const std::uint32_t err =
            saveFile_.WriteSlot(n, image->bytes.data(), bytes, &failedAtHeader)) {
        ReportSaveError(failedAtHeader ? "セーブに失敗しました mode = 1\nErr = %x"
                                       : "セーブに失敗しました mode = 0\nErr = %x",
                        err);
        WriteCommonBlock();
        // What the file holds now, once an interrupted write is finished or undone.
        return StoredSlotHeader(n);
    }
    WriteCommonBlock();
    return header;
}

bool GameState::ReadSlotImage(std::int16_t n, int mode) {
    if (!SaveFile::ValidSlot(n)) return false;
    const char* format = mode == 0 ? "ロードに失敗しました mode = 0\nErr = %x"
                                   : "ロードに失敗しました mode = 1\nErr = %x";
    OpenSaveFile();
    auto image = std::make_unique<SaveSlotImage>();
    if (const std::uint32_t err =
            saveFile_.ReadAt(SaveFile::ImageAt(n), image->bytes.data(), SaveSlotImage::Size)) {
        ReportSaveError(format, err);
        return false;
    }
    // Checked before anything changes, so that a damaged slot leaves the game as it was.
    host::LeReader in(image->bytes.data(), SaveSlotImage::Size);
    const char* broken = SavedStateBlock::Check(in, SaveSlotImage::SavedStateAt);
    if (!broken) broken = AdvSaveBlock::Check(in, SaveSlotImage::AdvBlockAt);
    // A load resumes the story where the slot says; a carry-over takes only the characters.
    if (!broken && mode == 0) broken = CheckResumePoint(*image);
    if (broken) {
        DebugTrace("save slot %d is broken: %s\n", n + 1, broken);
        ReportSaveError(format, SaveFile::ErrorInvalidData);
        return false;
    }
    NewGame();
    ApplySlotImage(*image);
    slotImageLoaded_ = 1;
    return true;
}

const char* GameState::CheckResumePoint(const SaveSlotImage& image) {
    host::LeReader in(image.bytes.data(), SaveSlotImage::Size);
    // Only a game saved in a story scene resumes in one; the map's slots start the map.
    if (in.U16(SaveSlotImage::OriginAt) != 1) return nullptr;
    const auto script = static_cast<std::int16_t>(in.U16(SaveSlotImage::AdvScriptAt));
    const auto block = static_cast<std::int16_t>(in.U16(SaveSlotImage::ResumeTextBlockAt));
    if (!upperLayer.storyResumePointExists) return nullptr;
    GameFlagSet flags;
    in.Bytes(SaveSlotImage::SavedStateAt + SavedStateBlock::GameFlagsAt, flags.Bytes(),
             GameFlagSet::ByteCount);
    return upperLayer.storyResumePointExists(flags, script, block) ? nullptr : "story resume point";
}

void GameState::LoadSlot(std::int16_t n) {
    if (ReadSlotImage(n, 0)) ClearBacklog();
}

void GameState::LoadCarryOverSlot(std::int16_t n) {
    ReadSlotImage(n, 1);
}

SaveTimestamp GameState::GetSaveTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SaveTimestamp t;
    t.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    t.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    t.day = static_cast<std::uint16_t>(local.tm_mday);
    t.hour = static_cast<std::uint8_t>(local.tm_hour);
    t.minute = static_cast<std::uint8_t>(local.tm_min);
    return t;
}

void GameState::GetSaveScreenScroll(std::int16_t* first, std::int16_t* row) const {
    if (first) *first = saveScreenFirstSlot_;
    if (row) *row = saveScreenRow_;
}

void GameState::SetSaveScreenScroll(std::int16_t first, std::int16_t row) {
    saveScreenFirstSlot_ = first;
    saveScreenRow_ = row;
}

SaveCommonBlock GameState::CommonBlock() const {
    SaveCommonBlock b;
    b.textAtOnce = handOver_.textAtOnce;
    b.glyphAntialias = handOver_.glyphAntialias;
    b.textShadow = handOver_.textShadow;
    b.eventPicturesSeen = eventPicturesSeen_;
    b.scriptsRead = scriptsRead_;
    b.textSpeed = handOver_.textSpeed;
    b.seVolume = seVolume_;
    b.voiceVolume = voiceVolume_;
    b.bgmVolume = bgmVolume_;
    b.saveScreenFirstSlot = saveScreenFirstSlot_;
    b.saveScreenRow = saveScreenRow_;
    b.clearCount = story_.clearCount;
    b.routesCleared = story_.routesCleared;
    b.mapScriptsRead = mapScriptsRead_;
    b.everyFrameDrawn = frameSkipOff_;
    return b;
}

void GameState::SetCommonBlock(const SaveCommonBlock& b) {
    handOver_.textAtOnce = b.textAtOnce;
    handOver_.glyphAntialias = b.glyphAntialias;
    handOver_.textShadow = b.textShadow;
    eventPicturesSeen_ = b.eventPicturesSeen;
    scriptsRead_ = b.scriptsRead;
    handOver_.textSpeed = b.textSpeed;
    seVolume_ = b.seVolume;
    voiceVolume_ = b.voiceVolume;
    bgmVolume_ = b.bgmVolume;
    saveScreenFirstSlot_ = b.saveScreenFirstSlot;
    saveScreenRow_ = b.saveScreenRow;
    story_.clearCount = b.clearCount;
    story_.routesCleared = b.routesCleared;
    mapScriptsRead_ = b.mapScriptsRead;
    frameSkipOff_ = b.everyFrameDrawn;
}

void GameState::ReportSaveError(const char* format, std::uint32_t code) {
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(code));
    ResetDeviceBeforeBox();
    ShowErrorBox(text);
}

void GameState::ResetSaveState() {
    // The common block from the clear count on.
    story_.clearCount = 0;
    story_.routesCleared = 0;
    mapScriptsRead_.ClearAll();
    frameSkipOff_ = 0;
    saveScreenFirstSlot_ = 0;
    saveScreenRow_ = 0;
    // The saved state from the stored map camera on.
    handOver_.storedCamera[0] = handOver_.storedCamera[1] = 0;
    handOver_.battleRoundCount = 0;
    for (auto& node : squads_.lineupNodes) node = 0;
    resources_.lostUnits = 0;
    resources_.dismissedUnits = 0;
    handOver_.mapBackdropOff = 0;
    handOver_.formationSwitchA = 0;
    handOver_.formationSwitchB = 0;
    characters_.keptCondition3 = 0;
    characters_.keptBond3 = 0;
    story_.clearCountCopy = 0;
    story_.route = 0;
    story_.defeatReason = 0;
    story_.commandMenuLimit = 0;
    characters_.handOverCountdown = 0;
    handOver_.rosterChanged = 0;
    for (auto& result : characters_.classChangeResults) result = 0;
    // Nothing loaded, nothing handed over, no file open.
    slotImageLoaded_ = 0;
    SetSlotImagePending(0);
    advBlockPending_ = 0;
    saveFile_.Close();
    writeBarReported_ = false;
}

// ---- the save image ----

SavedStateRegions GameState::SavedRegions() {
    return SavedStateRegions{
        squads_,           characters_,      resources_,         handOver_,
        queues_,           bases_,           gameFlags_,         story_,
        eventQueue_,       eventQueueCount_, eventQueueReadPos_, eventQueueValue_,
        playMilliseconds_, playMinutes_};
}

std::unique_ptr<SaveSlotImage> GameState::BuildSaveImage() {
    auto image = std::make_unique<SaveSlotImage>();  // the reserved area stays zero
    host::LeWriter out(image->bytes.data(), SaveSlotImage::Size);
    // Without a registered story block the area stays zero.
    if (const AdvSaveBlock* block = handOver_.advSaveBlock)
        block->Write(out, SaveSlotImage::AdvBlockAt);
    SavedStateBlock::Write(SavedRegions(), out, SaveSlotImage::SavedStateAt);
    for (int c = 0; c < SaveSlotImage::CastRecordCount; ++c)
        characters_.records[c].Write(out, RecordAt(SaveSlotImage::CastRecordsAt, c));
    int i = 0;
    for (std::int16_t s = PlayerSquadCount; s < SquadCount; ++s) {
        for (std::int16_t k = 0; k < 3; ++k, ++i) {
            const ::CharacterRecord* r = Rec(SquadMember(s, k));
            (r ? *r : characters_.records[0])
                .Write(out, RecordAt(SaveSlotImage::EnemyRecordsAt, i));
        }
    }
    out.U16(SaveSlotImage::ChapterNumberAt, static_cast<std::uint16_t>(SaveChapterNumber()));
    out.U16(SaveSlotImage::OriginAt, static_cast<std::uint16_t>(SaveOrigin()));
    return image;
}

std::int16_t GameState::SaveChapterNumber() {
    const std::int16_t c = Chapter();
    switch (c) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
        case 3:
        case 4:
            return static_cast<std::int16_t>(TestFlag(1) ? 2 * c : 2 * c - 1);
        case 5:
            if (TestFlag(4)) return 9;
            if (TestFlag(5)) return 10;
            if (TestFlag(6)) return 11;
            if (TestFlag(3)) return 12;
            if (TestFlag(7)) return 13;
            return 12;
        case 6:
            return 15;
        case 7:
            return 14;
        default:
            return 0;
    }
}

std::int16_t GameState::ChapterOfSaveNumber(std::int16_t n) {
    if (n == 1) return 0;
    if (n == 2) return 1;
    if (n >= 3 && n <= 8) return static_cast<std::int16_t>((n - 3) / 2 + 2);
    if (n >= 9 && n <= 13) return 5;
    if (n == 14) return 7;
    if (n == 15) return 6;
    return 0;
}

void GameState::ApplySlotImage(const SaveSlotImage& image) {
    loadedImage_ = image;
    host::LeReader in(loadedImage_.bytes.data(), SaveSlotImage::Size);
    SetAdvScript(static_cast<std::int16_t>(in.U16(SaveSlotImage::AdvScriptAt)));
    SetResumeTextBlock(static_cast<std::int16_t>(in.U16(SaveSlotImage::ResumeTextBlockAt)));
    SetChapter(
        ChapterOfSaveNumber(static_cast<std::int16_t>(in.U16(SaveSlotImage::ChapterNumberAt))));
    SetSaveOrigin(static_cast<std::int16_t>(in.U16(SaveSlotImage::OriginAt)));
    SetSlotImagePending(1);
}

void GameState::RestoreSlotImage() {
    if (slotImageLoaded_ != 1) return;
    host::LeReader in(loadedImage_.bytes.data(), SaveSlotImage::Size);
    if (AdvSaveBlock* block = handOver_.advSaveBlock) block->Read(in, SaveSlotImage::AdvBlockAt);
    // The route first: the new game builds the route's tables.
    SetRoute(in.I16(SaveSlotImage::SavedStateAt + SavedStateBlock::RouteAt));
    NewGame();
    SavedStateBlock::Read(SavedRegions(), in, SaveSlotImage::SavedStateAt);
    for (int c = 0; c < SaveSlotImage::CastRecordCount; ++c)
        characters_.records[c] =
            CharacterRecord::Read(in, RecordAt(SaveSlotImage::CastRecordsAt, c));
    // The enemies' records go to the characters now in their slots (checked when read).
    int i = 0;
    for (std::int16_t s = PlayerSquadCount; s < SquadCount; ++s) {
        for (std::int16_t k = 0; k < 3; ++k, ++i) {
            if (::CharacterRecord* r = Rec(SquadMember(s, k)))
                *r = CharacterRecord::Read(in, RecordAt(SaveSlotImage::EnemyRecordsAt, i));
        }
    }
    SetSaveOrigin(static_cast<std::int16_t>(in.U16(SaveSlotImage::OriginAt)));
    slotImageLoaded_ = 0;
    SetSlotImagePending(0);
}

void GameState::ApplyCarryOverCharacters() {
    // Only after a carry-over slot was read: a failed read leaves nothing to carry over.
    if (slotImageLoaded_ != 1) return;
    host::LeReader in(loadedImage_.bytes.data(), SaveSlotImage::Size);
    playMilliseconds_ = in.U32(SaveSlotImage::SavedStateAt + SavedStateBlock::PlayMillisecondsAt);
    playMinutes_ = in.U32(SaveSlotImage::SavedStateAt + SavedStateBlock::PlayMinutesAt);
    for (std::int16_t c = 1; c <= CarryOverCastLast; ++c) {
        const ::CharacterRecord r =
            CharacterRecord::Read(in, RecordAt(SaveSlotImage::CastRecordsAt, c));
        const std::int16_t inPlay =
            in.I16(SaveSlotImage::SavedStateAt + SavedStateBlock::InPlayAt + 2 * c);
        std::int16_t target = c;
        // The second of a pair that was in play hands its values to the first.
        if (c > PairedCastLast || inPlay == 0 || c % 2 == 1) {
            SetCharacterClassRank(c, r.classRank);
        } else {
            target = static_cast<std::int16_t>(c - 1);
        }
        SetCharacterLevel(target, r.level, 0);
        SetCharacterCondition(target, r.condition);
        for (std::int16_t g = 0; g < CharacterRecord::SkillGroups; ++g)
            for (std::int16_t k = 0; k < CharacterRecord::GroupSlots; ++k)
                SetSkillSlot(target, g, k, r.slots[g * CharacterRecord::GroupSlots + k]);
    }
    slotImageLoaded_ = 0;
    SetSlotImagePending(0);
}

void GameState::StoreAdvSaveBlock(const AdvSaveBlock* block) {
    if (!block) return;
    advBlockCopy_ = *block;
    advBlockPending_ = 1;
    SetAdvScript(advBlockCopy_.scriptNumber);
    SetResumeTextBlock(advBlockCopy_.textBlockCounter);
}

void GameState::TakeAdvSaveBlock(AdvSaveBlock* block) {
    if (block) *block = advBlockCopy_;
    advBlockPending_ = 0;
}

void GameState::ResetPlayTime() {
    playMinutes_ = 0;
    playMilliseconds_ = 0;
}
