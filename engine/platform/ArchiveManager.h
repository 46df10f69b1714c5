#pragma once
#include <cstdint>

#include "engine/platform/ArchiveBuffer.h"
#include "engine/platform/FileStream.h"
#include "engine/platform/ImageInfo.h"
#include "host/os/DisplayConfigFile.h"

// The display configuration, as stored in the 8-byte ZerithCfg.dat.
struct DisplayConfig {
    std::uint16_t windowed = 1;      // 1 windowed, 0 full screen
    std::uint16_t textureBits = 32;  // texture depth to probe: 32 or 16
    std::uint16_t screenBits = 32;   // full-screen colour depth: 16 or 32
    std::uint16_t reserved = 0;      // written back as read
};

using host::DisplayConfigBytes;

// Sizes of the speech-line output.
constexpr int SpeechRows = 3;
constexpr int SpeechRowBytes = 100;
constexpr std::uint32_t SpeechLineMaxBytes = 300;

// An archive index: a 4-byte head that is never read, then entry n's 8-byte record at 4 + 8n.
constexpr std::uint32_t ArchiveIndexHeaderBytes = 4;
constexpr std::uint32_t ArchiveIndexRecordBytes = 8;

// Opens the data archives the game reads (each a data file DATA\dataNN.gd with its index
// DATA\dataNN.dll), hands out their entries as buffers owned by the caller, reads and writes
// the display configuration, and answers the command-line debug switch.
class ArchiveManager {
  public:
    // The pairs this manager keeps open, in the order they are opened.
    enum Pair {
        PicturePair,    // data01
        ScenarioPair,   // data05, scrambled
        AnimationPair,  // data06
        MapScriptPair,  // data07, scrambled
        SpeechPair,     // data08, two-level
        MapRulePair,    // data09
        GrowthPair,     // data11
        VoiceIdPair,    // data12, two-level
        PairCount
    };
    // The two-digit archive number of each pair.
    static constexpr int PairNumbers[PairCount] = {1, 5, 6, 7, 8, 9, 11, 12};

    ArchiveManager() = default;
    virtual ~ArchiveManager() = default;
    ArchiveManager(const ArchiveManager&) = delete;
    ArchiveManager& operator=(const ArchiveManager&) = delete;

    // Opens data and index with the error boxes; 0 or -1.
    virtual int OpenPair(FileStream& data, FileStream& index, const char* dataPath,
                         const char* indexPath);
    // Makes the program's folder the working folder (or `folder`, when given: for tests), reads
    // ZerithCfg.dat or takes the defaults, and opens the pairs in order. 0, or -1 when a pair
    // fails to open (the later pairs stay closed).
    virtual int Open(const char* folder = nullptr);
    // Closes the archives and writes ZerithCfg.dat once per run. Returns 0.
    virtual int Close();
    virtual int ReadDisplayConfig(const char* path, DisplayConfig& config);
    virtual int WriteDisplayConfig(const char* path, const DisplayConfig& config);

    // Entry loaders: fill `out` and return its size; 0 (and `out` empty) on failure.
    virtual std::uint32_t LoadScenarioScript(std::int16_t entry, ArchiveBuffer& out);
    virtual std::uint32_t LoadAnimationScript(std::int16_t entry, ArchiveBuffer& out);
    virtual std::uint32_t LoadMapScript(std::int16_t entry, ArchiveBuffer& out);
    // The entry without its first 4 bytes.
    virtual std::uint32_t LoadMapRules(std::int16_t entry, ArchiveBuffer& out);
    // Copies the three strings of a speech line into the rows, each NUL-terminated and cut to
    // 99 bytes. 0; -1 (all rows empty) when the line cannot be read.
    virtual int ReadSpeechLines(std::int16_t entry, std::int16_t line,
                                char (&rows)[SpeechRows][SpeechRowBytes]);
    // The entry without its first 4 bytes.
    virtual std::uint32_t LoadGrowthTable(std::int16_t entry, ArchiveBuffer& out);
    // The voice id of a line; -1 for a negative entry or a line that cannot be read.
    virtual std::int16_t VoiceIdOf(std::int16_t entry, std::int16_t line);
    // Decodes picture `picture` of data01 into a new texture of one level in `format` and
    // `pool`, its size taken from the image; 0 when there is no device or the entry is no
    // picture. `info` (may be null) receives the image's size.
    virtual std::uint32_t LoadTexture(std::int16_t picture, ImageInfo* info, std::int32_t pool,
                                      std::int32_t format);

    void GetDisplayConfig(DisplayConfig& out) const { out = config_; }
    void SetDisplayConfig(std::int32_t screenBits, std::int32_t windowed);
    // 1 "ENEMY_HALF", 2 "MANA_ALL", 3 "VICTORY" as the first program argument, else 0.
    int GetDebugSwitch() const;

    // The program's arguments, handed over by main before start-up.
    static void SetCommandLine(int argc, char** argv);

  private:
    // Where entry `entry` of a pair lies in its data file; false when it lies outside.
    bool LocateEntry(Pair pair, std::int16_t entry, std::uint32_t& offset, std::uint32_t& size);
    // Reads `size` bytes at `offset` of a pair's data file into `out`; false unless all came.
    bool ReadData(Pair pair, std::uint32_t offset, void* out, std::uint32_t size);
    // Loads an entry, dropping its first `skip` bytes.
    std::uint32_t LoadEntry(Pair pair, std::int16_t entry, std::uint32_t skip, ArchiveBuffer& out);

    FileStream dataFiles_[PairCount];
    FileStream indexFiles_[PairCount];
    DisplayConfig config_;
    std::int32_t configWritten_ = 0;
};
