#include "host/movie/MovieDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "host/movie/MovieAudio.h"
#include "host/os/File.h"

namespace host {
namespace {

constexpr AVRational TickBase = {1, static_cast<int>(MovieTicksPerSecond)};
// Picture rate assumed when the file names none.
constexpr AVRational FallbackFrameRate = {25, 1};
// How far before the wanted time a seek lands, so that a key picture comes before it.
constexpr std::int64_t SeekLeadTicks = MovieTicksPerSecond;
// The movie's sound reaches the output as at most this many channels.
constexpr int MaxAudioChannels = 2;
// Pictures decoded ahead while reading on for the sound (a system stream carries a picture
// well before the sound of the same time).
constexpr std::size_t MaxPendingPictures = 64;

AVPixelFormat ToAv(MoviePixels pixels) {
    switch (pixels) {
        case MoviePixels::Rgb565:
            return AV_PIX_FMT_RGB565LE;
        case MoviePixels::Rgb555:
        case MoviePixels::Argb1555:
            return AV_PIX_FMT_RGB555LE;
        case MoviePixels::Rgb444:
        case MoviePixels::Argb4444:
            return AV_PIX_FMT_RGB444LE;
        case MoviePixels::Bgra32:
            break;
    }
    return AV_PIX_FMT_BGRA;
}

// One sample of any FFmpeg sample layout as a 16-bit value.
std::int16_t SampleAt(const AVFrame* frame, AVSampleFormat format, int channel, int index,
                      int channels) {
    bool planar = av_sample_fmt_is_planar(format);
    int plane = planar ? channel : 0;
    int at = planar ? index : index * channels + channel;
    const std::uint8_t* data = frame->extended_data[plane];
    auto clampFloat = [](double v) {
        return static_cast<std::int16_t>(std::clamp(std::lrint(v * 32767.0), -32768L, 32767L));
    };
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            return static_cast<std::int16_t>((data[at] - 128) << 8);
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const std::int16_t*>(data)[at];
        case AV_SAMPLE_FMT_S32:
            return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(data)[at] >> 16);
        case AV_SAMPLE_FMT_S64:
            return static_cast<std::int16_t>(reinterpret_cast<const std::int64_t*>(data)[at] >> 48);
        case AV_SAMPLE_FMT_FLT:
            return clampFloat(reinterpret_cast<const float*>(data)[at]);
        case AV_SAMPLE_FMT_DBL:
            return clampFloat(reinterpret_cast<const double*>(data)[at]);
        default:
            return 0;
    }
}

}  // namespace

int MoviePixelSize(MoviePixels pixels) {
    return pixels == MoviePixels::Bgra32 ? 4 : 2;
}

struct MovieDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVPacket* packet = nullptr;
    struct Picture {
        AVFrame* frame;
        std::int64_t time;
    };
    std::deque<Picture> pending;  // decoded, in display order, not yet taken
    AVFrame* spare = nullptr;     // the frame the video decoder fills next
    AVFrame* current = nullptr;
    AVFrame* sound = nullptr;
    SwsContext* scaler = nullptr;
    MovieAudioOutput* output = nullptr;

    std::int64_t origin = 0;  // ticks of the first picture in the file's own clock
    std::int64_t duration = 0;
    std::int64_t frameDuration = 0;
    bool hasCurrent = false;
    std::int64_t currentTime = 0;
    std::int64_t lastDecodedTime = -1;
    bool demuxDone = false;
    bool ended = false;
    bool touched = false;  // something was read since opening, or the stream was moved
    bool rewound = false;  // the last seek went back to the first byte
    std::int64_t soundUntil = INT64_MIN;  // end of the sound handed out since the last seek
    std::int64_t soundFloor = INT64_MIN;  // sound before this is late and dropped
    // After a seek: pictures until a key picture and pictures that end before this are dropped.
    bool waitForKey = false;
    std::int64_t dropBefore = 0;

    MoviePixels pixels = MoviePixels::Bgra32;
    std::vector<std::uint8_t> image;
    bool converted = false;
    std::vector<std::int16_t> samples;

    ~State() { Close(); }

    void Close() {
        output = nullptr;
        sws_freeContext(scaler);
        scaler = nullptr;
        DropPending();
        av_frame_free(&spare);
        av_frame_free(&current);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        videoIndex = audioIndex = -1;
        hasCurrent = converted = false;
        demuxDone = ended = touched = waitForKey = false;
        dropBefore = 0;
        soundUntil = soundFloor = INT64_MIN;
        lastDecodedTime = -1;
        image.clear();
    }

    static AVCodecContext* OpenCodec(const AVStream* stream) {
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (!context) return nullptr;
        if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
            avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
            return nullptr;
        }
        return context;
    }

    std::int64_t ToTicks(std::int64_t timestamp, AVRational base) const {
        return av_rescale_q(timestamp, base, TickBase) - origin;
    }

    // Hands one decoded block of sound to the output, without what lies before dropBefore.
    void PlaySound() {
        if (!output) return;
        int channels = sound->ch_layout.nb_channels;
        int rate = sound->sample_rate;
        if (channels < 1 || rate < 1 || sound->nb_samples < 1) return;
        int outChannels = std::min(channels, MaxAudioChannels);
        int first = 0;
        std::int64_t end = 0;
        bool timed = sound->best_effort_timestamp != AV_NOPTS_VALUE;
        if (timed) {
            std::int64_t start =
                ToTicks(sound->best_effort_timestamp, format->streams[audioIndex]->time_base);
            end = start + std::int64_t{sound->nb_samples} * MovieTicksPerSecond / rate;
            // Nothing before the seek's time, and nothing twice when the stream is read again.
            std::int64_t from = std::max({dropBefore, soundUntil, soundFloor});
            if (start < from)
                first = static_cast<int>(std::min<std::int64_t>(
                    sound->nb_samples, (from - start) * rate / MovieTicksPerSecond));
        }
        int count = sound->nb_samples - first;
        if (count <= 0) return;
        if (!output->Start(rate, outChannels)) return;
        auto sampleFormat = static_cast<AVSampleFormat>(sound->format);
        samples.resize(static_cast<std::size_t>(count) * outChannels);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < outChannels; ++c)
                samples[static_cast<std::size_t>(i) * outChannels + c] =
                    SampleAt(sound, sampleFormat, c, first + i, channels);
        output->Queue(samples.data(), static_cast<std::size_t>(count));
        if (timed) soundUntil = end;
    }

    void DrainSound() {
        while (avcodec_receive_frame(audio, sound) == 0) {
            PlaySound();
            av_frame_unref(sound);
        }
    }

    void DropPending() {
        for (Picture& picture : pending) av_frame_free(&picture.frame);
        pending.clear();
    }

    // Moves every picture the video decoder has ready into the pending queue, leaving out
    // those before a seek's time.
    void ReceivePictures() {
        for (;;) {
            if (!spare && !(spare = av_frame_alloc())) return;
            if (avcodec_receive_frame(video, spare) < 0) return;
            std::int64_t time =
                spare->best_effort_timestamp != AV_NOPTS_VALUE
                    ? ToTicks(spare->best_effort_timestamp, format->streams[videoIndex]->time_base)
                    : lastDecodedTime + frameDuration;
            lastDecodedTime = time;
            if (waitForKey && !spare->key_frame) {
                av_frame_unref(spare);
                continue;
            }
            if (waitForKey && time > dropBefore && !rewound) {
                // The seek landed past the time: read again from the first byte.
                av_frame_unref(spare);
                if (!Rewind()) ended = true;
                return;
            }
            waitForKey = false;
            if (time + frameDuration <= dropBefore) {
                av_frame_unref(spare);
                continue;
            }
            pending.push_back({spare, time});
            spare = nullptr;
        }
    }

    // Reads one packet and decodes it; false once the file is read to its end (the decoders
    // have then given up what they held).
    bool ReadPacket() {
        if (demuxDone || ended) return false;
        touched = true;
        if (av_read_frame(format, packet) < 0) {
            // End of file, or a read error, which ends the movie the same way.
            demuxDone = true;
            avcodec_send_packet(video, nullptr);
            ReceivePictures();
            if (audio) {
                avcodec_send_packet(audio, nullptr);
                DrainSound();
            }
            return !demuxDone;  // a rewind reads on
        }
        if (packet->stream_index == videoIndex) {
            // A damaged packet is skipped; the decoder picks up at the next good one.
            avcodec_send_packet(video, packet);
            av_packet_unref(packet);
            ReceivePictures();
        } else {
            if (audio && packet->stream_index == audioIndex &&
                avcodec_send_packet(audio, packet) == 0)
                DrainSound();
            av_packet_unref(packet);
        }
        return true;
    }

    // Decodes until a picture is pending; false at the end of the stream.
    bool DecodeAhead() {
        if (!video) return false;
        while (pending.empty()) {
            if (!ReadPacket() && pending.empty()) {
                ended = true;
                return false;
            }
        }
        return true;
    }

    // Back to the first byte, decoders emptied; what comes next is dropped up to dropBefore.
    bool Rewind() {
        if (av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) < 0) return false;
        Restart();
        rewound = true;
        return true;
    }

    void Restart() {
        avcodec_flush_buffers(video);
        if (audio) avcodec_flush_buffers(audio);
        DropPending();
        demuxDone = ended = false;
        touched = true;
        waitForKey = true;
        rewound = false;
        lastDecodedTime = -1;
    }

    bool Convert() {
        if (!hasCurrent) return false;
        if (converted) return true;
        int width = current->width, height = current->height;
        AVPixelFormat target = ToAv(pixels);
        scaler =
            sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(current->format),
                                 width, height, target, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        std::int32_t pitch = width * MoviePixelSize(pixels);
        image.resize(static_cast<std::size_t>(pitch) * height);
        std::uint8_t* planes[4] = {image.data(), nullptr, nullptr, nullptr};
        int pitches[4] = {pitch, 0, 0, 0};
        if (sws_scale(scaler, current->data, current->linesize, 0, height, planes, pitches) !=
            height)
            return false;
        // The converter leaves the alpha bits clear; a picture is opaque.
        std::uint16_t alpha = pixels == MoviePixels::Argb1555   ? 0x8000
                              : pixels == MoviePixels::Argb4444 ? 0xf000
                                                                : 0;
        if (alpha)
            for (std::size_t i = 0; i + 1 < image.size(); i += 2) image[i + 1] |= alpha >> 8;
        converted = true;
        return true;
    }
};

MovieDecoder::MovieDecoder() : state_(std::make_unique<State>()) {}
MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::Open(const char* path, MovieAudioOutput* audio) {
    State& s = *state_;
    s.Close();
    if (!path) return false;
    // Damaged or cut streams are handled here; the library's own complaints stay quiet.
    av_log_set_level(AV_LOG_FATAL);
    // The library would wait on a pipe or device of that name: only a regular file is taken.
    const int probe = OpenRegularFile(path, O_RDONLY);
    if (probe < 0) return false;
    ::close(probe);
    if (avformat_open_input(&s.format, path, nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(s.format, nullptr) < 0) {
        s.Close();
        return false;
    }
    s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.videoIndex < 0) {
        s.Close();
        return false;
    }
    AVStream* stream = s.format->streams[s.videoIndex];
    s.video = State::OpenCodec(stream);
    if (!s.video || s.video->width <= 0 || s.video->height <= 0) {
        s.Close();
        return false;
    }
    if (audio) {
        s.audioIndex =
            av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoIndex, nullptr, 0);
        if (s.audioIndex >= 0) s.audio = State::OpenCodec(s.format->streams[s.audioIndex]);
        if (!s.audio) s.audioIndex = -1;
    }
    s.packet = av_packet_alloc();
    s.current = av_frame_alloc();
    s.sound = av_frame_alloc();
    if (!s.packet || !s.current || !s.sound) {
        s.Close();
        return false;
    }
    s.output = s.audio ? audio : nullptr;

    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate
                      : stream->r_frame_rate.num > 0 ? stream->r_frame_rate
                                                     : FallbackFrameRate;
    s.frameDuration = av_rescale_q(1, av_inv_q(rate), TickBase);
    if (s.frameDuration <= 0) s.frameDuration = MovieTicksPerSecond / 25;
    s.origin = 0;
    if (stream->start_time != AV_NOPTS_VALUE)
        s.origin = av_rescale_q(stream->start_time, stream->time_base, TickBase);
    else if (s.format->start_time != AV_NOPTS_VALUE)
        s.origin = av_rescale_q(s.format->start_time, AV_TIME_BASE_Q, TickBase);
    s.duration = 0;
    if (s.format->duration > 0)
        s.duration = av_rescale_q(s.format->duration, AV_TIME_BASE_Q, TickBase);
    else if (stream->duration > 0)
        s.duration = av_rescale_q(stream->duration, stream->time_base, TickBase);
    return true;
}

void MovieDecoder::Close() {
    state_->Close();
}
bool MovieDecoder::IsOpen() const {
    return state_->video != nullptr;
}
std::int32_t MovieDecoder::Width() const {
    return state_->video ? state_->video->width : 0;
}
std::int32_t MovieDecoder::Height() const {
    return state_->video ? state_->video->height : 0;
}
std::int64_t MovieDecoder::Duration() const {
    return state_->duration;
}
std::int64_t MovieDecoder::FrameDuration() const {
    return state_->frameDuration;
}

bool MovieDecoder::PeekNextFrame(std::int64_t& time) {
    if (!state_->DecodeAhead()) return false;
    time = state_->pending.front().time;
    return true;
}

bool MovieDecoder::TakeNextFrame() {
    State& s = *state_;
    if (!s.DecodeAhead()) return false;
    av_frame_unref(s.current);
    State::Picture picture = s.pending.front();
    s.pending.pop_front();
    av_frame_move_ref(s.current, picture.frame);
    av_frame_free(&picture.frame);
    s.currentTime = picture.time;
    s.hasCurrent = true;
    s.converted = false;
    return true;
}

bool MovieDecoder::HasFrame() const {
    return state_->hasCurrent;
}
std::int64_t MovieDecoder::FrameTime() const {
    return state_->currentTime;
}

const std::uint8_t* MovieDecoder::FramePixels() {
    return state_->Convert() ? state_->image.data() : nullptr;
}

std::int32_t MovieDecoder::FramePitch() const {
    return state_->hasCurrent ? state_->current->width * MoviePixelSize(state_->pixels) : 0;
}

void MovieDecoder::SetPixelFormat(MoviePixels pixels) {
    if (pixels == state_->pixels) return;
    state_->pixels = pixels;
    state_->converted = false;
}

void MovieDecoder::FillSound(std::int64_t until) {
    State& s = *state_;
    if (!s.audio || !s.output) return;
    while (s.soundUntil < until && s.pending.size() < MaxPendingPictures && s.ReadPacket()) {
    }
}

void MovieDecoder::SetSoundFloor(std::int64_t time) {
    state_->soundFloor = std::max(state_->soundFloor, time);
}

MoviePixels MovieDecoder::PixelFormat() const {
    return state_->pixels;
}

bool MovieDecoder::Seek(std::int64_t time) {
    State& s = *state_;
    if (!s.video) return false;
    if (time < 0) time = 0;
    if (!s.touched && time == 0) return true;

    // Land a little before the time, then decode forward from a key picture; near the start,
    // or when the stream cannot seek by time, it is read again from its first byte.
    s.dropBefore = time;
    s.soundUntil = s.soundFloor = INT64_MIN;
    if (time <= SeekLeadTicks) return s.Rewind();
    std::int64_t target = av_rescale_q(s.origin + time - SeekLeadTicks, TickBase, AV_TIME_BASE_Q);
    if (av_seek_frame(s.format, -1, target, AVSEEK_FLAG_BACKWARD) < 0) return s.Rewind();
    s.Restart();
    return true;
}

}  // namespace host
