/*
 * Decodes Ogg Vorbis to 16-bit PCM from part of a file or from memory. Both open methods fill a
 * fresh Impl and pass it to OpenImpl, which gives vorbisfile the slice callbacks; from then on the
 * library pulls its bytes through them. The other methods work on that open stream, and Close
 * releases it.
 */
#include "host/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

// The library keeps a pointer to this object as its data source, so it lives on the heap and must
// not move while open.
struct OggDecoder::Impl {
    OggVorbis_File vf{};
    bool open = false;
    // The source: a file slice or a block of memory.
    File file;
    // Borrowed, not copied: the caller's block must outlive the open stream. Null selects the
    // file.
    const std::uint8_t* memory = nullptr;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;  // relative to the slice start
    // Owned by vf and invalid once ov_clear has run.
    vorbis_info* info = nullptr;
};

namespace {

// The slice callbacks: reads stop at the slice's end, seeks and tells are relative to its
// start, so the decoder sees the entry as a file of its own.
size_t SliceRead(void* out, size_t size, size_t count, void* source) {
    auto* s = static_cast<OggDecoder::Impl*>(source);
    if (size == 0) return 0;
    std::uint64_t want = static_cast<std::uint64_t>(size) * count;
    // A seek may leave pos beyond the end, and this yields 0 then instead of wrapping. With size
    // 100 and pos 90, a request for 50 bytes is cut to 10.
    std::uint64_t left = s->pos < s->size ? s->size - s->pos : 0;
    want = std::min(want, left);
    if (want == 0) return 0;
    std::uint64_t got = 0;
    if (s->memory) {
        std::memcpy(out, s->memory + s->pos, want);
        got = want;
    } else {
        // The file is positioned before each read because SliceSeek only changes pos. A failure
        // here returns 0, just as the end of the data does.
        if (s->file.Seek(static_cast<std::int64_t>(s->start + s->pos), SeekFrom::Begin) < 0)
            return 0;
        std::uint32_t moved = 0;
        if (s->file.Read(out, static_cast<std::uint32_t>(want), &moved) != FileOk) return 0;
        got = moved;
    }
    s->pos += got;
    // Reports whole items, as fread does, not bytes.
    return static_cast<size_t>(got / size);
}

// An offset of -10 from the end of a 100-byte slice gives 90. Only positions before the start are
// refused.
int SliceSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggDecoder::Impl*>(source);
    std::int64_t base = whence == SEEK_SET   ? 0
                        : whence == SEEK_CUR ? static_cast<std::int64_t>(s->pos)
                                             : static_cast<std::int64_t>(s->size);
    std::int64_t to = base + offset;
    if (to < 0) return -1;
    s->pos = static_cast<std::uint64_t>(to);
    return 0;
}

long SliceTell(void* source) {
    return static_cast<long>(static_cast<OggDecoder::Impl*>(source)->pos);
}

int SliceClose(void* source) {
    static_cast<OggDecoder::Impl*>(source)->file.Close();
    return 0;
}

const ov_callbacks SliceCallbacks = {SliceRead, SliceSeek, SliceClose, SliceTell};

int OpenImpl(OggDecoder::Impl& impl) {
    if (ov_open_callbacks(&impl, &impl.vf, nullptr, 0, SliceCallbacks) != 0) {
        // The decoder state is left for us to clear only on success; the file is ours.
        impl.file.Close();
        return -1;
    }
    impl.open = true;
    // Channels and Rate keep reporting this cached description, taken from the bitstream current
    // at opening.
    impl.info = ov_info(&impl.vf, -1);
    if (!impl.info || impl.info->channels < 1) {
        // The open succeeded, so ov_clear also closes the file through SliceClose.
        ov_clear(&impl.vf);
        impl.open = false;
        return -1;
    }
    return 0;
}

}  // namespace

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() {
    Close();
}

// Any earlier stream is closed first and stays closed if this open fails. The file is handed over,
// and a failure does not give it back.
int OggDecoder::OpenSlice(File&& file, std::uint64_t start, std::uint64_t size) {
    Close();
    impl_ = std::make_unique<Impl>();
    impl_->file = std::move(file);
    impl_->start = start;
    impl_->size = size;
    if (OpenImpl(*impl_) != 0) {
        impl_.reset();
        return -1;
    }
    return 0;
}

int OggDecoder::OpenMemory(const void* data, std::size_t size) {
    Close();
    // Tested after Close, so a null block still ends the previous stream.
    if (!data) return -1;
    impl_ = std::make_unique<Impl>();
    impl_->memory = static_cast<const std::uint8_t*>(data);
    impl_->size = size;
    if (OpenImpl(*impl_) != 0) {
        impl_.reset();
        return -1;
    }
    return 0;
}

void OggDecoder::Close() {
    if (!impl_) return;
    if (impl_->open) ov_clear(&impl_->vf);  // closes the file through the close callback
    impl_.reset();
}

bool OggDecoder::IsOpen() const {
    return impl_ && impl_->open;
}

int OggDecoder::Channels() const {
    return IsOpen() ? impl_->info->channels : 0;
}

int OggDecoder::Rate() const {
    return IsOpen() ? static_cast<int>(impl_->info->rate) : 0;
}

// Counts frames, meaning samples per channel, so a stereo stream is not counted twice.
std::int64_t OggDecoder::PcmTotal() {
    if (!IsOpen()) return -1;
    ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    return total < 0 ? -1 : total;
}

int OggDecoder::Read(void* out, int count) {
    if (!IsOpen()) return -1;
    if (count <= 0) return 0;
    int section = 0;
    // The arguments ask for little-endian, two-byte, signed samples. The result is in bytes and is
    // often less than count, so callers loop until 0 marks the end; negative values are library
    // errors.
    long n = ov_read(&impl_->vf, static_cast<char*>(out), count, 0, 2, 1, &section);
    return static_cast<int>(n);
}

int OggDecoder::PcmSeek(std::int64_t frame) {
    if (!IsOpen() || frame < 0) return -1;
    return ov_pcm_seek(&impl_->vf, frame) == 0 ? 0 : -1;
}

}  // namespace host
