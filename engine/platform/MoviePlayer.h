#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/gpu/GpuTypes.h"

class GraphicsDevice;

namespace host {
class MovieAudioOutput;
class MovieDecoder;
}  // namespace host

// An image the frame copy writes: rows `pitch` bytes apart.
struct MovieImage {
    std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// An image the frame copy reads.
struct MovieSourceImage {
    const std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Where the movie's pictures go: the back buffer, while a frame is being rendered.
class MovieFrameTarget {
  public:
    virtual ~MovieFrameTarget() = default;
    // Locks the whole target for writing; false when it cannot be locked.
    virtual bool LockForMovie(MovieImage& image, std::int32_t& format) = 0;
    virtual void UnlockForMovie() = 0;
};

// Plays one movie file in step with the game's frames: each step shows the picture due at the
// movie's time, and the sound goes to the system's audio output on its own. Positions are in
// 100 ns units from the movie's start.
class MovieStream {
  public:
    MovieStream();
    explicit MovieStream(std::unique_ptr<host::MovieAudioOutput> audio);
    ~MovieStream();
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    void SetDevice(GraphicsDevice* device);
    // Where the pictures go, the graphics device's back buffer unless set otherwise; without
    // a target they are decoded but not shown.
    void SetFrameTarget(MovieFrameTarget* target);
    // 0 ready, -1 not.
    int IsReady() const;
    int ResetFields();
    // Opens the file; a movie that cannot be opened leaves the stream not ready. Returns 0.
    int Open(const char* fileName);
    // Copies the newest picture into the target: 0, or -1 when not ready.
    int CopyFrameToTarget(MovieFrameTarget* target);
    // 1 when copied whole as one block, 0 otherwise (scaled, or nothing copied).
    static int CopyFrame(const MovieImage& destination, const MovieSourceImage& source,
                         std::int32_t format);
    int ReleaseAll();
    // 0 while the movie runs, -1 at its end or when it cannot be played.
    int Step();
    static int AlignedCopy(void* destination, const void* source, std::size_t count);
    // Takes the position reached as the current one: 0, -1 when not ready.
    int GetPositions();
    int SuspendForReset();
    int ResumeAfterReset();
    int Close();
    int IsOpen() const { return openFlag_; }

    // 0 ready to run, 1 running, -1 ended.
    std::int32_t PlayState() const { return playState_; }
    std::int64_t Current() const { return current_; }
    std::int64_t Duration() const { return duration_; }
    std::int32_t FrameWidth() const { return frameWidth_; }
    std::int32_t FrameHeight() const { return frameHeight_; }
    const std::string& FileName() const { return fileName_; }

  private:
    // The movie's time now, while it runs.
    std::int64_t RunningPosition() const;
    void StopOutput();

    std::unique_ptr<host::MovieDecoder> decoder_;
    std::unique_ptr<host::MovieAudioOutput> audio_;
    MovieFrameTarget* target_ = nullptr;
    std::int32_t openFlag_ = 0;
    std::int64_t earliest_ = 0;
    std::int64_t latest_ = 0;
    std::int64_t current_ = 0;
    std::int64_t stop_ = 0;
    std::int64_t duration_ = 0;
    std::int32_t frameWidth_ = 0;
    std::int32_t frameHeight_ = 0;
    std::string fileName_;
    GraphicsDevice* device_ = nullptr;
    std::int32_t playState_ = 0;
    // Where and when the run began, on the game's millisecond clock.
    std::uint32_t runStartMs_ = 0;
    std::int64_t runStartPosition_ = 0;
};

// The opening movie's player: a thin wrapper around its MovieStream.
class MoviePlayer {
  public:
    MoviePlayer();
    // Plays the sound through `audio` (tests pass a recorder).
    explicit MoviePlayer(std::unique_ptr<host::MovieAudioOutput> audio);
    virtual ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    virtual void SetDevice(GraphicsDevice* device);
    // Always 1.
    virtual int Init();
    virtual int Play(const char* fileName);
    virtual int SuspendForReset();
    virtual int ResumeAfterReset();
    virtual int Stop();
    virtual int Close();
    // 0 while the movie runs, -1 at its end.
    virtual int Step();

    void SetFrameTarget(MovieFrameTarget* target) { stream_.SetFrameTarget(target); }
    MovieStream& Stream() { return stream_; }

  private:
    GraphicsDevice* device_ = nullptr;
    MovieStream stream_;
};
