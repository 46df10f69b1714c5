#pragma once
#include <string>

namespace host {

// Holds a lock file named after the window class so that a second start can be refused.
// The file lies in $XDG_RUNTIME_DIR, else /tmp.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another holder has it (or the file cannot be made).
    bool Acquire(const char* name);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace host
