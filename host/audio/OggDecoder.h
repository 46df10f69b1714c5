#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/os/File.h"

namespace host {

// Decodes an Ogg Vorbis stream that lies in a slice of a file or in memory; the decoder sees
// the slice as a file of its own. Output is 16-bit signed little-endian, channels interleaved.
class OggDecoder {
  public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Takes the file over (it is closed with the decoder, also when the open fails). The slice
    // must lie inside the file. 0, or -1 when it is not an Ogg Vorbis stream.
    int OpenSlice(File&& file, std::uint64_t start, std::uint64_t size);
    // The bytes must outlive the decoder's use of them.
    int OpenMemory(const void* data, std::size_t size);
    void Close();
    bool IsOpen() const;

    int Channels() const;
    int Rate() const;
    // Sample frames in the whole stream, or -1.
    std::int64_t PcmTotal();
    // Up to `count` bytes; the bytes read, 0 at the end of the stream, negative on a decoding
    // error.
    int Read(void* out, int count);
    // Moves to a sample frame; 0 or -1.
    int PcmSeek(std::int64_t frame);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
