// A save slot with its story block: the input is slot 0's image in a whole save file with a
// plausible header. The game loads it as the load screen does, restores it into a story block
// as the story scene's start does, and saves it back. The file is written whole once; each
// input writes slot 0's image, and what the game wrote into the file is put back after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "FuzzSupport.h"
#include "game/GameState.h"

namespace {

std::vector<std::uint8_t> pristine;
std::vector<std::uint8_t> image(SaveSlotImage::Size);

void WriteWholeFile() {
    fuzz::WriteFile(SaveFile::FileName, pristine.data(), pristine.size());
}

// The game object, made anew in the same memory for each input.
alignas(GameState) unsigned char gameStorage[sizeof(GameState)];
GameState* game = nullptr;

void Put(int fd, std::uint32_t at, const std::uint8_t* bytes, std::size_t size) {
    if (::pwrite(fd, bytes, size, at) != static_cast<ssize_t>(size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterScratchFolder(false);
    pristine.assign(SaveFile::FileSize, 0);
    host::LeWriter out(pristine.data(), pristine.size());
    SaveCommonBlock{}.Write(out, SaveFile::CommonBlockAt);
    SaveSlotHeader header;
    header.chapterNumber = 3;
    header.year = 2024;
    header.month = header.day = 1;
    header.Write(out, SaveFile::HeaderAt(0));
    WriteWholeFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t taken = std::min<std::size_t>(size, SaveSlotImage::Size);
    std::copy_n(data, taken, image.begin());
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(taken), image.end(), 0);
    {
        // A file the game set aside as broken, or cut, is made whole again.
        const int fd = ::open(SaveFile::FileName, O_WRONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size != SaveFile::FileSize) {
            if (fd >= 0) ::close(fd);
            WriteWholeFile();
            return LLVMFuzzerTestOneInput(data, size);
        }
        Put(fd, SaveFile::ImageAt(0), image.data(), image.size());
        ::close(fd);
    }

    if (game) std::destroy_at(game);
    game = ::new (gameStorage) GameState();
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

    // What the game writes: the common block, a slot header and slot 1's image.
    const int fd = ::open(SaveFile::FileName, O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size != SaveFile::FileSize) {
        if (fd >= 0) ::close(fd);
        WriteWholeFile();
        return 0;
    }
    Put(fd, 0, pristine.data(), SaveFile::ImagesAt);
    Put(fd, SaveFile::ImageAt(1), pristine.data() + SaveFile::ImageAt(1), SaveSlotImage::Size);
    ::close(fd);
    return 0;
}
