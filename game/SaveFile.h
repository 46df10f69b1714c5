#pragma once
#include <cstddef>
#include <cstdint>

#include "game/SaveCommonBlock.h"
#include "game/SaveSlotHeader.h"
#include "game/SaveSlotImage.h"
#include "host/os/File.h"

// The file savedata.dat in the working folder: the common block, the 50 slot headers, then
// the 50 slot images. This class only moves bytes; the game object decides what they mean and
// reports failures. Errors are system error codes in the Windows numbering that the save and
// load messages show ("Err = %x"); 0 is success.
class SaveFile {
  public:
    static constexpr const char* FileName = "savedata.dat";
    static constexpr int SlotCount = 50;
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
    static constexpr std::uint32_t ErrorWriteProtect = 0x13;  // the folder cannot be written
    static constexpr std::uint32_t ErrorInvalidData = 0xd;    // a slot with impossible values
    static constexpr std::uint32_t ErrorHandleEof = 0x26;     // the file ends before the data
    static constexpr std::uint32_t ErrorFileCorrupt = 0x570;  // writing to a damaged file

    // Where a new file is written before it is renamed into place.
    static constexpr const char* TemporaryName = "savedata.dat.tmp";

    // The existing file for reading and writing; a host error code (0 opened).
    int OpenExisting();
    // The existing file for reading only, kept as a file that refuses every write (a folder
    // or a file that cannot be written); a host error code.
    int OpenForReadingOnly();
    // A new file with the given contents, failing when one exists; a host error code. The
    // file is written whole under a temporary name in the same folder and then renamed into
    // place, so that a crash or a full disk never leaves a part of a file behind.
    int CreateWhole(const std::uint8_t* contents, std::uint32_t size);
    // Closes the file and renames it out of the way; the name it now has goes to `newName`.
    // A host error code.
    int SetAside(char* newName, std::size_t capacity);
    // Counts as open from here on although nothing is open: a failed creation leaves the game
    // with a handle that fails every read and write until the file is closed.
    void KeepUnusableHandle() { unusable_ = true; }
    bool HasHandle() const { return file_.IsOpen() || unusable_; }
    void Close();
    // The file's size, or a negative host error code.
    std::int64_t Size() const;

    // A damaged file that cannot be set aside is read as far as it goes and never written, so
    // that nothing in it is lost; writes then fail with ErrorFileCorrupt.
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool IsReadOnly() const { return readOnly_ || notWritable_; }
    // Opened for reading only: writes fail with ErrorWriteProtect.
    bool IsNotWritable() const { return notWritable_; }

    std::uint32_t ReadAt(std::uint32_t at, void* out, std::uint32_t count);
    std::uint32_t WriteAt(std::uint32_t at, const void* in, std::uint32_t count);
    // The whole file as zeros, as a new file starts.
    std::uint32_t WriteZeros();

    // A host error code (negative) as a system error code.
    static std::uint32_t SystemCode(int hostCode);

  private:
    host::File file_;
    bool unusable_ = false;
    bool readOnly_ = false;
    bool notWritable_ = false;
};
