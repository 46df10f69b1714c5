#pragma once
// Shared by the sound tests: a scratch working folder with the sound archive pairs, an open
// sound manager with the mixer stepped by hand, and helpers that wait on the streaming threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/ToneWriter.h"
#include "engine/platform/SoundManager.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/OggDecoder.h"
#include "host/os/Clock.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"

namespace soundtest {

inline std::vector<std::uint8_t> Tone(double seconds, int channels, int rate,
                                      double frequency = 440.0) {
    std::vector<std::uint8_t> ogg;
    EXPECT_TRUE(devkit::WriteToneOgg(frequency, seconds, channels, rate, 0.5, ogg));
    return ogg;
}

// The samples a decoder gives for a whole stream.
inline std::vector<std::int16_t> Decode(const std::vector<std::uint8_t>& ogg) {
    host::OggDecoder decoder;
    std::vector<std::int16_t> pcm;
    if (decoder.OpenMemory(ogg.data(), ogg.size()) != 0) return pcm;
    std::int16_t chunk[2048];
    int n;
    while ((n = decoder.Read(chunk, sizeof(chunk))) > 0)
        pcm.insert(pcm.end(), chunk, chunk + n / 2);
    return pcm;
}

// Polls (real time) until `done` holds; false after `limitMs`.
template <typename F>
bool WaitUntil(F done, int limitMs = 5000) {
    for (int i = 0; i < limitMs; ++i) {
        if (done()) return true;
        host::SleepMs(1);
    }
    return done();
}

// Runs in a fresh folder holding DATA\data02/03/04/10 built from the given entries; restores
// the working folder afterwards.
class SoundFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = host::WorkingFolder();
        char folder[] = "/tmp/zsound-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(host::CreateFolder((folder_ + "/DATA").c_str()), 0);
        ASSERT_EQ(host::SetWorkingFolder(folder_.c_str()), 0);
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
    }
    void TearDown() override {
        host::SetWorkingFolder(previous_.c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void WritePair(int number, const std::vector<std::vector<std::uint8_t>>& entries) {
        devkit::ArchivePacker packer;
        for (const auto& e : entries) packer.Add(e);
        char data[64], index[64];
        std::snprintf(data, sizeof(data), "%s/DATA/data%02d.gd", folder_.c_str(), number);
        std::snprintf(index, sizeof(index), "%s/DATA/data%02d.dll", folder_.c_str(), number);
        std::string error;
        ASSERT_TRUE(packer.Write(data, index, &error)) << error;
    }

    std::string folder_;
    std::string previous_;
};

// A sound manager opened on the dummy driver with the mixer stepped by hand.
class SoundManagerFixture : public SoundFolder {
  protected:
    void SetUp() override {
        SoundFolder::SetUp();
        manager_ = std::make_unique<SoundManager>();
        ASSERT_EQ(manager_->Init(nullptr), 0);
        host::AudioMixer::SetManualStepping(true);
    }
    void TearDown() override {
        // Shutdown waits on the threads: the device must pull again and time must run.
        host::UseRealClock();
        host::AudioMixer::SetManualStepping(false);
        if (manager_) manager_->Shutdown();
        manager_.reset();
        SoundFolder::TearDown();
    }

    // Mixes frames and appends the output to `out`.
    static void Mix(int frames, std::vector<std::int16_t>& out) {
        std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(frames) * 2);
        host::AudioMixer::MixForTest(out.data() + at, frames);
    }

    std::unique_ptr<SoundManager> manager_;
};

}  // namespace soundtest
