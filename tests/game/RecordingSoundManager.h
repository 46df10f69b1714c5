#pragma once
// A sound manager that plays nothing and lists what the game object asks of it.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/SoundManager.h"
#include "host/os/Clock.h"

namespace soundtest {

using Calls = std::vector<std::string>;

// Every call is listed as "Name args"; effect players and streams are numbered from 0 in
// order of opening.
class RecordingSoundManager : public SoundManager {
  public:
    Calls calls;
    bool seFull = false;
    // What a voice reports while it has not been stopped, unless it has a length below.
    int voicePlaying = 1;
    // How long an opened voice plays on the program's clock (the harness's manual clock) before
    // it closes by itself, as the program's streams do once played out; negative: the voices
    // report `voicePlaying` until they are stopped.
    std::int32_t voiceMs = -1;

    void Log(const char* name, long a, long b = 0, bool two = false) {
        char text[64];
        if (two) {
            std::snprintf(text, sizeof text, "%s %ld %ld", name, a, b);
        } else {
            std::snprintf(text, sizeof text, "%s %ld", name, a);
        }
        calls.push_back(text);
    }
    Calls Take() {
        Calls c;
        c.swap(calls);
        return c;
    }
    // The effect numbers played since the last Take (effect n opens as entry n); takes the
    // calls.
    std::vector<int> TakeEffects() {
        std::vector<int> played;
        for (const std::string& call : Take()) {
            long a = 0, b = 0;
            if (std::sscanf(call.c_str(), "OpenSe %ld", &a) == 1)
                playerEntries_.push_back(static_cast<int>(a));
            else if (std::sscanf(call.c_str(), "PlaySe %ld %ld", &a, &b) == 2 && a >= 0 &&
                     a < static_cast<long>(playerEntries_.size()))
                played.push_back(playerEntries_[static_cast<size_t>(a)]);
        }
        return played;
    }

    std::int32_t OpenSe(std::int32_t entry) override {
        Log("OpenSe", entry);
        return seFull ? -1 : nextSe_++;
    }
    void PlaySe(std::int32_t i, std::int16_t flags) override { Log("PlaySe", i, flags, true); }
    void StopSe(std::int32_t i) override { Log("StopSe", i); }
    double SetSeVolume(std::int32_t i, double v) override {
        Log("SetSeVolume", i, static_cast<long>(v), true);
        return v;
    }
    void ReleaseSe(std::int32_t i) override { Log("ReleaseSe", i); }
    std::int32_t OpenBgm(std::int32_t entry, std::int16_t flags) override {
        Log("OpenBgm", entry, flags, true);
        return nextBgm_++;
    }
    int StopBgm(std::int32_t i) override {
        Log("StopBgm", i);
        return 0;
    }
    double SetBgmVolume(std::int32_t i, double v) override {
        Log("SetBgmVolume", i, static_cast<long>(v), true);
        return v;
    }
    void SetBgmLoopPoint(std::int32_t i, std::int32_t sample) override {
        Log("SetBgmLoopPoint", i, sample, true);
    }
    std::int32_t OpenVoice(std::int32_t entry, std::int16_t flags) override {
        Log("OpenVoice", entry, flags, true);
        return StartVoice();
    }
    void StopVoice(std::int32_t i) override {
        Log("StopVoice", i);
        voiceEnds_.erase(i);
    }
    void SetVoiceVolume(std::int32_t i, double v) override {
        Log("SetVoiceVolume", i, static_cast<long>(v), true);
    }
    int IsVoicePlaying(std::int32_t i) override { return VoiceState(i); }
    std::int32_t OpenSystemVoice(std::int32_t entry, std::int16_t flags) override {
        Log("OpenSystemVoice", entry, flags, true);
        return StartVoice();
    }
    void StopSystemVoice(std::int32_t i) override {
        Log("StopSystemVoice", i);
        voiceEnds_.erase(i);
    }
    void SetSystemVoiceVolume(std::int32_t i, double v) override {
        Log("SetSystemVoiceVolume", i, static_cast<long>(v), true);
    }
    int IsSystemVoicePlaying(std::int32_t i) override { return VoiceState(i); }

  private:
    std::int32_t StartVoice() {
        if (voiceMs >= 0)
            voiceEnds_[nextVoice_] = host::NowMs() + static_cast<std::uint32_t>(voiceMs);
        return nextVoice_++;
    }
    int VoiceState(std::int32_t i) const {
        if (voiceMs < 0) return voicePlaying;
        const auto voice = voiceEnds_.find(i);
        // (the clock wraps: the time left is read as a signed difference)
        return voice != voiceEnds_.end() &&
                       static_cast<std::int32_t>(voice->second - host::NowMs()) > 0
                   ? voicePlaying
                   : 0;
    }

    std::map<std::int32_t, std::uint32_t> voiceEnds_;  // voice -> when it has played out
    std::vector<int> playerEntries_;
    std::int32_t nextSe_ = 0;
    std::int32_t nextBgm_ = 0;
    std::int32_t nextVoice_ = 0;
};

}  // namespace soundtest
