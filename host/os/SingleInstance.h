#pragma once

namespace host {

// One running copy of a program: the first start holds a lock file that names its process; a
// second start is refused, or asks that holder to come to the front and then ends. The file,
// named after the program ("<name>.instance"), lies in $XDG_RUNTIME_DIR, else /tmp; a link or
// another user's file under that name is not used (NoLock).
class SingleInstance {
  public:
    SingleInstance() = default;
    ~SingleInstance() { Release(); }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Start {
        First,           // this process holds the lock now
        AlreadyRunning,  // another process holds it
        NoLock,          // the lock file cannot be made: nothing can be known
    };
    // Takes the lock and records this process in it. Call InstallFrontRequests first, so that a
    // second start that comes at once finds its request handled.
    Start Acquire(const char* name);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    // Asks the holder of `name` to come to the front. False when there is no holder to ask.
    static bool AskHolderToFront(const char* name);

  private:
    int fd_ = -1;
};

// Requests to come to the front arrive as a signal; these make them a flag to poll.
void InstallFrontRequests();
// True once per request that arrived since the last call.
bool TakeFrontRequest();

}  // namespace host
