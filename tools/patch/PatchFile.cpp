/*
 * Loads a patch file into memory and hands out its commands and texts. Load checks the header and
 * keeps the rest as one buffer, with the commands first and the data behind them. CommandAt and
 * ReadBlob both find their part through commandAreaSize_, so Load must succeed before they yield
 * anything.
 */
#include "tools/patch/PatchFile.h"

#include <cstring>

#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "tools/patch/PatchFormat.h"

namespace patch {

int PatchFile::Load(const std::string& path) {
    // Cleared before the first check, so a failed load leaves no commands from an earlier file.
    areas_.clear();
    commandAreaSize_ = 0;
    reserved_ = 0;

    std::vector<std::uint8_t> bytes;
    const int read = host::ReadRegularFile(path.c_str(), PatchMaxBytes, bytes);
    if (read == host::FileTooLarge) return PatchLoadBroken;
    if (read != host::FileOk || bytes.size() < PatchHeaderSize) return PatchLoadFailed;
    if (std::memcmp(bytes.data(), PatchMagic, sizeof PatchMagic) != 0) return PatchLoadFailed;
    host::LeReader reader(bytes.data(), PatchHeaderSize);
    const std::uint32_t commandAreaSize = reader.U32(8);
    const std::uint32_t reserved = reader.U32(12);
    // A patch without one whole command would do nothing and report that as done.
    if (commandAreaSize < PatchCommandSize || commandAreaSize > bytes.size() - PatchHeaderSize)
        return PatchLoadBroken;

    bytes.erase(bytes.begin(), bytes.begin() + PatchHeaderSize);
    areas_ = std::move(bytes);
    commandAreaSize_ = commandAreaSize;
    reserved_ = reserved;
    return PatchLoadOk;
}

PatchCommand PatchFile::CommandAt(std::size_t index) const {
    PatchCommand command;
    // An index past the end yields the default record, whose opcode 0 is OpNop.
    if (index >= CommandCount()) return command;
    host::LeReader reader(areas_.data(), commandAreaSize_);
    const std::size_t at = index * PatchCommandSize;
    command.opcode = reader.U16(at);
    command.a1 = reader.U16(at + 2);
    command.a2 = reader.U16(at + 4);
    command.a3 = reader.U16(at + 6);
    // Covers the same four bytes as a2 and a3: a2 = 0x0010 and a3 = 0x0001 read as 0x00010010.
    command.blobOffset = reader.U32(at + 4);
    return command;
}

bool PatchFile::ReadBlob(std::uint32_t offset, std::string& text) const {
    text.clear();
    if (areas_.empty()) return false;
    const std::size_t dataSize = areas_.size() - commandAreaSize_;
    host::LeReader reader(areas_.data() + commandAreaSize_, dataSize);
    const std::uint32_t length = reader.U32(offset);
    // Ok() comes first, since the subtraction would wrap if the length field did not fit. With 20
    // data bytes and offset 8, a length up to 8 passes.
    if (!reader.Ok() || length > dataSize - offset - 4) return false;
    const std::uint8_t* bytes = areas_.data() + commandAreaSize_ + offset + 4;
    text.assign(reinterpret_cast<const char*>(bytes), length);
    UnscrambleBlob(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    return true;
}

}  // namespace patch
