#pragma once
#include <cstddef>
#include <cstdint>

// The patch file's layout, shared by the patch tool and by whatever writes patch files.
namespace patch {

// Header: 8-byte magic, u32 command area size, u32 reserved; then the command area and the
// data area of blobs.
constexpr char PatchMagic[8] = {'Q', 'U', 'O', 'R', 'p', 'a', 'f', ' '};
constexpr std::size_t PatchHeaderSize = 16;
constexpr std::size_t PatchCommandSize = 8;

// A patch holds commands and file names, never file contents: a file larger than this is no
// patch but broken data, and is not read.
constexpr std::size_t PatchMaxBytes = 16u << 20;

// The opcodes of the 8-byte command records.
enum PatchOpcode : std::uint16_t {
    OpNop = 0,
    OpFileCount = 1,
    OpTargetAppName = 2,
    OpRegistoryKey = 3,
    OpTargetSrcFolder = 4,
    OpTargetSrcFile = 5,
};

// The root operand of RegistoryKey.
constexpr std::uint16_t PatchRootUser = 1;
constexpr std::uint16_t PatchRootMachine = 2;

// Every blob byte is XORed with this; the same routine scrambles and unscrambles.
constexpr std::uint8_t PatchBlobKey = 0xA7;

inline void UnscrambleBlob(std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes[i] ^= PatchBlobKey;
}

}  // namespace patch
