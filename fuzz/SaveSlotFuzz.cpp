// A save slot with its story block: the input is slot 0's image in a whole save file with a
// plausible header. The game loads it as the load screen does, restores it into a story block
// as the story scene's start does, and saves it back.
#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "game/GameState.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(SaveFile::FileSize, 0);
    host::LeWriter out(file.data(), file.size());
    SaveCommonBlock{}.Write(out, SaveFile::CommonBlockAt);
    SaveSlotHeader header;
    header.chapterNumber = 3;
    header.year = 2024;
    header.month = header.day = 1;
    header.Write(out, SaveFile::HeaderAt(0));
    std::copy_n(data, std::min<std::size_t>(size, SaveSlotImage::Size),
                file.begin() + SaveFile::ImageAt(0));
    fuzz::WriteFile(SaveFile::FileName, file.data(), file.size());

    auto game = std::make_unique<GameState>();
    game->ReadCommonBlock();
    SaveSlotHeader headers[SaveFile::SlotCount];
    game->ReadSlotHeaders(headers);
    game->LoadSlot(0);
    if (game->SlotImagePending()) {
        auto block = std::make_unique<AdvSaveBlock>();
        game->SetAdvSaveBlock(block.get());
        game->RestoreSlotImage();
        game->SaveSlot(1);
        game->SetAdvSaveBlock(nullptr);
    }
    game->LoadCarryOverSlot(0);
    game->ApplyCarryOverCharacters();
    game->CloseSaveFile();
    fuzz::DropBoxes();
    return 0;
}
