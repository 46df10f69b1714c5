/*
 * Encodes BGRA pictures and 16-bit sound with libavcodec and multiplexes the packets into one file
 * through libavformat. Open builds the encoders, the frames that feed them and the scaler, then
 * writes the header; AddFrame and AddSound fill a frame and hand it on to Encode, which writes the
 * packets that come out; Finish drains the encoders, writes the trailer and releases everything.
 * The failed flag ties them together: it is set until Open succeeds and again after an encoding
 * error or Finish, and while it is set AddFrame and AddSound refuse work.
 */
#include "host/movie/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace host {

// Owns the libav objects as raw pointers. Release frees them all, so Open can return early at any
// step and leave a half-built state behind.
struct MovieWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    MovieWriterSettings settings;
    std::int64_t pictureCount = 0;
    std::int64_t soundCount = 0;  // samples per channel handed to the encoder
    std::vector<std::int16_t> pendingSound;
    bool fileOpen = false;
    bool failed = false;

    ~State() { Release(); }

    // Frees whatever exists and nulls the pointers, so it works on a half-built state and may run
    // twice, as it does when the destructor follows Finish. The output file is closed through
    // format->pb, hence before the format context goes. The streams belong to that context and are
    // freed with it, so their pointers are only cleared.
    void Release() {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (fileOpen) avio_closep(&format->pb);
            avformat_free_context(format);
        }
        format = nullptr;
        fileOpen = false;
        videoStream = audioStream = nullptr;
        pendingSound.clear();
    }

    // Sends a frame (null: the end) and writes whatever packets come out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        // One frame may yield no packet or several, since the encoder holds pictures back for
        // B-frames. EAGAIN means it wants more input and EOF that a drain is complete; both end
        // the loop as success.
        for (;;) {
            int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return false;
            // Packets are stamped in the encoder's time base, while writing the header may have
            // given the stream another one. With 25 pictures a second and a stream counting in
            // 1/90000 s, stamp 1 becomes 3600.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }

    // Moves `samples` samples per channel from the front of pendingSound into the sound frame; the
    // caller must have made sure that many are waiting. The stamp is the number of samples sent
    // before, because the audio time base is one sample: blocks of 1152 get 0, 1152, 2304.
    bool EncodeSound(int samples) {
        if (av_frame_make_writable(sound) < 0) return false;
        sound->nb_samples = samples;
        auto* out = reinterpret_cast<std::int16_t*>(sound->data[0]);
        std::size_t count = static_cast<std::size_t>(samples) * settings.channels;
        std::copy(pendingSound.begin(), pendingSound.begin() + count, out);
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + count);
        sound->pts = soundCount;
        soundCount += samples;
        return Encode(audio, audioStream, sound);
    }
};

MovieWriter::MovieWriter() : state_(std::make_unique<State>()) {}
MovieWriter::~MovieWriter() = default;

bool MovieWriter::Open(const char* path, const MovieWriterSettings& settings) {
    State& s = *state_;
    s.Release();
    s.settings = settings;
    s.pictureCount = s.soundCount = 0;
    // Stays set through every early return below; only a written header clears it.
    s.failed = true;
    av_log_set_level(AV_LOG_ERROR);
    if (!path || settings.width <= 0 || settings.height <= 0 || settings.framesPerSecond <= 0)
        return false;
    if (avformat_alloc_output_context2(&s.format, nullptr, "mpeg", path) < 0) return false;

    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!videoCodec) return false;
    s.videoStream = avformat_new_stream(s.format, nullptr);
    s.video = avcodec_alloc_context3(videoCodec);
    if (!s.videoStream || !s.video) return false;
    s.video->width = settings.width;
    s.video->height = settings.height;
    s.video->time_base = {1, settings.framesPerSecond};
    s.video->framerate = {settings.framesPerSecond, 1};
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->bit_rate = settings.videoBitRate;
    // The system stream needs the decoder buffer size stated.
    s.video->rc_max_rate = 2 * static_cast<std::int64_t>(settings.videoBitRate);
    s.video->rc_buffer_size = 224 * 1024 * 8;
    s.video->gop_size = 12;
    s.video->max_b_frames = 2;
    if (avcodec_open2(s.video, videoCodec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(s.videoStream->codecpar, s.video) < 0) return false;
    s.videoStream->time_base = s.video->time_base;

    if (settings.sampleRate > 0) {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        if (!audioCodec || settings.channels < 1 || settings.channels > 2) return false;
        s.audioStream = avformat_new_stream(s.format, nullptr);
        s.audio = avcodec_alloc_context3(audioCodec);
        if (!s.audioStream || !s.audio) return false;
        s.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        s.audio->sample_rate = settings.sampleRate;
        av_channel_layout_default(&s.audio->ch_layout, settings.channels);
        s.audio->bit_rate = settings.audioBitRate;
        s.audio->time_base = {1, settings.sampleRate};
        if (avcodec_open2(s.audio, audioCodec, nullptr) < 0) return false;
        if (avcodec_parameters_from_context(s.audioStream->codecpar, s.audio) < 0) return false;
        s.audioStream->time_base = s.audio->time_base;
        s.sound = av_frame_alloc();
        if (!s.sound) return false;
        s.sound->format = AV_SAMPLE_FMT_S16;
        s.sound->sample_rate = settings.sampleRate;
        s.sound->nb_samples = s.audio->frame_size;
        if (av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout) < 0 ||
            av_frame_get_buffer(s.sound, 0) < 0)
            return false;
    }

    s.picture = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.picture || !s.packet) return false;
    s.picture->format = AV_PIX_FMT_YUV420P;
    s.picture->width = settings.width;
    s.picture->height = settings.height;
    if (av_frame_get_buffer(s.picture, 0) < 0) return false;
    s.scaler =
        sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGRA, settings.width,
                       settings.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.scaler) return false;

    if (avio_open(&s.format->pb, path, AVIO_FLAG_WRITE) < 0) return false;
    s.fileOpen = true;
    if (avformat_write_header(s.format, nullptr) < 0) return false;
    s.failed = false;
    return true;
}

bool MovieWriter::AddFrame(const std::uint8_t* bgra, std::int32_t pitch) {
    State& s = *state_;
    // Bad arguments are refused without setting failed, so the movie can go on. A row of 640
    // pixels needs a pitch of at least 2560.
    if (s.failed || !s.video || !bgra || pitch < s.settings.width * 4) return false;
    // The encoder may still hold a reference to the previous picture's buffer. The frame then gets
    // a buffer of its own, so scaling does not overwrite a picture waiting to be encoded.
    if (av_frame_make_writable(s.picture) < 0) {
        s.failed = true;
        return false;
    }
    const std::uint8_t* planes[4] = {bgra, nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    sws_scale(s.scaler, planes, pitches, 0, s.settings.height, s.picture->data,
              s.picture->linesize);
    s.picture->pts = s.pictureCount++;
    if (!s.Encode(s.video, s.videoStream, s.picture)) s.failed = true;
    return !s.failed;
}

bool MovieWriter::AddSound(const std::int16_t* samples, std::size_t frames) {
    State& s = *state_;
    if (s.failed || !s.audio || !samples) return false;
    s.pendingSound.insert(s.pendingSound.end(), samples,
                          samples + frames * static_cast<std::size_t>(s.settings.channels));
    auto blockSize = static_cast<std::size_t>(s.audio->frame_size);
    // Only whole blocks are encoded. With 1152-sample blocks in stereo, 3000 frames are 6000
    // values: two blocks take 4608 and 1392 wait for the next call.
    while (!s.failed && s.pendingSound.size() >= blockSize * s.settings.channels)
        if (!s.EncodeSound(s.audio->frame_size)) s.failed = true;
    return !s.failed;
}

bool MovieWriter::Finish() {
    State& s = *state_;
    if (!s.format) return false;
    if (!s.failed && s.audio) {
        // The encoder takes whole blocks only: the tail is padded with silence.
        if (!s.pendingSound.empty()) {
            s.pendingSound.resize(static_cast<std::size_t>(s.audio->frame_size) *
                                  s.settings.channels);
            if (!s.EncodeSound(s.audio->frame_size)) s.failed = true;
        }
        // A null frame makes the encoder give out what it still holds; this must come before the
        // trailer.
        if (!s.failed && !s.Encode(s.audio, s.audioStream, nullptr)) s.failed = true;
    }
    if (!s.failed && !s.Encode(s.video, s.videoStream, nullptr)) s.failed = true;
    if (!s.failed && av_write_trailer(s.format) < 0) s.failed = true;
    bool ok = !s.failed;
    s.Release();
    s.failed = true;
    return ok;
}

}  // namespace host
