#pragma once
#include <cstdint>

// The numbers that jump up over a unit when it is hit, healed or pays recoil: requests queued
// by the playback and started one a frame as the panel manager's pop-up numbers. The data
// block of the task that scene 10 consists of.
class BattleNumbersTask {
  public:
    static constexpr int Capacity = 20;

    struct NumberRequest {
        std::int32_t value = 0;
        float x = 0, y = 0;  // screen pixels
        std::uint8_t red = 0, green = 0, blue = 0;
    };

    void Init();
    // Queues a number; colour holds red in its low byte, then green, then blue. Returns the
    // index of the next request to show, or -1 when the queue is full (the request is dropped).
    std::int16_t Request(std::int32_t value, float x, float y, std::uint32_t colour);
    void Update();

    // Requests queued, the next one to show, and a queue entry (k in 0..Capacity-1).
    std::int16_t Count() const { return count_; }
    std::int16_t Next() const { return next_; }
    const NumberRequest& Entry(int k) const { return requests_[k]; }

  private:
    std::int16_t count_ = 0;
    std::int16_t next_ = 0;
    NumberRequest requests_[Capacity];
};

void StartBattleNumbersScene();
void BattleNumbersTaskProc();
