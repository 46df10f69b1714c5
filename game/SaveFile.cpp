#include "game/SaveFile.h"

#include <vector>

int SaveFile::OpenExisting() {
    Close();
    return file_.Open(FileName, host::FileRead | host::FileWrite, host::FileCreation::OpenExisting);
}

int SaveFile::CreateNew() {
    Close();
    return file_.Open(FileName, host::FileRead | host::FileWrite, host::FileCreation::CreateNew);
}

void SaveFile::Close() {
    file_.Close();
    unusable_ = false;
    readOnly_ = false;
}

std::int64_t SaveFile::Size() const {
    return file_.IsOpen() ? file_.Size() : host::FileNotOpen;
}

std::uint32_t SaveFile::SystemCode(int hostCode) {
    return hostCode < 0 ? static_cast<std::uint32_t>(-hostCode)
                        : static_cast<std::uint32_t>(hostCode);
}

std::uint32_t SaveFile::ReadAt(std::uint32_t at, void* out, std::uint32_t count) {
    if (!file_.IsOpen()) return ErrorInvalidHandle;
    const std::int64_t pos = file_.Seek(at, host::SeekFrom::Begin);
    if (pos < 0) return SystemCode(static_cast<int>(pos));
    std::uint32_t moved = 0;
    const int rc = file_.Read(out, count, &moved);
    if (rc != host::FileOk) return SystemCode(rc);
    // A short read would hand half a record to the game.
    return moved == count ? 0 : ErrorHandleEof;
}

std::uint32_t SaveFile::WriteAt(std::uint32_t at, const void* in, std::uint32_t count) {
    if (!file_.IsOpen()) return ErrorInvalidHandle;
    if (readOnly_) return ErrorFileCorrupt;
    const std::int64_t pos = file_.Seek(at, host::SeekFrom::Begin);
    if (pos < 0) return SystemCode(static_cast<int>(pos));
    std::uint32_t moved = 0;
    const int rc = file_.Write(in, count, &moved);
    if (rc != host::FileOk) return SystemCode(rc);
    return moved == count ? 0 : SystemCode(host::FileIoError);
}

std::uint32_t SaveFile::WriteZeros() {
    const std::vector<std::uint8_t> zeros(FileSize, 0);
    return WriteAt(0, zeros.data(), FileSize);
}
