#pragma once
#include <cstdint>
#include <memory>

namespace host {

class MovieAudioOutput;

// Movie times are counted in 100 ns ticks from the movie's first picture.
constexpr std::int64_t MovieTicksPerSecond = 10'000'000;

// Pixel layouts a decoded picture can be delivered in (little-endian words).
enum class MoviePixels {
    Bgra32,    // 32 bits: blue, green, red, alpha (opaque) bytes
    Rgb565,    // 16 bits
    Rgb555,    // 16 bits, top bit clear
    Argb1555,  // 16 bits, top (alpha) bit set
    Rgb444,    // 16 bits, top four bits clear
    Argb4444,  // 16 bits, top four (alpha) bits set
};

int MoviePixelSize(MoviePixels pixels);

// Reads a movie file and decodes its pictures in display order. Sound met on the way goes to
// the audio output, when one is given, as it is decoded.
class MovieDecoder {
  public:
    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // false when the file cannot be read or has no video stream that can be decoded. The
    // audio output stays the caller's: the decoder starts it when sound comes, the caller
    // stops it.
    bool Open(const char* path, MovieAudioOutput* audio);
    void Close();
    bool IsOpen() const;

    std::int32_t Width() const;
    std::int32_t Height() const;
    // Length of the movie in ticks (0 when the file does not say).
    std::int64_t Duration() const;
    // How long one picture stays.
    std::int64_t FrameDuration() const;

    // The time of the next picture, decoding ahead as needed; false at the end of the stream
    // (a stream that breaks off counts as ended).
    bool PeekNextFrame(std::int64_t& time);
    // Makes the next picture the current one; false when there is none.
    bool TakeNextFrame();
    bool HasFrame() const;
    std::int64_t FrameTime() const;

    // The current picture, converted to the chosen layout when first asked for; null when
    // there is no picture. Rows are FramePitch() bytes apart.
    const std::uint8_t* FramePixels();
    std::int32_t FramePitch() const;
    void SetPixelFormat(MoviePixels pixels);
    MoviePixels PixelFormat() const;

    // Reads on until the sound up to `until` has gone to the output (pictures met on the way
    // wait, a bounded number of them).
    void FillSound(std::int64_t until);
    // Sound that would start playing before `time` is dropped from now on: a movie that was
    // not stepped for a while catches up rather than lagging behind its pictures.
    void SetSoundFloor(std::int64_t time);

    // Goes to `time`: the next picture is the one shown at that time, and the sound before it
    // is dropped. false when the stream cannot be repositioned.
    bool Seek(std::int64_t time);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
