/*
 * Turns an entry number into bytes: an 8-byte record of the index file gives offset and size, and
 * the data file is read there into a buffer the caller owns. Open has to come first, since
 * LocateEntry refuses a pair whose two streams are not open. The loaders share LocateEntry and
 * ReadData, while speech lines and voice ids look up a second table inside the entry. The display
 * configuration stays in memory from Open on and goes back to disk in Close.
 */
#include "engine/platform/ArchiveManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/ScriptScrambleKey.h"
#include "host/os/LittleEndian.h"

namespace {

constexpr const char* DisplayConfigPath = "ZerithCfg.dat";
// What the program was started with; only the first argument matters.
int commandLineCount = 0;
// A copy, so GetDebugSwitch does not depend on argv staying alive.
std::string commandLineFirst;

}  // namespace

void ArchiveManager::SetCommandLine(int argc, char** argv) {
    commandLineCount = argc;
    commandLineFirst = (argc > 1 && argv && argv[1]) ? argv[1] : "";
}

int ArchiveManager::GetDebugSwitch() const {
    if (commandLineCount <= 1) return 0;
    if (commandLineFirst == "ENEMY_HALF") return 1;
    if (commandLineFirst == "MANA_ALL") return 2;
    if (commandLineFirst == "VICTORY") return 3;
    return 0;
}

int ArchiveManager::OpenPair(FileStream& data, FileStream& index, const char* dataPath,
                             const char* indexPath) {
    FileStream* streams[2] = {&data, &index};
    const char* paths[2] = {dataPath, indexPath};
    for (int i = 0; i < 2; ++i) {
        streams[i]->Clear();
        // A failure shows two boxes, the stream's own because the last argument is 1, then the one
        // below. If the index fails, the data stream stays open until Close.
        if (streams[i]->Open(paths[i], host::FileRead, host::FileCreation::OpenExisting, 1) != 0) {
            char text[512];
            std::snprintf(text, sizeof(text), "%sの読み込みに失敗しました",
                          paths[i] ? paths[i] : "");
            application.ShowError(nullptr, text);
            return -1;
        }
    }
    return 0;
}

int ArchiveManager::Open(const char* folder) {
    // All relative paths of the game (DATA, ZerithCfg.dat, the save file, the movie) resolve
    // against the working folder.
    std::string base = folder ? folder : host::ProgramFolder();
    host::SetWorkingFolder(base.c_str());

    // Arms the write in Close, which happens once for each Open.
    configWritten_ = 0;
    // A failed read leaves config_ untouched, so the defaults are assigned here to replace values
    // from an earlier Open.
    if (ReadDisplayConfig(DisplayConfigPath, config_) != 0) config_ = DisplayConfig{};

    for (int pair = 0; pair < PairCount; ++pair) {
        char dataPath[32];
        char indexPath[32];
        // Pair 1 has number 5 and gives DATA\data05.gd with DATA\data05.dll.
        std::snprintf(dataPath, sizeof(dataPath), "DATA\\data%02d.gd", PairNumbers[pair]);
        std::snprintf(indexPath, sizeof(indexPath), "DATA\\data%02d.dll", PairNumbers[pair]);
        if (OpenPair(dataFiles_[pair], indexFiles_[pair], dataPath, indexPath) != 0) return -1;
    }
    return 0;
}

int ArchiveManager::Close() {
    for (int pair = 0; pair < PairCount; ++pair) {
        dataFiles_[pair].Close();
        indexFiles_[pair].Close();
    }
    if (!configWritten_) {
        // A file that cannot be written is skipped silently.
        WriteDisplayConfig(DisplayConfigPath, config_);
        // Set whatever the write returned, so a later Close does not try again.
        configWritten_ = 1;
    }
    return 0;
}

int ArchiveManager::ReadDisplayConfig(const char* path, DisplayConfig& config) {
    FileStream file;
    // The 0 keeps a missing file silent; Open then takes the defaults.
    if (file.Open(path, host::FileRead, host::FileCreation::OpenExisting, 0) != 0) return -1;
    if (file.Size() == 4) {
        // A 4-byte file is a leftover of an older layout: it is removed so the defaults apply.
        file.Close();
        host::DeleteFile(path);
        return -1;
    }
    std::uint8_t bytes[DisplayConfigBytes];
    std::uint32_t got = 0;
    file.Read(bytes, DisplayConfigBytes, &got);
    file.Close();
    // A shorter file would leave part of the record unset: it counts as unreadable.
    if (got != DisplayConfigBytes) return -1;
    host::LeReader in(bytes, sizeof(bytes));
    // Fields are set only after the full 8 bytes arrived, so a failure never leaves a half-filled
    // record. Bytes 01 00 20 00 10 00 00 00 give windowed 1, textureBits 32, screenBits 16,
    // reserved 0.
    config.windowed = in.U16(0);
    config.textureBits = in.U16(2);
    config.screenBits = in.U16(4);
    config.reserved = in.U16(6);
    return 0;
}

int ArchiveManager::WriteDisplayConfig(const char* path, const DisplayConfig& config) {
    FileStream file;
    if (file.Open(path, host::FileRead | host::FileWrite, host::FileCreation::CreateAlways, 0) !=
        0) {
        return -1;
    }
    std::uint8_t bytes[DisplayConfigBytes];
    host::LeWriter out(bytes, sizeof(bytes));
    out.U16(0, config.windowed);
    out.U16(2, config.textureBits);
    out.U16(4, config.screenBits);
    out.U16(6, config.reserved);
    std::uint32_t put = 0;
    file.Write(bytes, DisplayConfigBytes, &put);
    file.Close();
    // A short write counts as a failure too.
    return put == DisplayConfigBytes ? 0 : -1;
}

// Changes memory only; the file follows in Close. Values are narrowed to the 16 bits the file
// stores.
void ArchiveManager::SetDisplayConfig(std::int32_t screenBits, std::int32_t windowed) {
    config_.screenBits = static_cast<std::uint16_t>(screenBits);
    config_.windowed = static_cast<std::uint16_t>(windowed);
}

bool ArchiveManager::LocateEntry(Pair pair, std::int16_t entry, std::uint32_t& offset,
                                 std::uint32_t& size) {
    FileStream& index = indexFiles_[pair];
    FileStream& data = dataFiles_[pair];
    if (entry < 0 || !index.IsOpen() || !data.IsOpen()) return false;
    // The index carries no count: an entry exists when its whole record lies inside the file.
    std::uint64_t at = ArchiveIndexHeaderBytes +
                       std::uint64_t{ArchiveIndexRecordBytes} * static_cast<std::uint64_t>(entry);
    // Entry 3 starts at 4 + 8 * 3 = 28 and needs an index of at least 36 bytes. The negative size
    // is tested first because the cast would turn -1 into a huge length that passes.
    if (index.Size() < 0 ||
        at + ArchiveIndexRecordBytes > static_cast<std::uint64_t>(index.Size())) {
        return false;
    }
    std::uint8_t record[ArchiveIndexRecordBytes];
    std::uint32_t got = 0;
    if (index.Seek(static_cast<std::int64_t>(at), host::SeekFrom::Begin) < 0) return false;
    index.Read(record, sizeof(record), &got);
    if (got != sizeof(record)) return false;
    host::LeReader in(record, sizeof(record));
    offset = in.U32(0);
    size = in.U32(4);
    // An entry reaching past the data file is refused rather than read short.
    std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
    // The sum is 64-bit: in 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and pass.
    // The outputs are already set when this returns false, so callers must not use them then.
    return data.Size() >= 0 && end <= static_cast<std::uint64_t>(data.Size());
}

bool ArchiveManager::ReadData(Pair pair, std::uint32_t offset, void* out, std::uint32_t size) {
    FileStream& data = dataFiles_[pair];
    // Each read seeks first, as all reads of a pair share one stream and its position.
    if (data.Seek(offset, host::SeekFrom::Begin) < 0) return false;
    std::uint32_t got = 0;
    data.Read(out, size, &got);
    // The count decides, not Read's result, which is 0 even for a short read.
    return got == size;
}

std::uint32_t ArchiveManager::LoadEntry(Pair pair, std::int16_t entry, std::uint32_t skip,
                                        ArchiveBuffer& out) {
    out.Reset();
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    // An entry no longer than skip fails, so a return of 0 is always a failure and never an empty
    // success. With size 20 and skip 4, 16 bytes are read from offset + 4.
    if (!LocateEntry(pair, entry, offset, size) || size <= skip) return 0;
    std::uint32_t count = size - skip;
    if (!out.Allocate(count)) return 0;
    if (!ReadData(pair, offset + skip, out.Data(), count)) {
        out.Reset();
        return 0;
    }
    return count;
}

std::uint32_t ArchiveManager::LoadScenarioScript(std::int16_t entry, ArchiveBuffer& out) {
    std::uint32_t size = LoadEntry(ScenarioPair, entry, 0, out);
    // The XOR is its own inverse, so one pass over the loaded bytes restores the script in place.
    if (size) FileStream::Scramble(out.Data(), size, ScriptScrambleKey);
    return size;
}

std::uint32_t ArchiveManager::LoadAnimationScript(std::int16_t entry, ArchiveBuffer& out) {
    return LoadEntry(AnimationPair, entry, 0, out);
}

std::uint32_t ArchiveManager::LoadMapScript(std::int16_t entry, ArchiveBuffer& out) {
    std::uint32_t size = LoadEntry(MapScriptPair, entry, 0, out);
    if (size) FileStream::Scramble(out.Data(), size, ScriptScrambleKey);
    return size;
}

std::uint32_t ArchiveManager::LoadMapRules(std::int16_t entry, ArchiveBuffer& out) {
    return LoadEntry(MapRulePair, entry, 4, out);
}

std::uint32_t ArchiveManager::LoadGrowthTable(std::int16_t entry, ArchiveBuffer& out) {
    return LoadEntry(GrowthPair, entry, 4, out);
}

int ArchiveManager::ReadSpeechLines(std::int16_t entry, std::int16_t line,
                                    char (&rows)[SpeechRows][SpeechRowBytes]) {
    // Cleared before any check, so every failure leaves empty rows; the copy below never touches a
    // row's last byte, which therefore stays NUL.
    std::memset(rows, 0, sizeof(rows));
    std::uint32_t block = 0;
    std::uint32_t blockSize = 0;
    if (line < 0 || !LocateEntry(SpeechPair, entry, block, blockSize)) return -1;
    // The line's record and its text must both lie inside the entry's block.
    std::uint64_t recordAt = 8ull * static_cast<std::uint64_t>(line);
    if (recordAt + 8 > blockSize) return -1;
    std::uint8_t record[8];
    if (!ReadData(SpeechPair, block + static_cast<std::uint32_t>(recordAt), record, 8)) return -1;
    host::LeReader in(record, sizeof(record));
    std::uint32_t textAt = in.U32(0);
    std::uint32_t textSize = in.U32(4);
    // Subtracting instead of adding avoids a 32-bit wrap, and the first test keeps the difference
    // from going below zero.
    if (textAt > blockSize || textSize > blockSize - textAt) return -1;
    if (textSize > SpeechLineMaxBytes) textSize = SpeechLineMaxBytes;

    char text[SpeechLineMaxBytes];
    // A text of size 0 is no failure: the rows stay empty and the result is 0.
    if (textSize && !ReadData(SpeechPair, block + textAt, text, textSize)) return -1;

    // Three strings one after the other; a string longer than a row holds is cut to 99 bytes
    // and one missing its NUL ends at the text's end.
    std::uint32_t at = 0;
    for (int row = 0; row < SpeechRows && at < textSize; ++row) {
        int n = 0;
        while (at < textSize && text[at] != '\0') {
            // Bytes beyond 99 are dropped but still stepped over, so the next row starts at its
            // own string. The five bytes "AB", NUL, NUL, "C" give "AB", an empty row and "C".
            if (n < SpeechRowBytes - 1) rows[row][n++] = text[at];
            ++at;
        }
        ++at;  // past the NUL
    }
    return 0;
}

std::int16_t ArchiveManager::VoiceIdOf(std::int16_t entry, std::int16_t line) {
    if (entry < 0 || line < 0) return -1;
    std::uint32_t block = 0;
    std::uint32_t blockSize = 0;
    if (!LocateEntry(VoiceIdPair, entry, block, blockSize)) return -1;
    std::uint64_t at = 4ull * static_cast<std::uint64_t>(line);
    if (at + 4 > blockSize) return -1;
    std::uint8_t value[4];
    if (!ReadData(VoiceIdPair, block + static_cast<std::uint32_t>(at), value, 4)) return -1;
    host::LeReader in(value, sizeof(value));
    // Only the low half is kept, as a signed value, so a stored 0xFFFF reads as -1, just like a
    // failure.
    return static_cast<std::int16_t>(in.U32(0) & 0xffff);
}
