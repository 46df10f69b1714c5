#include "host/os/SingleInstance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

std::string LockPath(const char* name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    path += "/";
    path += name;
    path += ".instance";
    return path;
}

}  // namespace

SingleInstance::Start SingleInstance::Acquire(const char* name) {
    Release();
    int fd = ::open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Start::NoLock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Start::AlreadyRunning : Start::NoLock;
    }
    char text[32];
    int n = std::snprintf(text, sizeof(text), "%ld\n", static_cast<long>(::getpid()));
    // Without its process number the lock still keeps a second copy out.
    bool recorded = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text, static_cast<size_t>(n), 0) == n;
    (void)recorded;
    fd_ = fd;
    return Start::First;
}

void SingleInstance::Release() {
    if (fd_ < 0) return;
    // Emptied first, so that no later start reads a number that may name another process.
    bool emptied = ::ftruncate(fd_, 0) == 0;
    (void)emptied;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool SingleInstance::AskHolderToFront(const char* name) {
    int fd = ::open(LockPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Only a file whose lock is held names a live holder; a free lock is a stale file.
    bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    char text[32] = {};
    ssize_t n = held ? ::pread(fd, text, sizeof(text) - 1, 0) : 0;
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
