#include "engine/platform/MoviePlayer.h"

#include <cstring>

#include "engine/platform/GraphicsDeviceFrameTarget.h"
#include "host/movie/MovieAudio.h"
#include "host/movie/MovieDecoder.h"
#include "host/os/Clock.h"
#include "host/os/File.h"

namespace {

constexpr std::int64_t TicksPerMs = host::MovieTicksPerSecond / 1000;
// Sound later than this behind the pictures is dropped (after the game was not stepping).
constexpr std::int64_t MaxSoundLag = 200 * TicksPerMs;
// How far the sound is handed to the output ahead of the pictures.
constexpr std::int64_t SoundLead = 250 * TicksPerMs;

// The layout the decoder delivers for a target format, so that the copy needs no conversion.
host::MoviePixels PixelsFor(std::int32_t format) {
    switch (format) {
        case host::gpu::FormatR5G6B5:
            return host::MoviePixels::Rgb565;
        case host::gpu::FormatX1R5G5B5:
            return host::MoviePixels::Rgb555;
        case host::gpu::FormatA1R5G5B5:
            return host::MoviePixels::Argb1555;
        case host::gpu::FormatA4R4G4B4:
            return host::MoviePixels::Argb4444;
        case host::gpu::FormatX4R4G4B4:
            return host::MoviePixels::Rgb444;
        default:
            return host::MoviePixels::Bgra32;
    }
}

}  // namespace

// ---- MovieStream ----

MovieStream::MovieStream() : MovieStream(host::CreateSystemMovieAudio()) {}

// The pictures go into the graphics device's back buffer unless another target is set.
MovieStream::MovieStream(std::unique_ptr<host::MovieAudioOutput> audio)
    : decoder_(std::make_unique<host::MovieDecoder>()),
      audio_(std::move(audio)),
      target_(&graphicsDeviceFrameTarget) {}

MovieStream::~MovieStream() {
    Close();
}

void MovieStream::SetDevice(GraphicsDevice* device) {
    device_ = device;
}

void MovieStream::SetFrameTarget(MovieFrameTarget* target) {
    target_ = target;
}

int MovieStream::IsReady() const {
    return decoder_->IsOpen() ? 0 : -1;
}

int MovieStream::ResetFields() {
    openFlag_ = 0;
    earliest_ = latest_ = current_ = stop_ = duration_ = 0;
    frameWidth_ = frameHeight_ = 0;
    fileName_.clear();
    device_ = nullptr;
    playState_ = 0;
    runStartMs_ = 0;
    runStartPosition_ = 0;
    return 0;
}

int MovieStream::Open(const char* fileName) {
    // A second open lets go of the first movie rather than leaking it.
    ReleaseAll();
    fileName_ = fileName ? fileName : "";
    if (!decoder_->Open(host::NativePath(fileName_.c_str()).c_str(), audio_.get())) return 0;
    frameWidth_ = decoder_->Width();
    frameHeight_ = decoder_->Height();
    earliest_ = 0;
    latest_ = decoder_->Duration();
    duration_ = decoder_->Duration();
    openFlag_ = 1;
    return 0;
}

int MovieStream::CopyFrameToTarget(MovieFrameTarget* target) {
    if (IsReady() != 0 || !target) return -1;
    MovieImage destination;
    std::int32_t format = 0;
    if (!target->LockForMovie(destination, format)) return 0;
    decoder_->SetPixelFormat(PixelsFor(format));
    MovieSourceImage source;
    source.pixels = decoder_->FramePixels();
    source.pitch = decoder_->FramePitch();
    source.width = frameWidth_;
    source.height = frameHeight_;
    if (source.pixels) CopyFrame(destination, source, format);
    target->UnlockForMovie();
    return 0;
}

int MovieStream::CopyFrame(const MovieImage& destination, const MovieSourceImage& source,
                           std::int32_t format) {
    if (!destination.pixels || !source.pixels) return 0;
    if (destination.width <= 0 || destination.height <= 0 || source.width <= 0 ||
        source.height <= 0)
        return 0;
    if (destination.pitch == source.pitch && destination.width == source.width &&
        destination.height == source.height && destination.pitch > 0) {
        AlignedCopy(destination.pixels, source.pixels,
                    static_cast<std::size_t>(destination.pitch) * destination.height);
        return 1;
    }
    if (format < host::gpu::FormatA8R8G8B8 || format > host::gpu::FormatA4R4G4B4) return 0;
    std::int32_t pixelSize = format <= host::gpu::FormatX8R8G8B8 ? 4 : 2;
    // Rows shorter than their pixels would be read or written out of bounds.
    if (destination.pitch < destination.width * pixelSize ||
        source.pitch < source.width * pixelSize)
        return 0;

    // Nearest neighbour in 16.16 fixed point, the positions accumulated without division.
    std::uint32_t stepX = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(source.width) << 16) / destination.width);
    std::uint32_t stepY = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(source.height) << 16) / destination.height);
    std::uint32_t y = 0;
    for (std::int32_t row = 0; row < destination.height; ++row, y += stepY) {
        const std::uint8_t* from = source.pixels + static_cast<std::size_t>(y >> 16) * source.pitch;
        std::uint8_t* to = destination.pixels + static_cast<std::size_t>(row) * destination.pitch;
        std::uint32_t x = 0;
        if (pixelSize == 4) {
            for (std::int32_t column = 0; column < destination.width; ++column, x += stepX)
                std::memcpy(to + column * 4, from + (x >> 16) * 4, 4);
        } else {
            for (std::int32_t column = 0; column < destination.width; ++column, x += stepX)
                std::memcpy(to + column * 2, from + (x >> 16) * 2, 2);
        }
    }
    return 0;
}

int MovieStream::ReleaseAll() {
    StopOutput();
    decoder_->Close();
    return 0;
}

std::int64_t MovieStream::RunningPosition() const {
    std::uint32_t elapsed = host::NowMs() - runStartMs_;
    return runStartPosition_ + static_cast<std::int64_t>(elapsed) * TicksPerMs;
}

void MovieStream::StopOutput() {
    if (audio_) audio_->Stop();
}

int MovieStream::Step() {
    if (IsReady() != 0) return -1;
    if (playState_ != 1) {
        if (!decoder_->Seek(current_)) {
            playState_ = -1;
            return -1;
        }
        runStartMs_ = host::NowMs();
        runStartPosition_ = current_;
        stop_ = latest_;
        playState_ = 1;
    }

    std::int64_t now = RunningPosition();
    decoder_->SetSoundFloor(now - MaxSoundLag);
    decoder_->FillSound(now + SoundLead);
    std::int64_t next = 0;
    while (decoder_->PeekNextFrame(next) && next <= now) decoder_->TakeNextFrame();

    // The picture due now is copied on every rendered frame (the renderer cleared the back
    // buffer before), also while it stays on screen for more than one frame.
    if (decoder_->HasFrame()) CopyFrameToTarget(target_);

    bool more = decoder_->PeekNextFrame(next) ||
                (decoder_->HasFrame() && now < decoder_->FrameTime() + decoder_->FrameDuration());
    if (more) return 0;

    // The end: back to the start, so that a further step plays the movie again.
    current_ = earliest_;
    stop_ = latest_;
    playState_ = -1;
    StopOutput();
    return -1;
}

int MovieStream::AlignedCopy(void* destination, const void* source, std::size_t count) {
    std::memcpy(destination, source, count);
    return 0;
}

int MovieStream::GetPositions() {
    if (IsReady() != 0) return -1;
    if (playState_ == 1) {
        std::int64_t position = RunningPosition();
        if (latest_ > earliest_ && position > latest_) position = latest_;
        current_ = position;
    }
    stop_ = latest_;
    return 0;
}

int MovieStream::SuspendForReset() {
    if (IsReady() == 0) GetPositions();
    ReleaseAll();
    return 0;
}

int MovieStream::ResumeAfterReset() {
    if (openFlag_) {
        // Opening sets only the range and the length: the saved position stays.
        std::string name = fileName_;
        Open(name.c_str());
        playState_ = 0;
    }
    return 0;
}

int MovieStream::Close() {
    ReleaseAll();
    ResetFields();
    return 0;
}

// ---- MoviePlayer ----

MoviePlayer::MoviePlayer() = default;

MoviePlayer::MoviePlayer(std::unique_ptr<host::MovieAudioOutput> audio)
    : stream_(std::move(audio)) {}

MoviePlayer::~MoviePlayer() {
    MoviePlayer::Close();
}

void MoviePlayer::SetDevice(GraphicsDevice* device) {
    device_ = device;
}

int MoviePlayer::Init() {
    stream_.SetDevice(device_);
    return 1;
}

int MoviePlayer::Play(const char* fileName) {
    // A movie still open is let go first, so that the new one starts from its beginning.
    if (stream_.IsOpen() || stream_.IsReady() == 0) stream_.Close();
    return stream_.Open(fileName);
}
int MoviePlayer::SuspendForReset() {
    return stream_.SuspendForReset();
}
int MoviePlayer::ResumeAfterReset() {
    return stream_.ResumeAfterReset();
}
int MoviePlayer::Stop() {
    return stream_.Close();
}
int MoviePlayer::Close() {
    return stream_.Close();
}
int MoviePlayer::Step() {
    return stream_.Step();
}
