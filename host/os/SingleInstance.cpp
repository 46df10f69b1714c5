#include "host/os/SingleInstance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {
namespace {

std::atomic<bool> frontRequest{false};

void OnFrontRequest(int) {
    frontRequest.store(true);
}

// The holder's process number, right-aligned, and a line end.
constexpr std::size_t PidRecordBytes = 21;

std::string LockPath(const char* name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    path += "/";
    path += name;
    path += ".instance";
    return path;
}

// Opens the lock file without following a link and without truncating anything: the file may
// lie in a shared folder such as /tmp, where another user could have put a link or a file of
// their own under its name. Only a regular file of this user is taken.
int OpenLockFile(const char* name, int flags) {
    int fd = ::open(LockPath(name).c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SingleInstance::Start SingleInstance::Acquire(const char* name) {
    Release();
    int fd = OpenLockFile(name, O_RDWR | O_CREAT);
    if (fd < 0) return Start::NoLock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Start::AlreadyRunning : Start::NoLock;
    }
    // A record of fixed width, so that it covers whatever an earlier holder wrote without the
    // file being cut. Without its process number the lock still keeps a second copy out.
    char text[PidRecordBytes + 1];
    std::snprintf(text, sizeof(text), "%*ld\n", static_cast<int>(PidRecordBytes - 1),
                  static_cast<long>(::getpid()));
    bool recorded = ::pwrite(fd, text, PidRecordBytes, 0) == static_cast<ssize_t>(PidRecordBytes);
    (void)recorded;
    fd_ = fd;
    return Start::First;
}

void SingleInstance::Release() {
    if (fd_ < 0) return;
    // The number stays: only a held lock makes it count (AskHolderToFront).
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool SingleInstance::AskHolderToFront(const char* name) {
    int fd = OpenLockFile(name, O_RDONLY);
    if (fd < 0) return false;
    // Only a file whose lock is held names a live holder; a free lock is a stale file.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    char text[PidRecordBytes + 1] = {};
    ssize_t n = held ? ::pread(fd, text, PidRecordBytes, 0) : 0;
    ::close(fd);
    if (n <= 0) return false;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 1 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), SIGUSR1) == 0;
}

void InstallFrontRequests() {
    struct sigaction sa {};
    sa.sa_handler = OnFrontRequest;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

bool TakeFrontRequest() {
    return frontRequest.exchange(false);
}

}  // namespace host
