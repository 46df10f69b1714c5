#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/platform/ArchiveManager.h"
#include "game/RecordTypes.h"
#include "host/image/ImageDecoder.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"
#include "support/Process.h"

namespace {

std::string Contents(const std::string& path) {
    std::string s;
    EXPECT_TRUE(host::ReadWholeFile(path.c_str(), s)) << path;
    return s;
}

// Picture `number` of the build's data01, decoded; false when the entry is missing or no
// picture.
bool BuiltPicture(int number, host::image::Picture& out) {
    std::string index, data;
    if (!host::ReadWholeFile((BuildFolder() + "/DATA/data01.dll").c_str(), index) ||
        !host::ReadWholeFile((BuildFolder() + "/DATA/data01.gd").c_str(), data))
        return false;
    host::LeReader in(index.data(), index.size());
    const std::uint32_t offset = in.U32(4 + 8 * static_cast<std::size_t>(number));
    const std::uint32_t size = in.U32(8 + 8 * static_cast<std::size_t>(number));
    if (!in.Ok() || size == 0 || offset > data.size() || size > data.size() - offset) return false;
    return host::image::Decode(data.data() + offset, size, out);
}

}  // namespace

// The status screen's icon sheet and the skill labels meet at one number: the sheet is the
// picture at the labels' base, and the labels are the battle's 128 x 128 plate pages. Each
// picture is built once, so neither builder's picture stands where the other's belongs.
TEST(DemoData, TheStatusIconSheetAndTheSkillLabelsKeepTheirOwnNumbers) {
    struct Case {
        int picture, width, height;
    };
    const Case cases[] = {
        {FirstSkillLabelPicture, 256, 256},
        {FirstSkillLabelPicture + 1, 128, 128},
        {FirstSkillLabelPicture + 63, 128, 128},
    };
    for (const Case& c : cases) {
        host::image::Picture p;
        ASSERT_TRUE(BuiltPicture(c.picture, p)) << c.picture;
        EXPECT_EQ(p.width, c.width) << c.picture;
        EXPECT_EQ(p.height, c.height) << c.picture;
    }
    // Every skill names a label of its own: icon 0 would put the icon sheet's corner where the
    // battle set-up shows the skill.
    devkit::Bytes skills;
    ASSERT_TRUE(devkit::BuildDemoSkills(skills, nullptr));
    host::LeReader in(skills.data(), skills.size());
    constexpr std::size_t RecordSize = 64;
    for (std::size_t at = 4; at + RecordSize <= skills.size(); at += RecordSize) {
        const int icon = in.I16(at + 4);
        EXPECT_TRUE(icon >= 1 && icon <= 63)
            << "skill record " << (at - 4) / RecordSize << " has icon " << icon;
    }
}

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
