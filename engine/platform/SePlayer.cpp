/*
 * Turns one Ogg entry of an archive pair into a complete 16-bit PCM WAVE image in memory.
 * DecodeOgg opens the entry, sizes image_ from the announced length, decodes behind a gap of
 * ImageHeaderBytes, then trims the vector and has WriteImageHeader fill the gap. The header comes
 * last because its sizes depend on the bytes really decoded.
 */
#include "engine/platform/SePlayer.h"

#include <new>

#include "host/audio/OggDecoder.h"
#include "host/os/LittleEndian.h"

namespace {

// Bytes asked of the decoder per read.
constexpr int DecodeReadBytes = 4096;
// A sound effect larger than this is taken for broken data rather than allocated.
constexpr std::uint64_t MaxImageBytes = 256u << 20;

}  // namespace

void SePlayer::WriteImageHeader(std::vector<std::uint8_t>& image, int channels, int rate,
                                std::uint32_t sampleBytes) {
    host::LeWriter w(image.data(), image.size());
    w.Bytes(0, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 46 - 8 = 38, plus the samples.
    w.U32(4, 38 + sampleBytes);
    w.Bytes(8, "WAVE", 4);
    w.Bytes(12, "fmt ", 4);
    w.U32(16, 18);
    w.U16(20, 1);
    w.U16(22, static_cast<std::uint16_t>(channels));
    w.U32(24, static_cast<std::uint32_t>(rate));
    // Bytes per second: 44,100 Hz stereo gives 44100 * 2 * 2 = 176,400.
    w.U32(28, static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(channels) * 2);
    w.U16(32, static_cast<std::uint16_t>(channels * 2));
    w.U16(34, 16);
    w.U16(36, 0);
    w.Bytes(38, "data", 4);
    w.U32(42, sampleBytes);
}

std::vector<std::uint8_t>* SePlayer::DecodeOgg(const char* dataPath, const char* indexPath,
                                               std::int32_t entry) {
    entry_ = entry;
    host::OggDecoder decoder;
    SoundSlice slice;
    if (OpenSoundEntry(dataPath, indexPath, entry, decoder, slice) != 0) return nullptr;
    sliceStart_ = slice.offset;
    sliceSize_ = slice.size;

    int channels = decoder.Channels();
    int rate = decoder.Rate();
    std::int64_t frames = decoder.PcmTotal();
    if (frames < 0) return nullptr;
    std::uint64_t total =
        static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels) * 2;
    // Room for half as much again as the stream announces.
    std::uint64_t capacity = total + total / 2;
    // The limit applies with the spare half included, so about 170 MiB of announced samples is the
    // most accepted.
    if (capacity > MaxImageBytes) return nullptr;
    try {
        image_.assign(capacity + ImageHeaderBytes, 0);
    } catch (const std::bad_alloc&) {
        image_.clear();
        return nullptr;
    }

    std::uint64_t written = 0;
    for (;;) {
        std::uint64_t room = capacity - written;
        // A full buffer ends the loop like the end of the stream; later samples are dropped.
        if (room == 0) break;
        int want = room < DecodeReadBytes ? static_cast<int>(room) : DecodeReadBytes;
        int n = decoder.Read(image_.data() + ImageHeaderBytes + written, want);
        if (n == 0) break;
        if (n < 0) {
            image_.clear();
            // clear() alone would keep the large allocation.
            image_.shrink_to_fit();
            return nullptr;
        }
        written += static_cast<std::uint64_t>(n);
    }
    image_.resize(ImageHeaderBytes + written);
    WriteImageHeader(image_, channels, rate, static_cast<std::uint32_t>(written));
    // Points at this object's own member, which the next decode overwrites.
    return &image_;
}
