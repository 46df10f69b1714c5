#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"
#include "support/Process.h"

// Writes a record-table file: a 4-byte header that the game never reads, then `count` records
// of `size` bytes filled by `fill`.
inline void WriteRecordTable(const std::string& path, std::uint32_t size, std::int32_t count,
                             const std::function<void(host::LeWriter&, std::int32_t)>& fill) {
    std::vector<std::uint8_t> bytes(4 + static_cast<std::size_t>(size) * count, 0);
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xEE;
    for (std::int32_t n = 0; n < count; ++n) {
        host::LeWriter out(bytes.data() + 4 + static_cast<std::size_t>(size) * n, size);
        fill(out, n);
    }
    host::File file;
    ASSERT_EQ(file.Open(path.c_str(), host::FileWrite, host::FileCreation::CreateAlways),
              host::FileOk);
    std::uint32_t moved = 0;
    ASSERT_EQ(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &moved),
              host::FileOk);
}

// Growth table bytes (without the archive's 4-byte prefix): record i has training cost
// cost(i), maximum HP hp(i) and percentages {i, i + 1, i + 2}.
inline std::vector<std::uint8_t> MakeGrowthTable(int records,
                                                 const std::function<std::int32_t(int)>& cost,
                                                 const std::function<std::int32_t(int)>& hp) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * 20, 0);
    host::LeWriter out(bytes.data(), bytes.size());
    for (int i = 0; i < records; ++i) {
        out.I32(20 * i + 4, cost(i));
        out.I32(20 * i + 8, hp(i));
        for (int k = 0; k < 3; ++k) out.I16(20 * i + 12 + 2 * k, static_cast<std::int16_t>(i + k));
    }
    return bytes;
}

// A fresh game object in a temporary working folder with a DATA folder; message boxes are
// recorded. Tables are written by the tests that need them.
class GameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        savedFolder_ = host::WorkingFolder();
        folder_ = MakeTempFolder();
        ASSERT_EQ(host::SetWorkingFolder(folder_.c_str()), host::FileOk);
        ASSERT_EQ(host::CreateFolder("DATA"), host::FileOk);
        game_ = std::make_unique<GameState>();
    }
    void TearDown() override {
        game_.reset();
        archiveManager = savedArchiveManager_;
        ArchiveManager::SetCommandLine(0, nullptr);
        host::SetWorkingFolder(savedFolder_.c_str());
        RemoveFolder(folder_);
    }

    // Selects a command-line debug switch through a stand-in archive manager.
    void UseDebugSwitch(const char* name) {
        static char program[] = "Zerithl";
        argument_ = name;
        argv_[0] = program;
        argv_[1] = argument_.data();
        ArchiveManager::SetCommandLine(2, argv_);
        archiveManager = &debugArchives_;
    }

    // Gives character c a definition and a growth table (class `growthClass`) of 300 records
    // whose maximum HP is 1000 + index and training cost 10 × index.
    void GiveGrowth(std::int16_t c, std::int16_t growthClass = 1) {
        game_->Tables().DefinitionSlot(c).growthClass = growthClass;
        auto bytes = MakeGrowthTable(
            300, [](int i) { return 10 * i; }, [](int i) { return 1000 + i; });
        game_->Tables().SetGrowthTable(growthClass - 1, bytes.data(), bytes.size());
    }

    GameState& game() { return *game_; }

    std::unique_ptr<GameState> game_;
    std::string folder_;
    std::string savedFolder_;

  private:
    ArchiveManager* savedArchiveManager_ = archiveManager;
    ArchiveManager debugArchives_;
    std::string argument_;
    char* argv_[2] = {};
};
