// A save slot with its story block: the input is slot 0's image in a whole save file with a
// plausible header (cut or filled with zeros to the image's size). The input's length picks the
// load: at an even length the game loads the slot as the load screen does, restores it into a
// story block as the story scene's start does and saves it back; at an odd length it takes the
// slot's characters over as a new play-through does.
//
// Each load starts a new game, which builds all 4096 characters from the record tables: many
// times the cost of the rest of a load. The scratch folder holds no tables, so every such build
// gives the same characters whatever the input: the first one runs, and later ones put its
// result back (the link routes the game's calls through ResetCharacters below). The file is
// written whole once and the game object is made once; each input writes slot 0's image, and
// what the game wrote into the file that a later input reads is put back after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "game/GameState.h"

namespace {

std::vector<std::uint8_t> pristine;
GameState* game = nullptr;
AdvSaveBlock* block = nullptr;

void WriteWholeFile() {
    fuzz::WriteFile(SaveFile::FileName, pristine.data(), pristine.size());
}

// The save file opened for writing, or -1 after it was written whole again: the game sets a
// broken or cut file aside.
int OpenWhole() {
    const int fd = ::open(SaveFile::FileName, O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size == SaveFile::FileSize) return fd;
    if (fd >= 0) ::close(fd);
    WriteWholeFile();
    return -1;
}

void Put(int fd, std::uint32_t at, const std::uint8_t* bytes, std::size_t size) {
    if (::pwrite(fd, bytes, size, at) != static_cast<ssize_t>(size)) std::abort();
}

// What the game's character reset writes: the records and the in-play list.
struct ResetCharacters {
    CharacterRecord records[CharacterCount];
    std::int16_t inPlay[CharacterCount];

    __attribute__((no_sanitize("coverage"))) void Take(const CharacterTable& from) {
        std::copy(std::begin(from.records), std::end(from.records), records);
        std::copy(std::begin(from.inPlay), std::end(from.inPlay), inPlay);
    }
    __attribute__((no_sanitize("coverage"))) void Put(CharacterTable& to) const {
        std::copy(std::begin(records), std::end(records), to.records);
        std::copy(std::begin(inPlay), std::end(inPlay), to.inPlay);
    }
};
ResetCharacters* resetCharacters = nullptr;

}  // namespace

// GameState::ResetCharacters, and the game's own one (linked with --wrap).
extern "C" void __real__ZN9GameState15ResetCharactersEv(GameState* self);
extern "C" __attribute__((no_sanitize("coverage"))) void __wrap__ZN9GameState15ResetCharactersEv(
    GameState* self) {
    if (!resetCharacters) {
        __real__ZN9GameState15ResetCharactersEv(self);
        resetCharacters = new ResetCharacters;
        resetCharacters->Take(self->Characters());
        return;
    }
    resetCharacters->Put(self->Characters());
    self->ResetSquads();
}

// Each load makes and frees slot images of 66 KiB. A smaller quarantine than the default keeps
// their memory in use instead of faulting fresh pages in for every one (an input that uses an
// image after its free is still caught: the quarantine holds many inputs' worth).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char maxLength[32];
    std::snprintf(maxLength, sizeof maxLength, "-max_len=%zu", SaveSlotImage::Size + 1);
    fuzz::DefaultFlag(argc, argv, maxLength);
    // The seeds are whole images: inputs may grow by the one byte that makes a carry-over at once.
    fuzz::DefaultFlag(argc, argv, "-len_control=0");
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
    game = new GameState();
    block = new AdvSaveBlock();

    // The reset is the same on every route (a load sets the slot's route first): checked once,
    // so that tables in the scratch folder, or a reset that came to depend on more, show at once.
    game->SetRoute(1);
    __real__ZN9GameState15ResetCharactersEv(game);
    auto other = std::make_unique<ResetCharacters>();
    other->Take(game->Characters());
    game->SetRoute(0);
    game->ResetCharacters();
    if (std::memcmp(other.get(), resetCharacters, sizeof(ResetCharacters)) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t taken = std::min<std::size_t>(size, SaveSlotImage::Size);
    int fd = OpenWhole();
    if (fd < 0) fd = OpenWhole();
    if (fd < 0) std::abort();
    // Slot 0's image: the input, and zero where it is short.
    Put(fd, SaveFile::ImageAt(0), data, taken);
    if (taken < SaveSlotImage::Size)
        Put(fd, SaveFile::ImageAt(0) + static_cast<std::uint32_t>(taken),
            pristine.data() + SaveFile::ImageAt(0), SaveSlotImage::Size - taken);
    ::close(fd);

    // What a load leaves that the next one's new game does not reset.
    game->ResetSaveState();
    game->SetRoute(0);
    *block = AdvSaveBlock{};

    game->ReadCommonBlock();
    SaveSlotHeader headers[SaveFile::SlotCount];
    game->ReadSlotHeaders(headers);
    const bool carryOver = size % 2 == 1;
    if (!carryOver) {
        game->LoadSlot(0);
        if (game->SlotImagePending()) {
            game->SetAdvSaveBlock(block);
            game->RestoreSlotImage();
            game->SaveSlot(1);
            game->SetAdvSaveBlock(nullptr);
        }
    } else {
        game->LoadCarryOverSlot(0);
        game->ApplyCarryOverCharacters();
    }
    game->CloseSaveFile();
    fuzz::DropBoxes();

    // What the game writes: the common block and a slot header (slot 1's image is never read).
    fd = OpenWhole();
    if (fd < 0) return 0;
    Put(fd, 0, pristine.data(), SaveFile::ImagesAt);
    ::close(fd);
    return 0;
}
