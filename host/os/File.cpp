/*
 * Gives the game file access over POSIX calls: NativePath turns the paths, and FileErrorFromErrno
 * folds errno values into a small set of codes. File wraps one descriptor, where -1 means closed;
 * it and ReadRegularFile open through OpenRegularFile, so they work only on regular files. Where a
 * descriptor, size or position shares its return value with errors, the sign tells them apart.
 */
#include "host/os/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace host {

// Pass errno on before another call can change it. Values not listed become FileIoError.
int FileErrorFromErrno(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileAccessDenied;
        case EEXIST:
            return FileAlreadyExists;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileNoSpace;
        // A folder opened for writing; a pipe without a reader or a socket, opened without
        // waiting.
        case EISDIR:
        case ENXIO:
            return FileNotRegular;
        default:
            return FileIoError;
    }
}

// Only backslashes change, so data\a.dat becomes data/a.dat; letter case is kept. A null path
// gives an empty string.
std::string NativePath(const char* gamePath) {
    std::string path = gamePath ? gamePath : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// Returns a descriptor the caller must close, or an error code, which has to be negative. The type
// is checked with fstat on the open descriptor, so the answer is about the very file opened, even
// if the path is replaced meanwhile. O_NOCTTY keeps a terminal from becoming the controlling one,
// and O_CLOEXEC keeps the descriptor out of programs started by exec.
int OpenRegularFile(const char* gamePath, int flags, unsigned mode) {
    if (!gamePath) return FileNotFound;
    const std::string path = NativePath(gamePath);
    // Without O_NONBLOCK, opening a pipe would wait for its other end, and a device might wait
    // for its hardware.
    const int fd =
        ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return FileErrorFromErrno(errno);
    struct stat st {};
    int error = FileOk;
    if (::fstat(fd, &st) != 0) {
        error = FileErrorFromErrno(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = FileNotRegular;
    } else {
        const int status = ::fcntl(fd, F_GETFL);
        // O_NONBLOCK served only the opening; the other status flags are kept.
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
            error = FileErrorFromErrno(errno);
    }
    // The error was taken from errno beforehand, since close may change it.
    if (error != FileOk) {
        ::close(fd);
        return error;
    }
    return fd;
}

File::~File() {
    Close();
}

File::File(File&& other) noexcept : fd_(other.fd_) {
    // The descriptor has one owner: without this the source's destructor would close it under the
    // new one.
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and then lose it.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int File::Open(const char* gamePath, unsigned access, FileCreation creation) {
    // The old file goes first, so a failed Open leaves the object closed, not on its former file.
    Close();
    if (!gamePath) return FileNotFound;
    int flags = 0;
    if ((access & FileRead) && (access & FileWrite)) {
        flags |= O_RDWR;
    } else if (access & FileWrite) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    switch (creation) {
        case FileCreation::OpenExisting:
            break;
        case FileCreation::CreateAlways:
            flags |= O_CREAT | O_TRUNC;
            break;
        case FileCreation::OpenAlways:
            flags |= O_CREAT;
            break;
        case FileCreation::CreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case FileCreation::TruncateExisting:
            // No O_CREAT: a missing file is an error here, unlike with CreateAlways.
            flags |= O_TRUNC;
            break;
    }
    const int fd = OpenRegularFile(gamePath, flags);
    if (fd < 0) return fd;
    fd_ = fd;
    return FileOk;
}

void File::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Repeats read until count bytes are in, the file ends or an error comes. An error after some
// bytes still returns FileOk with the smaller count in moved, so callers must look at moved; at
// the end of the file they get FileOk with 0.
int File::Read(void* buffer, std::uint32_t count, std::uint32_t* moved) {
    if (moved) *moved = 0;
    if (fd_ < 0) return FileNotOpen;
    auto* p = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (moved) *moved = done;
            return done ? FileOk : FileErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::uint32_t>(n);
    }
    if (moved) *moved = done;
    return FileOk;
}

// Works as Read does: FileOk may come with fewer bytes written than asked, which CopyFile catches
// by comparing the counts.
int File::Write(const void* buffer, std::uint32_t count, std::uint32_t* moved) {
    if (moved) *moved = 0;
    if (fd_ < 0) return FileNotOpen;
    auto* p = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (moved) *moved = done;
            return done ? FileOk : FileErrorFromErrno(errno);
        }
        done += static_cast<std::uint32_t>(n);
    }
    if (moved) *moved = done;
    return FileOk;
}

// Returns the new position counted from the beginning, whichever origin was used; distance may be
// negative.
std::int64_t File::Seek(std::int64_t distance, SeekFrom from) {
    if (fd_ < 0) return FileNotOpen;
    int whence = from == SeekFrom::Begin     ? SEEK_SET
                 : from == SeekFrom::Current ? SEEK_CUR
                                             : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(distance), whence);
    if (r < 0) return FileErrorFromErrno(errno);
    return r;
}

std::int64_t File::Size() const {
    if (fd_ < 0) return FileNotOpen;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return FileErrorFromErrno(errno);
    return st.st_size;
}

int File::Sync() {
    if (fd_ < 0) return FileNotOpen;
    return ::fsync(fd_) == 0 ? FileOk : FileErrorFromErrno(errno);
}

int RenameFile(const char* fromGamePath, const char* toGamePath, bool replace) {
    const std::string from = NativePath(fromGamePath);
    const std::string to = NativePath(toGamePath);
    if (replace)
        return ::rename(from.c_str(), to.c_str()) == 0 ? FileOk : FileErrorFromErrno(errno);
    // The kernel checks and renames in one step, so a target created in between is not
    // overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return FileOk;
    // EINVAL and ENOSYS mean the flag or the call is not supported; any other error, such as an
    // existing target, is final.
    if (errno != EINVAL && errno != ENOSYS) return FileErrorFromErrno(errno);
    // A file system without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return FileErrorFromErrno(errno);
    ::unlink(from.c_str());
    return FileOk;
}

int DeleteFile(const char* gamePath) {
    std::string path = NativePath(gamePath);
    if (::unlink(path.c_str()) != 0) return FileErrorFromErrno(errno);
    return FileOk;
}

int CopyFile(const char* fromGamePath, const char* toGamePath, bool failIfExists) {
    File in;
    int r = in.Open(fromGamePath, FileRead, FileCreation::OpenExisting);
    if (r != FileOk) return r;
    // Opening the destination would truncate a file copied onto itself.
    struct stat from {};
    struct stat to {};
    // Device and inode together identify a file, so two spellings or two hard links of one file
    // are caught too. A destination that does not exist fails its stat and passes.
    if (::stat(NativePath(fromGamePath).c_str(), &from) == 0 &&
        ::stat(NativePath(toGamePath).c_str(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino)
        return FileAccessDenied;
    File out;
    r = out.Open(toGamePath, FileWrite,
                 failIfExists ? FileCreation::CreateNew : FileCreation::CreateAlways);
    if (r != FileOk) return r;
    std::vector<char> block(1 << 16);
    for (;;) {
        std::uint32_t got = 0;
        r = in.Read(block.data(), static_cast<std::uint32_t>(block.size()), &got);
        if (r != FileOk) return r;
        if (got == 0) break;
        std::uint32_t put = 0;
        r = out.Write(block.data(), got, &put);
        if (r != FileOk) return r;
        if (put != got) return FileIoError;
    }
    return FileOk;
}

bool FileExists(const char* gamePath) {
    std::string path = NativePath(gamePath);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

int CreateFolder(const char* gamePath) {
    std::string path = NativePath(gamePath);
    // An entry already there counts as success. mkdir makes only the last part of the path, so the
    // parent folders must exist.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return FileErrorFromErrno(errno);
    return FileOk;
}

std::string ProgramFolder() {
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // A program in the root, such as /game, gives /; cutting at the slash would leave nothing.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int SetWorkingFolder(const char* path) {
    std::string p = NativePath(path);
    if (::chdir(p.c_str()) != 0) return FileErrorFromErrno(errno);
    return FileOk;
}

std::string WorkingFolder() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof(buf))) return ".";
    return buf;
}

bool ReadWholeFile(const char* gamePath, std::string& out) {
    File f;
    if (f.Open(gamePath, FileRead, FileCreation::OpenExisting) != FileOk) return false;
    std::int64_t size = f.Size();
    // A negative size is an error code from Size. The upper limit, one byte under 2 GiB, also fits
    // Read's 32-bit count.
    if (size < 0 || size > 0x7fffffff) return false;
    out.resize(static_cast<size_t>(size));
    std::uint32_t got = 0;
    if (size > 0 && f.Read(out.data(), static_cast<std::uint32_t>(size), &got) != FileOk)
        return false;
    // The file may have shrunk since Size was asked; only bytes really read stay.
    out.resize(got);
    return true;
}

int ReadRegularFile(const char* gamePath, std::uint64_t maxBytes, std::vector<std::uint8_t>& out) {
    out.clear();
    const int fd = OpenRegularFile(gamePath, O_RDONLY);
    if (fd < 0) return fd;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FileErrorFromErrno(errno);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes || size > UINT32_MAX) return FileTooLarge;
    // Filled apart from out, so a failure midway leaves out empty. Bytes appended after fstat are
    // not read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileErrorFromErrno(errno);
        if (n == 0) break;  // shrunk meanwhile: what is there
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    out = std::move(bytes);
    return FileOk;
}

}  // namespace host
