#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "devkit/lib/DemoData.h"
#include "engine/platform/ArchiveManager.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "support/Process.h"

namespace {

std::string Contents(const std::string& path) {
    std::string s;
    EXPECT_TRUE(host::ReadWholeFile(path.c_str(), s)) << path;
    return s;
}

}  // namespace

TEST(DemoData, EveryPairTheGameOpensIsBuiltAndOpens) {
    std::string folder = MakeTempFolder();
    std::string saved = host::WorkingFolder();
    host::CreateFolder((folder + "/DATA").c_str());
    std::string error;
    ASSERT_TRUE(devkit::WriteDemoData(folder + "/DATA", &error)) << error;

    // The build's own DATA folder holds the same set, up to date.
    for (const devkit::DemoPair& pair : devkit::DemoPairs()) {
        for (const char* ext : {"gd", "dll"}) {
            char name[32];
            std::snprintf(name, sizeof(name), "/DATA/data%02d.%s", pair.number, ext);
            EXPECT_EQ(Contents(BuildFolder() + name), Contents(folder + name)) << name;
        }
    }

    host::RecordMessageBoxes(true);
    host::TakeRecordedBoxes();
    {
        ArchiveManager archives;
        EXPECT_EQ(archives.Open(folder.c_str()), 0);
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
        // The shapes the game's start-up relies on: a growth table for each of the 37
        // classes, each a whole number of 20-byte records.
        ArchiveBuffer buffer;
        for (std::int16_t entry = 0; entry < 37; ++entry) {
            std::uint32_t size = archives.LoadGrowthTable(entry, buffer);
            EXPECT_GT(size, 0u) << entry;
            EXPECT_EQ(size % 20, 0u) << entry;
        }
        EXPECT_EQ(archives.LoadGrowthTable(37, buffer), 0u);
    }
    host::SetWorkingFolder(saved.c_str());
    RemoveFolder(folder);
}
