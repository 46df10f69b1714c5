/*
 * Replaces files by writing the new contents to hidden temporary files in the targets' own
 * folders, flushing them and then renaming them into place. Stage checks the target, makes the
 * copy and queues a record that owns the open folder descriptor and the names. Commit takes the
 * records in order through PutInPlace and, when one fails, takes the placed ones back through
 * Undo. Both outcomes end in Discard, where Release deletes leftover names and closes the folders.
 * Later steps work relative to the held descriptor, so they do not resolve the folder's path
 * again. ReplaceFileContents uses the same helpers for a single file, without records or undo.
 */
#include "host/os/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "host/os/File.h"

namespace host {
namespace {

// Closes a descriptor at the end of a scope unless it was handed on.
class FdGuard {
  public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return fd_; }
    // Hands ownership to the caller: the destructor then sees -1 and closes nothing.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// A name for a new file beside the targets; hidden, and unlike any name a patch or the game
// would give.
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    unsigned char random[6] = {};
    // GRND_NONBLOCK makes the call fail rather than wait when the system's random pool is not
    // ready. The fallback mixes the process id with a counter, so that repeated calls give
    // different names. Uniqueness does not rest on this alone, since CreateTemporary retries when
    // a name is taken.
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        unsigned value = static_cast<unsigned>(::getpid()) * 2654435761u + counter++;
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(value);
            value = value * 1103515245u + 12345u;
        }
    }
    static const char Hex[] = "0123456789abcdef";
    std::string name = ".zerithl-";
    for (unsigned char byte : random) {
        // High half first, so the byte 0x3f becomes "3f" and the six bytes give twelve digits.
        name += Hex[byte >> 4];
        name += Hex[byte & 15];
    }
    return name + ".tmp";
}

// Creates a new file of its own in the folder: its descriptor, or a negative error code.
int CreateTemporary(int folderFd, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = TemporaryName();
        // O_EXCL fails on any existing name, even a link, so a returned descriptor belongs to a
        // file made by this very call. Only that clash is worth another name; other errors end the
        // loop at once.
        int fd = ::openat(folderFd, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return FileErrorFromErrno(errno);
    }
    return FileAlreadyExists;
}

int WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A write may take fewer bytes than asked. With 100 bytes and a first result of 60, the
        // next turn writes 40 from offset 60.
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileErrorFromErrno(errno);
        // No progress and no error would otherwise repeat forever.
        if (n == 0) return FileIoError;
        done += static_cast<std::size_t>(n);
    }
    return FileOk;
}

// Sets readFailed only when the read fails. A write error leaves it alone, which is how Stage
// tells the source's trouble from the target's.
int CopyAll(int in, int out, bool& readFailed) {
    std::vector<std::uint8_t> block(1 << 16);
    for (;;) {
        ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readFailed = true;
            return FileErrorFromErrno(errno);
        }
        if (n == 0) return FileOk;
        int r = WriteAll(out, block.data(), static_cast<std::size_t>(n));
        if (r != FileOk) return r;
    }
}

// Flushes and closes a new file; the first error wins.
int Finish(int fd, int result) {
    // The data must be on the disk before a rename gives it the target's name, or a crash could
    // leave that name on an incomplete file.
    if (result == FileOk && ::fsync(fd) != 0) result = FileErrorFromErrno(errno);
    // The close runs even after an earlier error, so the descriptor is not leaked, and its own
    // error counts because some file systems report a failed write only here.
    if (::close(fd) != 0 && result == FileOk) result = FileErrorFromErrno(errno);
    return result;
}

// Tells a call or flag that the kernel or file system does not offer from a rename that really
// failed. Only the former lets PutInPlace go on to its next method.
bool IsUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

FileReplacement::~FileReplacement() {
    Discard();
}

int FileReplacement::OpenTargetFolder(const std::string& folder, const std::string& name,
                                      int& folderFd, std::string& leaf) {
    if (name.empty() || name[0] == '/') return FileOutsideFolder;
    std::vector<std::string> steps;
    std::size_t start = 0;
    // Splits the name at slashes and drops empty and "." steps, so "a//./b" becomes "a" and "b". A
    // ".." is refused here, before any folder is opened.
    for (;;) {
        const std::size_t end = name.find('/', start);
        std::string step = name.substr(start, end == std::string::npos ? end : end - start);
        if (step == "..") return FileOutsideFolder;
        if (!step.empty() && step != ".") steps.push_back(std::move(step));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A name that ends in a folder names no file.
    if (steps.empty() || name.back() == '/') return FileNotRegular;

    int current = ::open(NativePath(folder.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) return FileErrorFromErrno(errno);
    // O_NOFOLLOW guards only the last part of a path, hence one openat for each folder. The guard
    // closes each parent once its child is open, and the last step, the file itself, is not
    // opened.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        FdGuard parent(current);
        current = ::openat(parent.Get(), steps[i].c_str(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (current < 0) {
            // Saved because fstatat may overwrite errno. The second look is needed since the
            // failed open alone does not say clearly whether a link was in the way.
            const int error = errno;
            struct stat st {};
            if (::fstatat(parent.Get(), steps[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                return FileOutsideFolder;
            return FileErrorFromErrno(error);
        }
    }
    folderFd = current;
    leaf = steps.back();
    return FileOk;
}

int FileReplacement::Stage(const std::string& source, const std::string& folder,
                           const std::string& name, bool* sourceFailed) {
    bool fromSource = false;
    // Points at a local when the caller passed null, so the code below can write through it
    // unchecked.
    if (!sourceFailed) sourceFailed = &fromSource;
    *sourceFailed = false;
    int targetFolder = -1;
    std::string leaf;
    int r = OpenTargetFolder(folder, name, targetFolder, leaf);
    if (r != FileOk) return r;
    FdGuard parent(targetFolder);

    struct stat target {};
    bool targetExists = false;
    // Looks at a link itself instead of what it points to. ENOENT is the one error that is fine
    // here: the target will be new.
    if (::fstatat(parent.Get(), leaf.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(target.st_mode)) return FileOutsideFolder;
        if (!S_ISREG(target.st_mode)) return FileNotRegular;
        targetExists = true;
    } else if (errno != ENOENT) {
        return FileErrorFromErrno(errno);
    }

    const int opened = OpenRegularFile(source.c_str(), O_RDONLY);
    *sourceFailed = opened < 0;
    if (opened < 0) return opened;
    FdGuard in(opened);
    struct stat from {};
    if (::fstat(in.Get(), &from) != 0) {
        *sourceFailed = true;
        return FileErrorFromErrno(errno);
    }

    // The new file keeps the permissions of the one it replaces.
    std::string temporary;
    // Keeps the permission bits only, so 04755 becomes 0755. A new target takes the source's bits,
    // less what the umask removes.
    const mode_t mode = (targetExists ? target.st_mode : from.st_mode) & 0777;
    int out = CreateTemporary(parent.Get(), mode, temporary);
    if (out < 0) return out;
    r = CopyAll(in.Get(), out, *sourceFailed);
    // Creation applied the umask: 0666 under a umask of 022 gives 0644. This restores the replaced
    // file's exact bits.
    if (r == FileOk && targetExists && ::fchmod(out, mode) != 0) r = FileErrorFromErrno(errno);
    r = Finish(out, r);
    if (r != FileOk) {
        ::unlinkat(parent.Get(), temporary.c_str(), 0);
        return r;
    }
    Staged staged;
    // From here the record owns the folder descriptor, and Release closes it.
    staged.folderFd = parent.Release();
    staged.target = leaf;
    staged.temporary = temporary;
    staged_.push_back(std::move(staged));
    return FileOk;
}

// Looks at the target again, as it may have changed since Stage, then uses the first method the
// file system supports. Success records in `done` what Undo must reverse; a failure leaves it at
// Nothing.
int FileReplacement::PutInPlace(Staged& s) {
    const int fd = s.folderFd;
    struct stat st {};
    if (::fstatat(fd, s.target.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return FileErrorFromErrno(errno);
        // RENAME_NOREPLACE makes the rename fail if a file has appeared under the target's name
        // since the check above.
        if (::renameat2(fd, s.temporary.c_str(), fd, s.target.c_str(), RENAME_NOREPLACE) != 0) {
            if (!IsUnsupported(errno)) return FileErrorFromErrno(errno);
            if (::renameat(fd, s.temporary.c_str(), fd, s.target.c_str()) != 0)
                return FileErrorFromErrno(errno);
        }
        s.done = Staged::Done::Renamed;
        return FileOk;
    }
    // A link put in its place since the copy is not followed either.
    if (S_ISLNK(st.st_mode)) return FileOutsideFolder;
    if (!S_ISREG(st.st_mode)) return FileNotRegular;

    // One step that keeps the old file under the temporary's name, for undoing.
    if (::renameat2(fd, s.temporary.c_str(), fd, s.target.c_str(), RENAME_EXCHANGE) == 0) {
        s.done = Staged::Done::Exchanged;
        return FileOk;
    }
    if (!IsUnsupported(errno)) return FileErrorFromErrno(errno);

    // A file system that cannot exchange: keep the old file under a second name first.
    for (int attempt = 0; attempt < 64 && s.backup.empty(); ++attempt) {
        std::string backup = TemporaryName();
        // The old file gains a second name while the target's name stays in place, so the rename
        // below can replace it in one step. A taken name is tried again; another error means going
        // on without hard links.
        if (::linkat(fd, s.target.c_str(), fd, backup.c_str(), 0) == 0) {
            s.backup = backup;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!s.backup.empty()) {
        if (::renameat(fd, s.temporary.c_str(), fd, s.target.c_str()) != 0) {
            const int error = errno;
            ::unlinkat(fd, s.backup.c_str(), 0);
            s.backup.clear();
            return FileErrorFromErrno(error);
        }
        s.done = Staged::Done::RenamedWithBackup;
        return FileOk;
    }
    // Nor hard links: the old file steps aside under a free name, then the new one moves in.
    std::string backup;
    for (int attempt = 0; attempt < 64 && backup.empty(); ++attempt) {
        std::string name = TemporaryName();
        struct stat taken {};
        // A plain rename would overwrite an existing file, so the name must first be seen to be
        // free.
        if (::fstatat(fd, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            backup = name;
    }
    if (backup.empty()) return FileAlreadyExists;
    if (::renameat(fd, s.target.c_str(), fd, backup.c_str()) != 0) return FileErrorFromErrno(errno);
    if (::renameat(fd, s.temporary.c_str(), fd, s.target.c_str()) != 0) {
        // Saved before the old file is moved back, since that call can change errno.
        const int error = errno;
        ::renameat(fd, backup.c_str(), fd, s.target.c_str());
        return FileErrorFromErrno(error);
    }
    // Recorded only now. Had it been set earlier, a failed move back would let Release delete the
    // old file under its only name.
    s.backup = backup;
    s.done = Staged::Done::RenamedWithBackup;
    return FileOk;
}

void FileReplacement::Undo(Staged& s) {
    const int fd = s.folderFd;
    switch (s.done) {
        case Staged::Done::Nothing:
            break;
        // Swapping a second time returns the old file to its name and leaves the new one under the
        // temporary's, where Release deletes it.
        case Staged::Done::Exchanged:
            ::renameat2(fd, s.temporary.c_str(), fd, s.target.c_str(), RENAME_EXCHANGE);
            break;
        // There was no file before, so undoing means removing the new one.
        case Staged::Done::Renamed:
            ::unlinkat(fd, s.target.c_str(), 0);
            break;
        case Staged::Done::RenamedWithBackup:
            if (::renameat(fd, s.backup.c_str(), fd, s.target.c_str()) == 0) s.backup.clear();
            break;
    }
    s.done = Staged::Done::Nothing;
}

// A folderFd of -1 marks a record already released, so a second call does nothing.
void FileReplacement::Release(Staged& s) {
    if (s.folderFd < 0) return;
    // After an exchange the temporary's name holds the old file; after a rename it is free.
    ::unlinkat(s.folderFd, s.temporary.c_str(), 0);
    if (!s.backup.empty()) ::unlinkat(s.folderFd, s.backup.c_str(), 0);
    ::close(s.folderFd);
    s.folderFd = -1;
}

int FileReplacement::Commit(std::size_t* failed) {
    int result = FileOk;
    std::size_t placed = 0;
    // Ends as the count of files placed, which on failure is also the index of the one that
    // failed. If the third of three fails, `placed` is 2 and records 1 and 0 are undone.
    for (; placed < staged_.size(); ++placed) {
        result = PutInPlace(staged_[placed]);
        if (result != FileOk) break;
    }
    if (failed) *failed = placed;
    if (result != FileOk) {
        // Newest first matters when one target was staged twice: the second record's old file is
        // the first one's new file, so the original returns only in this order.
        for (std::size_t i = placed; i-- > 0;) Undo(staged_[i]);
    } else {
        // The renames reach the disk before the old files are let go.
        for (const Staged& s : staged_) ::fsync(s.folderFd);
    }
    Discard();
    return result;
}

void FileReplacement::Discard() {
    for (Staged& s : staged_) Release(s);
    staged_.clear();
}

int ReplaceFileContents(const char* gamePath, const void* bytes, std::size_t size) {
    const std::string path = NativePath(gamePath);
    const std::size_t slash = path.rfind('/');
    // "a/b" gives folder "a" and leaf "b", "/b" gives "/" and "b", and a bare "b" gives ".". The
    // temporary goes in that folder because a rename cannot cross file systems.
    const std::string folderPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty()) return FileNotRegular;
    FdGuard folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return FileErrorFromErrno(errno);

    mode_t mode = 0644;
    struct stat st {};
    if (::fstatat(folder.Get(), leaf.c_str(), &st, 0) == 0) {
        if (S_ISDIR(st.st_mode)) return FileAccessDenied;
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 0777;
    }
    std::string temporary;
    int out = CreateTemporary(folder.Get(), mode, temporary);
    if (out < 0) return out;
    int r = WriteAll(out, static_cast<const std::uint8_t*>(bytes), size);
    // Done for a new file too, so it gets 0644 whatever the umask, unlike a new target in Stage.
    if (r == FileOk && ::fchmod(out, mode) != 0) r = FileErrorFromErrno(errno);
    r = Finish(out, r);
    if (r == FileOk && ::renameat(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str()) != 0)
        r = FileErrorFromErrno(errno);
    if (r != FileOk) {
        ::unlinkat(folder.Get(), temporary.c_str(), 0);
        return r;
    }
    ::fsync(folder.Get());
    return FileOk;
}

}  // namespace host
