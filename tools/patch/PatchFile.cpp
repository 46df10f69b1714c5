#include "tools/patch/PatchFile.h"

#include <cstring>
#include <new>

#include "host/os/File.h"
#include "host/os/LittleEndian.h"
#include "tools/patch/PatchFormat.h"

namespace patch {

int PatchFile::Load(const std::string& path) {
    areas_.clear();
    commandAreaSize_ = 0;
    reserved_ = 0;

    host::File file;
    if (file.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting) != host::FileOk)
        return PatchLoadFailed;
    const std::int64_t size = file.Size();
    std::uint8_t header[PatchHeaderSize];
    std::uint32_t got = 0;
    if (size < static_cast<std::int64_t>(PatchHeaderSize) ||
        file.Read(header, sizeof header, &got) != host::FileOk || got != sizeof header)
        return PatchLoadFailed;
    if (std::memcmp(header, PatchMagic, sizeof PatchMagic) != 0) return PatchLoadFailed;
    host::LeReader reader(header, sizeof header);
    const std::uint32_t commandAreaSize = reader.U32(8);
    const std::uint32_t reserved = reader.U32(12);

    const std::uint64_t rest = static_cast<std::uint64_t>(size) - PatchHeaderSize;
    if (rest > UINT32_MAX) return PatchLoadFailed;
    if (commandAreaSize > rest) return PatchLoadBroken;
    std::vector<std::uint8_t> areas;
    try {
        areas.resize(static_cast<std::size_t>(rest));
    } catch (const std::bad_alloc&) {
        return PatchLoadFailed;
    }
    if (!areas.empty() &&
        (file.Read(areas.data(), static_cast<std::uint32_t>(rest), &got) != host::FileOk ||
         got != rest))
        return PatchLoadFailed;

    areas_ = std::move(areas);
    commandAreaSize_ = commandAreaSize;
    reserved_ = reserved;
    return PatchLoadOk;
}

PatchCommand PatchFile::CommandAt(std::size_t index) const {
    PatchCommand command;
    if (index >= CommandCount()) return command;
    host::LeReader reader(areas_.data(), commandAreaSize_);
    const std::size_t at = index * PatchCommandSize;
    command.opcode = reader.U16(at);
    command.a1 = reader.U16(at + 2);
    command.a2 = reader.U16(at + 4);
    command.a3 = reader.U16(at + 6);
    command.blobOffset = reader.U32(at + 4);
    return command;
}

bool PatchFile::ReadBlob(std::uint32_t offset, std::string& text) const {
    text.clear();
    if (areas_.empty()) return false;
    const std::size_t dataSize = areas_.size() - commandAreaSize_;
    host::LeReader reader(areas_.data() + commandAreaSize_, dataSize);
    const std::uint32_t length = reader.U32(offset);
    if (!reader.Ok() || length > dataSize - offset - 4) return false;
    const std::uint8_t* bytes = areas_.data() + commandAreaSize_ + offset + 4;
    text.assign(reinterpret_cast<const char*>(bytes), length);
    UnscrambleBlob(reinterpret_cast<std::uint8_t*>(text.data()), text.size());
    return true;
}

}  // namespace patch
