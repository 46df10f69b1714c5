#pragma once
// A sound manager that plays nothing and lists what the game object asks of it.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/SoundManager.h"

namespace soundtest {

using Calls = std::vector<std::string>;

// Every call is listed as "Name args"; effect players and streams are numbered from 0 in
// order of opening.
class RecordingSoundManager : public SoundManager {
  public:
    Calls calls;
    bool seFull = false;
    int voicePlaying = 1;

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
        return nextVoice_++;
    }
    void StopVoice(std::int32_t i) override { Log("StopVoice", i); }
    void SetVoiceVolume(std::int32_t i, double v) override {
        Log("SetVoiceVolume", i, static_cast<long>(v), true);
    }
    int IsVoicePlaying(std::int32_t) override { return voicePlaying; }
    std::int32_t OpenSystemVoice(std::int32_t entry, std::int16_t flags) override {
        Log("OpenSystemVoice", entry, flags, true);
        return nextVoice_++;
    }
    void StopSystemVoice(std::int32_t i) override { Log("StopSystemVoice", i); }
    void SetSystemVoiceVolume(std::int32_t i, double v) override {
        Log("SetSystemVoiceVolume", i, static_cast<long>(v), true);
    }
    int IsSystemVoicePlaying(std::int32_t) override { return voicePlaying; }

  private:
    std::vector<int> playerEntries_;
    std::int32_t nextSe_ = 0;
    std::int32_t nextBgm_ = 0;
    std::int32_t nextVoice_ = 0;
};

}  // namespace soundtest
