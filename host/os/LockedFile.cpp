/*
 * Wraps one descriptor of a regular file with an exclusive advisory lock and reads and writes at
 * stated positions. Open closes the earlier file and starts unlocked; TryLock is a separate step
 * that the other methods do not check for, so callers who need exclusion must take it first.
 * Positions travel with each call, so no file offset is shared between them.
 */
#include "host/os/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/os/File.h"

namespace host {

LockedFile::~LockedFile() {
    Close();
}

int LockedFile::Open(const char* gamePath, bool writable) {
    Close();
    const int fd = OpenRegularFile(gamePath, writable ? O_RDWR : O_RDONLY);
    if (fd < 0) return fd;
    // Set only on success; after a failed Open the object is closed, because Close ran first.
    fd_ = fd;
    writable_ = writable;
    return FileOk;
}

void LockedFile::Close() {
    // Closing the only descriptor of the opening ends its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writable_ = false;
    locked_ = false;
}

int LockedFile::TryLock() {
    if (fd_ < 0) return FileNotOpen;
    if (locked_) return FileOk;
    // flock, not fcntl: its locks belong to the opening, so two openings in one process
    // exclude each other as two processes do.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // A lock held through another opening gets its own code, so callers can tell it from a
        // real failure.
        return errno == EWOULDBLOCK ? FileLockedElsewhere : FileErrorFromErrno(errno);
    }
    locked_ = true;
    return FileOk;
}

int LockedFile::ReadAt(std::uint64_t at, void* buffer, std::uint32_t count, std::uint32_t* moved) {
    if (moved) *moved = 0;
    if (fd_ < 0) return FileNotOpen;
    auto* p = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, p + done, count - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (moved) *moved = done;
            return FileErrorFromErrno(errno);
        }
        // The end of the file is no error: 20 bytes asked at 90 of a 100-byte file give FileOk
        // with `moved` at 10.
        if (n == 0) break;
        done += static_cast<std::uint32_t>(n);
    }
    if (moved) *moved = done;
    return FileOk;
}

int LockedFile::WriteAt(std::uint64_t at, const void* buffer, std::uint32_t count,
                        std::uint32_t* moved) {
    if (moved) *moved = 0;
    if (fd_ < 0) return FileNotOpen;
    const auto* p = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd_, p + done, count - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        // Unlike in ReadAt, moving nothing is an error here. `moved` still tells how much was
        // written before it.
        if (n <= 0) {
            if (moved) *moved = done;
            return n < 0 ? FileErrorFromErrno(errno) : FileIoError;
        }
        done += static_cast<std::uint32_t>(n);
    }
    if (moved) *moved = done;
    return FileOk;
}

int LockedFile::Sync() {
    if (fd_ < 0) return FileNotOpen;
    return ::fsync(fd_) == 0 ? FileOk : FileErrorFromErrno(errno);
}

int LockedFile::Truncate(std::uint64_t size) {
    if (fd_ < 0) return FileNotOpen;
    // A smaller size cuts the file off, a larger one extends it with zeros.
    while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return FileErrorFromErrno(errno);
    }
    return FileOk;
}

// Error codes are negative, so they cannot be mistaken for a size.
std::int64_t LockedFile::Size() const {
    if (fd_ < 0) return FileNotOpen;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return FileErrorFromErrno(errno);
    return st.st_size;
}

bool IsWritable(const char* gamePath) {
    // An immutable file or folder and a read-only medium refuse even root.
    return ::faccessat(AT_FDCWD, NativePath(gamePath).c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace host
