/*
 * Shows queued numbers over the battle picture, one per frame. Request appends to a fixed array at
 * count_, and Update passes the entry at next_ to the panel manager. The array is not a ring: both
 * indices return to 0 only after the last entry is shown, so room comes back all at once.
 */
#include "battle/BattleNumbersTask.h"

#include <new>

#include "engine/TaskScheduler.h"
#include "ui/PanelManager.h"

namespace {

// The hop height, the frames of one glyph's hop, the frames between two glyphs' hops and the
// frames the whole number holds.
constexpr std::int16_t HopHeight = 30, HopFrames = 10, HopInterval = 5, HoldFrames = 20;
constexpr std::int16_t NumberFont = 1;

}  // namespace

void BattleNumbersTask::Init() {
    panelManager.SetDefaultFont(NumberFont);
    for (NumberRequest& r : requests_) r = NumberRequest{};
    count_ = 0;
    next_ = 0;
}

std::int16_t BattleNumbersTask::Request(std::int32_t value, float x, float y,
                                        std::uint32_t colour) {
    // A full queue drops the number rather than writing past it.
    if (count_ < 0 || count_ >= Capacity) return -1;
    requests_[count_] = NumberRequest{value,
                                      x,
                                      y,
                                      static_cast<std::uint8_t>(colour & 0xFF),
                                      static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                                      static_cast<std::uint8_t>((colour >> 16) & 0xFF)};
    ++count_;
    // With three requests queued and one already shown, the new entry lands at index 3 while 1 is
    // returned.
    return next_;
}

void BattleNumbersTask::Update() {
    if (count_ <= 0 || next_ < 0 || next_ >= count_) return;
    const NumberRequest& r = requests_[next_];
    // Shifts bind tighter than |, so red 255, green 128, blue 0 packs to 0x80FF, the layout
    // Request took apart.
    const std::int32_t colour = r.red | r.green << 8 | r.blue << 16;
    panelManager.PopUpNumber(r.value, static_cast<std::int32_t>(r.x),
                             static_cast<std::int32_t>(r.y), HopHeight, HopFrames, HopInterval,
                             HoldFrames, colour);
    // After 20 requests and 5 shown, a further one is still refused until this reset.
    if (++next_ >= count_) next_ = count_ = 0;
}

void BattleNumbersTaskProc() {
    if (auto* task = taskScheduler.CurrentData<BattleNumbersTask>()) task->Update();
}

void StartBattleNumbersScene() {
    const std::int16_t id = taskScheduler.CreateTask<BattleNumbersTask>(BattleNumbersTaskProc);
    if (id < 0) return;
    auto* task = taskScheduler.Data<BattleNumbersTask>(id);
    task->Init();
}
