/*
 * Tests the Ogg Vorbis decoder on tones generated at run time, so no sound files are needed. A
 * stream is opened from memory or from a slice of a file, then read as 16-bit PCM until a read
 * returns 0. Lengths and seek positions count sample frames while reads count bytes, so the checks
 * multiply by channels and by two. Damaged input and the demo sounds' formats are covered too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devkit/lib/ToneWriter.h"
#include "host/audio/OggDecoder.h"
#include "host/os/File.h"

namespace {

// EXPECT is used because ASSERT needs a void function; if writing fails, the test goes on with
// whatever was produced.
std::vector<std::uint8_t> Tone(double seconds, int channels, int rate) {
    std::vector<std::uint8_t> ogg;
    EXPECT_TRUE(devkit::WriteToneOgg(440.0, seconds, channels, rate, 0.5, ogg));
    return ogg;
}

// Decodes to the end; the bytes, or an empty vector on a decoding error.
std::vector<std::uint8_t> ReadAll(host::OggDecoder& decoder) {
    std::vector<std::uint8_t> pcm;
    std::uint8_t chunk[4096];
    for (;;) {
        // A read may return less than the chunk, so only n bytes are kept.
        int n = decoder.Read(chunk, sizeof(chunk));
        if (n < 0) return {};
        if (n == 0) return pcm;
        pcm.insert(pcm.end(), chunk, chunk + n);
    }
}

TEST(OggDecoder, DecodesFromMemoryWithTheExactLength) {
    struct Case {
        double seconds;
        int channels, rate;
        std::int64_t frames;
    };
    // The frame counts are seconds times rate, for example 0.3 * 44100 = 13230, and do not depend
    // on the channels.
    for (Case c :
         {Case{0.5, 1, 22050, 11025}, Case{0.3, 2, 44100, 13230}, Case{1.1, 2, 44100, 48510}}) {
        std::vector<std::uint8_t> ogg = Tone(c.seconds, c.channels, c.rate);
        host::OggDecoder decoder;
        ASSERT_EQ(decoder.OpenMemory(ogg.data(), ogg.size()), 0);
        EXPECT_EQ(decoder.Channels(), c.channels);
        EXPECT_EQ(decoder.Rate(), c.rate);
        EXPECT_EQ(decoder.PcmTotal(), c.frames);
        std::vector<std::uint8_t> pcm = ReadAll(decoder);
        EXPECT_EQ(static_cast<std::int64_t>(pcm.size()), c.frames * c.channels * 2);
        // A tone at half scale is neither silent nor clipped.
        int peak = 0;
        for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
            // Joins two bytes, low one first; the cast brings back the sign.
            int s = static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8);
            peak = std::max(peak, std::abs(s));
        }
        // Half scale is about 16384. The coding is lossy, so the limits leave room on both sides.
        EXPECT_GT(peak, 12000);
        EXPECT_LT(peak, 20000);
    }
}

TEST(OggDecoder, SeeksToASampleFrame) {
    std::vector<std::uint8_t> ogg = Tone(0.5, 2, 44100);
    host::OggDecoder decoder;
    ASSERT_EQ(decoder.OpenMemory(ogg.data(), ogg.size()), 0);
    std::vector<std::uint8_t> all = ReadAll(decoder);
    // The decoder is at its end here, so this also shows that it can go back after a full read. A
    // stereo frame has 4 bytes, so the rest starts at byte 30124.
    ASSERT_EQ(decoder.PcmSeek(7531), 0);
    std::vector<std::uint8_t> rest = ReadAll(decoder);
    ASSERT_EQ(rest.size(), all.size() - 7531 * 4);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + 7531 * 4));
    EXPECT_EQ(decoder.PcmSeek(-1), -1);
    // The stream has only 22050 frames.
    EXPECT_EQ(decoder.PcmSeek(1000000), -1);
}

TEST(OggDecoder, ReadsAStreamFromASliceOfAFile) {
    std::vector<std::uint8_t> ogg = Tone(0.2, 1, 44100);
    // The stream sits between other bytes, as an archive entry does.
    std::vector<std::uint8_t> file(300, 0x4f);
    file.insert(file.end(), ogg.begin(), ogg.end());
    file.insert(file.end(), 500, 0x67);
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char folder[] = "/tmp/zogg-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/slice.gd";
    {
        // The inner scope ends the writing File before the path is opened for reading.
        host::File f;
        ASSERT_EQ(f.Open(path.c_str(), host::FileWrite, host::FileCreation::CreateAlways),
                  host::FileOk);
        std::uint32_t moved = 0;
        f.Write(file.data(), static_cast<std::uint32_t>(file.size()), &moved);
    }
    host::File f;
    ASSERT_EQ(f.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting), host::FileOk);
    host::OggDecoder decoder;
    // The decoder takes over the file and must treat byte 300 as its start and the stream's size
    // as its end, leaving out the filler on both sides.
    ASSERT_EQ(decoder.OpenSlice(std::move(f), 300, ogg.size()), 0);
    // 0.2 seconds at 44100; being mono, that is 2 bytes per frame in the next check.
    EXPECT_EQ(decoder.PcmTotal(), 8820);
    EXPECT_EQ(ReadAll(decoder).size(), 8820u * 2);
    decoder.Close();

    host::File wrong;
    ASSERT_EQ(wrong.Open(path.c_str(), host::FileRead, host::FileCreation::OpenExisting),
              host::FileOk);
    EXPECT_EQ(decoder.OpenSlice(std::move(wrong), 0, 300), -1) << "not at the stream";
    // The file has to go first, as rmdir removes only an empty folder.
    host::DeleteFile(path.c_str());
    rmdir(folder);
}

TEST(OggDecoder, RefusesWhatIsNotOggVorbisAndReportsBrokenData) {
    std::vector<std::uint8_t> junk(2000, 0x33);
    host::OggDecoder decoder;
    EXPECT_EQ(decoder.OpenMemory(junk.data(), junk.size()), -1);
    EXPECT_FALSE(decoder.IsOpen());
    // The failed open left the decoder closed, and reading from a closed one is an error, not an
    // end of stream.
    EXPECT_EQ(decoder.Read(junk.data(), 100), -1);

    // A stream cut short after its headers decodes what it has, or reports an error; it never
    // reads past its end.
    std::vector<std::uint8_t> ogg = Tone(1.0, 2, 44100);
    std::vector<std::uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2));
    // Refusing the cut stream at once is accepted as well. If it opens, it must give less than the
    // full second of 176400 bytes.
    if (decoder.OpenMemory(cut.data(), cut.size()) == 0) {
        std::uint8_t chunk[4096];
        int n;
        std::size_t total = 0;
        while ((n = decoder.Read(chunk, sizeof(chunk))) > 0) total += static_cast<std::size_t>(n);
        EXPECT_LT(total, 44100u * 4);
    }
}

TEST(OggDecoder, DemoSoundsHaveTheShapesTheStreamsNeed) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> ogg;
        int channels, rate;
        std::int64_t minFrames, maxFrames;
    };
    // The entries are filled by index so that each writer can put its stream straight into its own
    // case.
    std::vector<Case> cases(4);
    cases[0] = {"effect", {}, 1, 22050, 2000, 4000};
    ASSERT_TRUE(devkit::WriteEffectTone(238, cases[0].ogg));
    // Music runs past its loop point, or the loop would have nothing to jump to.
    cases[1] = {"music", {}, 2, 44100, 652504 + 4 * 44100, 652504 + 5 * 44100};
    ASSERT_TRUE(devkit::WriteMusicTone(13, 652504, cases[1].ogg));
    cases[2] = {"short music", {}, 2, 44100, 6 * 44100, 7 * 44100};
    ASSERT_TRUE(devkit::WriteMusicTone(7, 0, cases[2].ogg));
    // Between half a second and one second.
    cases[3] = {"voice", {}, 1, 44100, 22050, 44100};
    ASSERT_TRUE(devkit::WriteVoiceTone(2028, cases[3].ogg));
    for (Case& c : cases) {
        host::OggDecoder decoder;
        ASSERT_EQ(decoder.OpenMemory(c.ogg.data(), c.ogg.size()), 0) << c.what;
        EXPECT_EQ(decoder.Channels(), c.channels) << c.what;
        EXPECT_EQ(decoder.Rate(), c.rate) << c.what;
        EXPECT_GE(decoder.PcmTotal(), c.minFrames) << c.what;
        EXPECT_LE(decoder.PcmTotal(), c.maxFrames) << c.what;
    }
}

}  // namespace
