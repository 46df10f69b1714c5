/*
 * Creates the battle's display tasks and passes display requests on to them. The Create methods
 * store the task numbers; later requests turn a number back into the task's data each time and do
 * nothing when there is none. CreateHud also records whether this is an event battle, which
 * ShowNumber reads, so it has to run before numbers are requested.
 */
#include "battle/BattleDisplays.h"

#include "battle/BattleHud.h"
#include "battle/BattleNumbersTask.h"
#include "battle/BattleOverlay.h"
#include "battle/BattleRules.h"
#include "battle/BattleStageBackground.h"
#include "engine/TaskScheduler.h"

std::int16_t BattleDisplays::CreateStageBackground(std::int16_t stage) {
    stageBackgroundTask_ = BattleStageBackground::CreateTask(stage);
    return stageBackgroundTask_;
}

void BattleDisplays::CreateHud(const BattleRules& rules) {
    eventBattle_ = rules.eventBattle != 0;
    hudTask_ = BattleHud::CreateTask();
    if (BattleHud* hud = taskScheduler.Data<BattleHud>(hudTask_)) {
        std::int32_t values[BattleHud::Panels], maxima[BattleHud::Panels];
        std::int16_t characters[BattleHud::Panels];
        // Setup gets its arrays in panel order while the rules keep theirs by unit, so each panel
        // first looks up its unit.
        for (int p = 0; p < BattleHud::Panels; ++p) {
            const int u = BattleHud::UnitOfPanel(p);
            values[p] = rules.startHp[u];
            maxima[p] = rules.maxHp[u];
            characters[p] = rules.unitCharacter[u];
        }
        hud->Setup(values, maxima, characters, rules.locationModifiers, rules.eventBattle);
    }
    // Character 0 marks a place with no unit, whose panel is switched to KindEmpty. This has to
    // follow the storing of hudTask_, which HudChange looks up.
    for (int u = 0; u < BattleRules::UnitCount; ++u)
        if (rules.unitCharacter[u] == 0)
            HudChange(BattleHud::PanelOfUnit(u), BattleHud::KindEmpty, 0, 0);
}

void BattleDisplays::CreateNumbers() {
    const std::int16_t numbers = taskScheduler.CreateTask<BattleNumbersTask>(BattleNumbersTaskProc);
    // A negative number means no task was made, so there is no block to set up.
    if (numbers >= 0) taskScheduler.Data<BattleNumbersTask>(numbers)->Init();
    numbersTask_ = numbers;
}

void BattleDisplays::CreateOverlay() {
    overlayTask_ = BattleOverlay::CreateTask();
}

BattleOverlay* BattleDisplays::Overlay() const {
    return taskScheduler.Data<BattleOverlay>(overlayTask_);
}

void BattleDisplays::HudChange(std::int16_t panel, std::int16_t kind, std::int16_t hold,
                               std::int32_t amount) {
    if (BattleHud* hud = taskScheduler.Data<BattleHud>(hudTask_))
        hud->ChangeValue(panel, kind, hold, amount);
}

void BattleDisplays::ShowSkillBanner(std::int16_t icon, std::int16_t targetWord,
                                     std::int16_t phaseWord, std::int16_t side) {
    if (BattleOverlay* o = Overlay()) {
        o->ShowRow(0, icon, side, 0, 0);
        o->ShowRow(1, targetWord, side, 0, 0);
        o->ShowRow(2, phaseWord, side, 0, 0);
    }
}

void BattleDisplays::HideSkillBanner(std::int16_t side) {
    // Covers the same three rows that ShowSkillBanner fills, with 1 instead of 0 as the fourth
    // argument; a row added there has to be added here.
    if (BattleOverlay* o = Overlay())
        for (std::int16_t row = 0; row < 3; ++row) o->ShowRow(row, 0, side, 1, 0);
}

void BattleDisplays::ShowBanner(float x, float y, std::int16_t failed) {
    if (BattleOverlay* o = Overlay()) o->ShowBanner(x, y, failed);
}
void BattleDisplays::ShowPopWord(float x, float y) {
    if (BattleOverlay* o = Overlay()) o->ShowPopWord(x, y);
}
void BattleDisplays::DropPlates(std::int16_t side) {
    if (BattleOverlay* o = Overlay()) o->DropPlates(side);
}
void BattleDisplays::ShowStampWord(float x, float y) {
    if (BattleOverlay* o = Overlay()) o->ShowStampWord(x, y);
}
void BattleDisplays::ShowIconLabel(std::int16_t index, float x, float y) {
    if (BattleOverlay* o = Overlay()) o->ShowIconLabel(index, x, y, 0);
}
void BattleDisplays::ShowFloatingLabel(std::int16_t row, std::int16_t id, float x, float y) {
    if (BattleOverlay* o = Overlay()) o->ShowFloatingLabel(row, id, x, y);
}

void BattleDisplays::ShowNumber(std::int32_t value, std::int32_t x, std::int32_t y,
                                std::int16_t colour) {
    if (eventBattle_) return;
    // The block is read as BattleNumbersTask only while the stored number belongs to a task
    // running BattleNumbersTaskProc; otherwise the request is dropped.
    auto* numbers = taskScheduler.ProcOf(numbersTask_) == BattleNumbersTaskProc
                        ? taskScheduler.Data<BattleNumbersTask>(numbersTask_)
                        : nullptr;
    if (!numbers) return;
    // Red in the low byte, then green, then blue.
    static constexpr std::uint32_t Colours[3] = {0xFFFFFF, 0x80FF00, 0x8080FF};
    // A colour outside 0..2 falls back to entry 0, white, so the table is not overrun. Colour 2 is
    // 0x8080FF: red 255, green 128, blue 128, a light red.
    numbers->Request(value, static_cast<float>(x), static_cast<float>(y),
                     Colours[colour >= 0 && colour < 3 ? colour : 0]);
}
