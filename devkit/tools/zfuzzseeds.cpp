// Writes the seed corpora of the fuzz targets from the demo data set, one folder a target:
//   zfuzzseeds DATA-FOLDER OUT-FOLDER
// The seeds are the demo set's own files and entries, a save slot built by the game object,
// patch files and display records, and the regression cases of faults found so far (each a
// file named after the fault).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/PatchWriter.h"
#include "engine/platform/ArchiveBuffer.h"
#include "engine/platform/ArchiveManager.h"
#include "game/GameState.h"
#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "host/os/MessageBox.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string out;

void Seed(const char* target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = fs::path(out) / target;
    fs::create_directories(folder);
    std::FILE* f = std::fopen((folder / name).c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "zfuzzseeds: cannot write %s\n", (folder / name).c_str());
        std::exit(1);
    }
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

Bytes FileBytes(const std::string& path) {
    std::string text;
    if (!host::ReadWholeFile(path.c_str(), text)) {
        std::fprintf(stderr, "zfuzzseeds: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {text.begin(), text.end()};
}

Bytes WithSelector(std::uint8_t selector, const Bytes& rest) {
    Bytes b(rest.size() + 1);
    b[0] = selector;
    std::copy(rest.begin(), rest.end(), b.begin() + 1);
    return b;
}

// A story block whose values a scene can have, so that the slot loads.
AdvSaveBlock StoryBlock() {
    AdvSaveBlock b;
    b.scriptNumber = 2;
    b.textBlockCounter = 3;
    b.bgm = 4;
    b.loopedSe[0] = 12;
    b.backgroundNumber = 5;
    b.sceneOffsetX = -40;
    b.portraitOffsetX = -40;
    b.cameraRequestX = 100;
    b.zoomX = b.zoomY = 1.5f;
    b.overlays[0] = ColorOverlay{10, 20, 30, 128, 2, 1};
    for (int s = 0; s < 4; ++s) {
        PortraitSlot& p = b.portraitSlots[s];
        p.character = static_cast<std::int16_t>(s + 1);
        p.shown = 1;
        p.x = 100 * s - 40;
        p.y = 80;
    }
    return b;
}

Bytes SlotImage(const AdvSaveBlock& block) {
    auto game = std::make_unique<GameState>();
    AdvSaveBlock registered = block;
    game->SetAdvSaveBlock(&registered);
    game->SetSaveOrigin(1);
    game->SetChapter(2);
    const std::unique_ptr<SaveSlotImage> image = game->BuildSaveImage();
    Bytes bytes(image->bytes.begin(), image->bytes.end());
    // The block's own bytes: BuildSaveImage writes them field by field; a value no scene can
    // have is written the same way, which is what a damaged file holds.
    host::LeWriter w(bytes.data(), bytes.size());
    block.Write(w, SaveSlotImage::AdvBlockAt);
    return bytes;
}

void ArchiveSeeds(const std::string& data) {
    for (int p = 0; p < ArchiveManager::PairCount; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "data%02d.dll", ArchiveManager::PairNumbers[p]);
        Seed("fuzz_archive_index", name,
             WithSelector(static_cast<std::uint8_t>(p), FileBytes(data + "/" + name)));
    }
    Seed("fuzz_archive_index", "empty-index", {0});
    Seed("fuzz_map_script", "data07.gd", FileBytes(data + "/data07.gd"));
    Seed("fuzz_map_rules", "data09.gd", FileBytes(data + "/data09.gd"));
    for (int t = 0; t < 10; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "data%02d.gd", 13 + t);
        Seed("fuzz_record_tables", name,
             WithSelector(static_cast<std::uint8_t>(t), FileBytes(data + "/" + name)));
    }

    // The entries as the game loads them: the scripts unscrambled, the animation scripts packed.
    ArchiveManager archives;
    if (archives.Open(fs::path(data).parent_path().c_str()) != 0) {
        std::fprintf(stderr, "zfuzzseeds: cannot open the demo archives\n");
        std::exit(1);
    }
    for (std::int16_t n = 0; n < 64; ++n) {
        ArchiveBuffer buffer;
        if (archives.LoadScenarioScript(n, buffer) > 0)
            Seed("fuzz_scenario_script", "script" + std::to_string(n),
                 Bytes(buffer.Data(), buffer.Data() + buffer.Size()));
        ArchiveBuffer anim;
        if (archives.LoadAnimationScript(n, anim) > 0)
            Seed("fuzz_animation_script", "anim" + std::to_string(n),
                 Bytes(anim.Data(), anim.Data() + anim.Size()));
    }
}

void SaveSeeds() {
    Seed("fuzz_save_slot", "story-slot", SlotImage(StoryBlock()));
    Seed("fuzz_save_slot", "map-slot", SlotImage(AdvSaveBlock{}));
    // Regression cases: values that once crashed the restore of a loaded story scene.
    AdvSaveBlock b = StoryBlock();
    b.portraitOffsetX = std::numeric_limits<std::int32_t>::min();
    Seed("fuzz_save_slot", "portrait-offset-x-int-min", SlotImage(b));
    b = StoryBlock();
    b.portraitOffsetY = std::numeric_limits<std::int32_t>::min();
    Seed("fuzz_save_slot", "portrait-offset-y-int-min", SlotImage(b));
    b = StoryBlock();
    b.portraitSlots[3].x = std::numeric_limits<std::int32_t>::max();
    Seed("fuzz_save_slot", "portrait-x-int-max", SlotImage(b));
    b = StoryBlock();
    b.cameraRequestX = std::numeric_limits<float>::quiet_NaN();
    b.zoomY = std::numeric_limits<float>::infinity();
    Seed("fuzz_save_slot", "camera-nan-zoom-infinite", SlotImage(b));
}

void ConfigSeeds() {
    for (std::uint16_t windowed : {0, 1}) {
        for (std::uint16_t bits : {16, 32}) {
            Bytes b(DisplayConfigBytes);
            host::LeWriter w(b.data(), b.size());
            w.U16(0, windowed);
            w.U16(2, bits);
            w.U16(4, bits);
            Seed("fuzz_display_config",
                 "config-" + std::to_string(windowed) + "-" + std::to_string(bits), b);
        }
    }
    Seed("fuzz_display_config", "old-layout", Bytes(4, 1));
    Seed("fuzz_display_config", "empty", {});
}

void PatchSeeds() {
    devkit::PatchWriter writer;
    writer.FileCount(0, 2);
    writer.TargetAppName("ゼリス戦記");
    writer.RegistoryKey(2, "Software\\QUOR_CORP\\Zerith");
    writer.TargetSrcFolder("DATA");
    writer.TargetSrcFile("data01.gd");
    writer.TargetSrcFile("data01.dll");
    Bytes bytes;
    std::string error;
    if (!writer.Build(bytes, &error)) {
        std::fprintf(stderr, "zfuzzseeds: %s\n", error.c_str());
        std::exit(1);
    }
    Seed("fuzz_patch_file", "two-files", bytes);
    devkit::PatchWriter odd;
    odd.Nop();
    odd.Command(0x7777, 1, 2, 3);
    odd.BlobCommand(9, 0, "x");
    if (odd.Build(bytes, &error)) Seed("fuzz_patch_file", "unknown-commands", bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zfuzzseeds DATA-FOLDER OUT-FOLDER\n");
        return 2;
    }
    host::RecordMessageBoxes(true);
    const std::string data = fs::absolute(argv[1]).string();
    out = fs::absolute(argv[2]).string();
    SaveSeeds();
    ConfigSeeds();
    PatchSeeds();
    ArchiveSeeds(data);  // last: opening the archives changes the working folder
    return 0;
}
