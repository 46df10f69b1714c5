#include "devkit/lib/DemoData.h"
#include "devkit/lib/ToneWriter.h"
#include "game/SoundTables.h"

namespace devkit {

// data02: one track per music number, each looping at the game's loop point.
bool BuildDemoMusic(ArchivePacker& packer, std::string* error) {
    for (int track = 0; track < BgmTrackCount; ++track) {
        Bytes ogg;
        if (!WriteMusicTone(track, BgmLoopTable[track], ogg)) {
            if (error) *error = "music track " + std::to_string(track) + " could not be encoded";
            return false;
        }
        packer.Put(static_cast<std::int16_t>(track), std::move(ogg));
    }
    return true;
}

// data03: one blip per effect entry.
bool BuildDemoEffects(ArchivePacker& packer, std::string* error) {
    for (int n = 0; n < SeEntryCount; ++n) {
        Bytes ogg;
        if (!WriteEffectTone(n, ogg)) {
            if (error) *error = "effect " + std::to_string(n) + " could not be encoded";
            return false;
        }
        packer.Put(static_cast<std::int16_t>(n), std::move(ogg));
    }
    return true;
}

namespace {

// Voice ids the demo story and speech lines use.
constexpr std::int16_t DemoVoiceIds[] = {0, 1, 2, 3, 4, 5};

bool PutVoices(ArchivePacker& packer, const std::int16_t* ids, int count, std::string* error) {
    for (int i = 0; i < count; ++i) {
        Bytes ogg;
        if (!WriteVoiceTone(ids[i], ogg)) {
            if (error) *error = "voice " + std::to_string(ids[i]) + " could not be encoded";
            return false;
        }
        packer.Put(ids[i], std::move(ogg));
    }
    return true;
}

}  // namespace

// data04: the voices of the demo story.
bool BuildDemoVoices(ArchivePacker& packer, std::string* error) {
    return PutVoices(packer, DemoVoiceIds, static_cast<int>(std::size(DemoVoiceIds)), error);
}

// data10: the system voices, and the ending's monologue among them; entries below the first
// id stay empty.
bool BuildDemoSystemVoices(ArchivePacker& packer, std::string* error) {
    constexpr std::int16_t EndingMonologueVoice = 2071;
    std::int16_t ids[SystemVoiceCount + 1];
    int count = 0;
    for (std::int16_t id : SystemVoiceTable) {
        bool seen = false;
        for (int i = 0; i < count; ++i) seen = seen || ids[i] == id;
        if (!seen) ids[count++] = id;
    }
    ids[count++] = EndingMonologueVoice;
    return PutVoices(packer, ids, count, error);
}

}  // namespace devkit
