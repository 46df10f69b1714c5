#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/SaveCommonBlock.h"
#include "game/SaveSlotHeader.h"
#include "game/SaveSlotImage.h"
#include "host/os/LockedFile.h"

// The file savedata.dat in the working folder: the common block, the 50 slot headers, then
// the 50 slot images. This class only moves bytes; the game object decides what they mean and
// reports failures. Errors are system error codes in the Windows numbering that the save and
// load messages show ("Err = %x"); 0 is success.
//
// One game writes the file at a time: an opening takes the file's lock, and an opening that
// finds it held elsewhere only reads. A slot is written so that a stop at any point leaves the
// old slot or the new one whole: its image and header go first, with their offsets, into a
// journal appended after the file's end, which is synced before the slot is written in place;
// the file is then cut back to its size. An opening that finds a whole journal writes it again,
// one that finds a torn one cuts it off: either way the file keeps its layout.
class SaveFile {
  public:
    static constexpr const char* FileName = "savedata.dat";
    static constexpr int SlotCount = SaveSlotCount;
    static constexpr std::uint32_t CommonBlockAt = 0;
    static constexpr std::uint32_t HeadersAt = SaveCommonBlock::Size;
    static constexpr std::uint32_t ImagesAt =
        HeadersAt + SlotCount * static_cast<std::uint32_t>(SaveSlotHeader::Size);
    static constexpr std::uint32_t FileSize =
        ImagesAt + SlotCount * static_cast<std::uint32_t>(SaveSlotImage::Size);

    static constexpr std::uint32_t HeaderAt(int n) {
        return HeadersAt + static_cast<std::uint32_t>(n) * SaveSlotHeader::Size;
    }
    static constexpr std::uint32_t ImageAt(int n) {
        return ImagesAt + static_cast<std::uint32_t>(n) * SaveSlotImage::Size;
    }
    static constexpr bool ValidSlot(int n) { return n >= 0 && n < SlotCount; }

    // System error codes used beside those of the file functions.
    static constexpr std::uint32_t ErrorInvalidHandle = 0x6;
    static constexpr std::uint32_t ErrorWriteProtect = 0x13;      // the folder cannot be written
    static constexpr std::uint32_t ErrorInvalidData = 0xd;        // a slot with impossible values
    static constexpr std::uint32_t ErrorSharingViolation = 0x20;  // another game holds the file
    static constexpr std::uint32_t ErrorHandleEof = 0x26;         // the file ends before the data
    static constexpr std::uint32_t ErrorFileCorrupt = 0x570;      // writing to a damaged file

    // Where a new file is written before it is renamed into place.
    static constexpr const char* TemporaryName = "savedata.dat.tmp";

    // Why the file is not written.
    enum class WriteBar {
        None,
        FolderReadOnly,   // the folder (or the medium) cannot be written
        FileReadOnly,     // the file itself cannot be written
        LockedElsewhere,  // another running game holds the file
        Damaged,          // a damaged file that could not be set aside
    };

    // How one write step goes when a fault hook is set (tests): as asked, failing as a disk
    // error, or stopping the writer there as a killed process would, a write half done.
    enum class Fault { None, Fail, Kill };
    // Called with the number of each write, sync and cut of the file, counted from 1.
    using FaultHook = std::function<Fault(int step)>;
    void SetFaultHook(FaultHook hook);
    int StepsTaken() const { return steps_; }

    // The existing file for reading and writing, with its lock; when another game holds the
    // lock the file is read only. A slot write that was stopped is finished or undone. A
    // host error code (0 opened).
    int OpenExisting();
    // The existing file for reading only (a folder or a file that cannot be written); a host
    // error code.
    int OpenForReadingOnly();
    // A new file with the given contents, failing when one exists; a host error code. The
    // file is written whole under a temporary name in the same folder and then renamed into
    // place, so that a crash or a full disk never leaves a part of a file behind.
    int CreateWhole(const std::uint8_t* contents, std::uint32_t size);
    // Closes the file and renames it out of the way; the name it now has goes to `newName`.
    // A host error code.
    int SetAside(char* newName, std::size_t capacity);
    // Counts as open from here on although nothing is open: a failed creation leaves the game
    // with a handle that fails every read and write until the file is closed. In a folder that
    // cannot be written there is no file at all: every slot reads as empty.
    void KeepUnusableHandle(bool folderReadOnly);
    bool HasHandle() const { return file_.IsOpen() || unusable_; }
    bool HasNoFile() const { return unusable_ && bar_ == WriteBar::FolderReadOnly; }
    void Close();
    // The file's size, or a negative host error code.
    std::int64_t Size() const;

    // A damaged file that cannot be set aside is read as far as it goes and never written, so
    // that nothing in it is lost; writes then fail with ErrorFileCorrupt.
    void SetDamaged() { bar_ = WriteBar::Damaged; }
    WriteBar Bar() const { return bar_; }
    // Nothing can be written for a reason the player can mend (the medium, the rights, the
    // other game), rather than damage.
    bool IsNotWritable() const { return bar_ != WriteBar::None && bar_ != WriteBar::Damaged; }

    std::uint32_t ReadAt(std::uint32_t at, void* out, std::uint32_t count);
    std::uint32_t WriteAt(std::uint32_t at, const void* in, std::uint32_t count);
    // Slot n's image and header as one write that a stop leaves whole or undone. On failure
    // `failedAtHeader` tells whether the image had been written.
    std::uint32_t WriteSlot(int n, const std::uint8_t* image, const std::uint8_t* header,
                            bool* failedAtHeader);

    // A host error code (negative) as a system error code.
    static std::uint32_t SystemCode(int hostCode);

  private:
    enum class StepKind { Write, Sync, Cut };
    // Every change of the file goes through here, so that a fault hook sees each one.
    int Step(StepKind kind, std::uint64_t at = 0, const void* bytes = nullptr,
             std::uint32_t count = 0);
    void FinishInterruptedSlotWrite();
    std::uint32_t BarCode() const;

    host::LockedFile file_;
    bool unusable_ = false;
    WriteBar bar_ = WriteBar::None;
    FaultHook faultHook_;
    int steps_ = 0;
    bool stopped_ = false;
};
