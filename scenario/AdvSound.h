#pragma once
#include <cstdint>

struct AdvSaveBlock;

// The story scene's sound: the music and the looped sound effects the script started, played
// through the game object and recorded in the save block so that a loaded game (or the end of
// the read-text skip) starts them again.
class AdvSound {
  public:
    explicit AdvSound(AdvSaveBlock& block) : block_(block) {}
    AdvSound(const AdvSound&) = delete;
    AdvSound& operator=(const AdvSound&) = delete;

    // Nothing recorded.
    void Clear();
    // The read-text skip only records the track; its end starts it.
    void PlayBgm(std::int16_t n);
    void StopBgm();
    // A looped effect takes a free entry of ten; one that finds none is not played, since it
    // would not come back after a load. -1 marks a free entry and is refused.
    void PlaySeLoop(std::int16_t se);
    // Stops only an effect that was recorded.
    void StopSeLoop(std::int16_t se);
    // The voice, the music and the recorded looped effects stopped; the effects released.
    void StopAll();
    // The recorded music and looped effects started again.
    void Restart();

  private:
    AdvSaveBlock& block_;
};
