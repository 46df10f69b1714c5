#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace patch {

// Results of PatchFile::Load.
constexpr int PatchLoadOk = 0;
constexpr int PatchLoadFailed = -1;  // cannot be opened or read, no regular file, wrong magic
constexpr int PatchLoadBroken = -2;  // larger than PatchMaxBytes, or the header's command area
                                     // runs past the end of the file or holds no whole command

// One 8-byte command record: u16 opcode, u16 a1, then u16 a2 and u16 a3, which the commands
// with a blob read together as one u32 blob offset.
struct PatchCommand {
    std::uint16_t opcode = 0;
    std::uint16_t a1 = 0;
    std::uint16_t a2 = 0;
    std::uint16_t a3 = 0;
    std::uint32_t blobOffset = 0;
};

// A loaded patch file: its command and data areas in memory, and the command cursor.
class PatchFile {
  public:
    int Load(const std::string& path);

    // Whole records only: trailing bytes of an area whose size is no multiple of 8 are not run.
    std::size_t CommandCount() const { return commandAreaSize_ / 8; }
    PatchCommand CommandAt(std::size_t index) const;
    std::uint32_t Reserved() const { return reserved_; }

    // The unscrambled text of the blob at `offset` in the data area; false when the blob's
    // length field or its bytes reach past the end of the data area.
    bool ReadBlob(std::uint32_t offset, std::string& text) const;

  private:
    std::vector<std::uint8_t> areas_;  // command area, then data area
    std::uint32_t commandAreaSize_ = 0;
    std::uint32_t reserved_ = 0;
};

}  // namespace patch
