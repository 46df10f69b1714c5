#pragma once
#include <cstdint>

namespace host {

// Error codes beside those of File.h.
constexpr int FileLockedElsewhere = -32;  // another process holds the file's lock

// A regular file held open for positioned reads and writes, with a lock that tells one writer
// from another. The lock is advisory and per opening: a second opening of the same file, in
// this process or another, cannot take it while the first holds it. It ends with Close.
class LockedFile {
  public:
    LockedFile() = default;
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // An existing regular file, for reading and writing or for reading only; a pipe or a
    // device is refused without waiting on it (FileNotRegular).
    int Open(const char* gamePath, bool writable);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool IsWritable() const { return writable_; }

    // Takes the lock without waiting: FileOk, or FileLockedElsewhere.
    int TryLock();
    bool HoldsLock() const { return locked_; }

    // Positioned transfers; `moved` tells how far a failed or short one got.
    int ReadAt(std::uint64_t at, void* buffer, std::uint32_t count, std::uint32_t* moved);
    int WriteAt(std::uint64_t at, const void* buffer, std::uint32_t count, std::uint32_t* moved);
    int Sync();
    int Truncate(std::uint64_t size);
    // The size in bytes, or a negative error code.
    std::int64_t Size() const;

  private:
    int fd_ = -1;
    bool writable_ = false;
    bool locked_ = false;
};

// Whether a file may be written, or files created in a folder ("." the working folder), by
// the effective ids: false without write permission, when immutable or on a read-only medium.
bool IsWritable(const char* gamePath);

}  // namespace host
