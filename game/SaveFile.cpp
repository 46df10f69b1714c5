#include "game/SaveFile.h"

#include <cstdio>
#include <vector>

int SaveFile::OpenExisting() {
    Close();
    return file_.Open(FileName, host::FileRead | host::FileWrite, host::FileCreation::OpenExisting);
}

int SaveFile::OpenForReadingOnly() {
    Close();
    const int rc = file_.Open(FileName, host::FileRead, host::FileCreation::OpenExisting);
    notWritable_ = rc == host::FileOk;
    return rc;
}

int SaveFile::CreateWhole(const std::uint8_t* contents, std::uint32_t size) {
    Close();
    // An existing file is never replaced, not even by a whole one.
    if (host::FileExists(FileName)) return host::FileAlreadyExists;
    {
        // A temporary file left by an earlier start that did not finish is written over.
        host::File temporary;
        int rc = temporary.Open(TemporaryName, host::FileWrite, host::FileCreation::CreateAlways);
        if (rc != host::FileOk) return rc;
        std::uint32_t moved = 0;
        rc = temporary.Write(contents, size, &moved);
        if (rc == host::FileOk && moved != size) rc = host::FileIoError;
        if (rc == host::FileOk) rc = temporary.Sync();
        if (rc != host::FileOk) {
            temporary.Close();
            host::DeleteFile(TemporaryName);
            return rc;
        }
    }
    if (const int rc = host::RenameFile(TemporaryName, FileName, false); rc != host::FileOk) {
        host::DeleteFile(TemporaryName);
        return rc;
    }
    return OpenExisting();
}

int SaveFile::SetAside(char* newName, std::size_t capacity) {
    Close();
    // savedata_broken.dat, then savedata_broken2.dat ...: an earlier broken file stays too.
    int rc = host::FileAlreadyExists;
    for (int n = 1; n <= 99 && rc == host::FileAlreadyExists; ++n) {
        if (n == 1)
            std::snprintf(newName, capacity, "savedata_broken.dat");
        else
            std::snprintf(newName, capacity, "savedata_broken%d.dat", n);
        rc = host::RenameFile(FileName, newName, false);
    }
    return rc;
}

void SaveFile::Close() {
    file_.Close();
    unusable_ = false;
    readOnly_ = false;
    notWritable_ = false;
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
    if (notWritable_) return ErrorWriteProtect;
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
