// The stage result screen over the dimmed map: the stage's statistics, the rank earned by its
// turns and the best character, then the rank's rewards, then a fade back to a new phase.
#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "scenario/MapScriptRunner.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

// Texture side that sheet rectangles are measured against; sprite creation and the digit refills
// both pass it, so a sheet of another size needs every u, v, width and height here redone.
constexpr float SheetSide = 512;
constexpr std::int16_t SeCount = 68, VoiceResult = 36;
constexpr std::int16_t FaceCount = 22;

// Face pictures of the best character, by character number 1..22.
constexpr std::int16_t FacePictures[FaceCount] = {
    22365, 13886, 9955,  13124, 18777, 13423, 13649, 13294, 22276, 13797, 18307,
    18218, 21991, 12453, 12344, 12453, 21559, 21438, 16396, 16287, 18090, 18167};

// A piece of the sheet: u, v, width and height in sheet pixels, then its position on screen.
struct SheetRect {
    float u, v, width, height, x, y;
};
// The order matters, because other functions use these indices. Entry 0 is the 256 x 256 cell that
// DrawBestCharacter paints over, entry 1 stays up through both phases, and entry 9 waits for the
// face. Entries 1 to 8 appear at frame 0.
constexpr SheetRect SheetRects[10] = {
    {256, 256, 256, 256, 192, 180}, {131, 0, 258, 121, 186, 16}, {0, 0, 131, 28, 90, 154},
    {0, 28, 131, 28, 340, 153},     {0, 56, 131, 28, 90, 193},   {0, 84, 131, 28, 90, 253},
    {0, 389, 131, 28, 340, 253},    {0, 112, 131, 28, 288, 309}, {148, 121, 244, 70, 198, 388},
    {0, 449, 131, 28, 349, 309},
};
// The stamps follow the ten sheet pieces in sheetSprites, so rank 0 to 4 maps to index 10 to 14.
constexpr int FirstStamp = 10;
constexpr float StampSide[2] = {37, 32};
constexpr float StampPosition[2] = {434, 248};
constexpr float DigitWidth = 19, DigitHeight = 25, DigitRow = 364;
constexpr float ShortRowAt[StageResultScreen::ShortRows][2] = {
    {216, 155}, {482, 155}, {222, 255}, {464, 309}};
// Row numbers for ShowResultRow: short rows first, then the long ones.
constexpr std::int16_t FirstLongRow = StageResultScreen::ShortRows;

// Frames of the two phases and the fade back.
constexpr std::int32_t StatisticsHold = 198, RewardsStart = 376, RewardsHold = 497, FadeStart = 676,
                       EndFrame = 692;
// Indexed by the same k as ShowStatistic: defeated squads, bases taken, reserve gained, turns.
constexpr std::int32_t StatisticFrames[4] = {46, 76, 106, 136};
constexpr std::int32_t StampFrame = 166, FaceFrame = 196, FirstRewardFrame = 406,
                       RewardSpacing = 30;
// The best character's condition gain, and the number shown beside the face.
constexpr std::int16_t BestCharacterGain = 10;

std::int16_t NewSheetSprite(float u, float v, float w, float h, float x, float y,
                            std::int16_t texture) {
    return modelLayer.NewSpriteFromRects(FloatPoint{u, v}, FloatPoint{w, h}, FloatPoint{x, y},
                                         FloatPoint{SheetSide, SheetSide}, texture);
}

std::uint8_t Shade(std::int32_t v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// Creates the sprites once with the screen's fixed layout. The five stamps share one position
// because ShowStamp reveals a single one. The texture may be -1 here, since StartResult attaches
// the current one when the screen opens.
void StrategyMap::BuildResultScreen() {
    MapScriptRunner* runner = MapScriptRunner::FromTask(runnerTask);
    const std::int16_t texture = runner ? runner->PortraitTexture(0) : -1;
    StageResultScreen& r = result;
    for (int i = 0; i < 10; ++i) {
        const SheetRect& s = SheetRects[i];
        r.sheetSprites[i] = NewSheetSprite(s.u, s.v, s.width, s.height, s.x, s.y, texture);
    }
    for (int i = 0; i < 5; ++i)
        r.sheetSprites[FirstStamp + i] =
            NewSheetSprite(StampSide[0] * static_cast<float>(i), 417, StampSide[0], StampSide[1],
                           StampPosition[0], StampPosition[1], texture);
    // Label k and long digit row k + 1 share a height, 165 + 60 * k, so k = 2 puts both at y 285.
    // Change the two formulas together.
    for (int k = 0; k < 4; ++k) {
        const float y = static_cast<float>(165 + 60 * k);
        r.rewardLabels[k] =
            NewSheetSprite(0, static_cast<float>(140 + 28 * k), 148, 28, 128, y, texture);
        r.rewardLabels[4 + k] =
            NewSheetSprite(0, static_cast<float>(252 + 28 * k), 191, 28, 128, y, texture);
    }
    for (int row = 0; row < StageResultScreen::ShortRows; ++row)
        for (int i = 0; i < StageResultScreen::ShortDigits; ++i)
            r.shortDigits[row][i] = NewSheetSprite(
                0, DigitRow, DigitWidth, DigitHeight,
                ShortRowAt[row][0] + 24 - 12 * static_cast<float>(i), ShortRowAt[row][1], texture);
    // Long row 0 is the reserve statistic of the first phase; the rows after it hold the reward
    // values. Digit 0 is the units and sits rightmost, each higher digit 12 pixels further left:
    // for row 0 at x 304, 292, 280 and so on.
    for (int row = 0; row < StageResultScreen::LongRows; ++row) {
        const float x = row == 0 ? 232 : 306;
        const float y = row == 0 ? 195 : static_cast<float>(165 + 60 * (row - 1));
        for (int i = 0; i < StageResultScreen::LongDigits; ++i)
            r.longDigits[row][i] = NewSheetSprite(0, DigitRow, DigitWidth, DigitHeight,
                                                  x + 72 - 12 * static_cast<float>(i), y, texture);
    }
}

// Must cover every sprite group BuildResultScreen makes; a group left out would keep the texture
// it was created with.
void StrategyMap::AttachResultTexture(std::int16_t texture) {
    StageResultScreen& r = result;
    for (std::int16_t node : r.sheetSprites) modelLayer.SetTexture(node, texture);
    for (std::int16_t node : r.rewardLabels) modelLayer.SetTexture(node, texture);
    for (auto& row : r.shortDigits)
        for (std::int16_t node : row) modelLayer.SetTexture(node, texture);
    for (auto& row : r.longDigits)
        for (std::int16_t node : row) modelLayer.SetTexture(node, texture);
}

// Thresholds are tried from rank 0 upward and the first one not exceeded wins, so they need to
// ascend. With thresholds 5, 8, 12 and 15, nine turns give rank 2 and sixteen give rank 4. The
// entry is filled on both paths, with -1 meaning no reward.
std::int16_t StrategyMap::ResultRank(StageRankEntry& out) const {
    const std::int16_t stage = gameState.StageNumber();
    if (stage < 0 || stage >= StageCount) {
        // No record for the stage: the lowest rank, with no rewards.
        out = StageRankEntry{{-1, -1, -1, -1}};
        return 4;
    }
    const StageRecord& record = gameState.Tables().Stage(stage);
    const std::int32_t turns = gameState.StageTurns();
    std::int16_t rank = 4;
    for (std::int16_t i = 0; i < 4; ++i)
        if (turns <= record.turnThresholds[i]) {
            rank = i;
            break;
        }
    out = record.ranks[rank];
    return rank;
}

// Writes the value from the units up, digits[0] first, and stops once nothing is left: 305 shows
// 5, 0, 3, while 0 still shows one digit. Higher digit sprites are left as they are, not hidden,
// so the row should be hidden beforehand.
void StrategyMap::ShowResultNumber(const std::int16_t* digits, int count, std::int32_t value) {
    if (value < 0) value = 0;
    // A value too wide for its row shows the largest that fits.
    std::int32_t largest = 1;
    // The power of ten stops at 1000000000, the largest that fits in 32 bits. Three digits give
    // 1000, so 1234 is shown as 999.
    for (int i = 0; i < count && largest < 1000000000; ++i) largest *= 10;
    // Ten digits hold any 32-bit value, so a row that wide needs no limit.
    if (count < 10) value = std::min(value, largest - 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && value == 0) break;
        const std::int16_t node = digits[i];
        const float d = static_cast<float>(value % 10);
        // Moves the quad's sheet rectangle to the column of the digit: 7 reads from u = 133. The
        // sprite itself and its screen position stay.
        meshManager.RefillFlippedQuad(
            modelLayer.GetVertexBuffer(node), FloatPoint{DigitWidth * d, DigitRow},
            FloatPoint{DigitWidth, DigitHeight}, FloatPoint{SheetSide, SheetSide}, 0);
        modelLayer.Show(node);
        value /= 10;
    }
}

// Short and long rows share one numbering, and a number outside both ranges is ignored. Showing a
// row turns on all its digits, leading ones included, unlike ShowResultNumber.
void StrategyMap::ShowResultRow(std::int16_t row, bool shown) {
    StageResultScreen& r = result;
    if (row >= 0 && row < FirstLongRow) {
        for (std::int16_t node : r.shortDigits[row]) modelLayer.SetShown(node, shown);
    } else if (row >= FirstLongRow && row < FirstLongRow + StageResultScreen::LongRows) {
        for (std::int16_t node : r.longDigits[row - FirstLongRow]) modelLayer.SetShown(node, shown);
    }
}

// Paints the face into the restore source first and then copies that over the sheet, so both hold
// the same picture. It has to run after the result sheet is loaded, which overwrites the whole
// source. A character outside 1 to 22 or a failed load leaves the sheet unchanged.
void StrategyMap::DrawBestCharacter(std::int16_t sheet, std::int16_t character) {
    if (character < 1 || character > FaceCount) return;
    const std::int16_t source = pictureCache.GetRestoreSource(sheet);
    if (source < 0) return;
    const std::int16_t face = pictureCache.LoadPicture(FacePictures[character - 1], -1);
    if (face < 0) return;
    // The target corner must match the u, v of SheetRects[0], the sprite that displays the face.
    pictureCache.CopyRect(source, 256, 256, face, host::gpu::Rect{0, 0, 256, 256});
    pictureCache.CopyTexture(sheet, source);
    pictureCache.Release(face);
}

namespace {

// Statistic k does not equal its row: k = 2 uses the first long row and k = 3 short row 2. Short
// row 3 is kept for the number beside the face.
void ShowStatistic(StrategyMap& map, StageResultScreen& r, int k) {
    switch (k) {
        case 0:
            map.ShowResultNumber(r.shortDigits[0], StageResultScreen::ShortDigits,
                                 gameState.StageEnemySquadsDefeated());
            break;
        case 1:
            map.ShowResultNumber(r.shortDigits[1], StageResultScreen::ShortDigits,
                                 gameState.StageBasesTaken());
            break;
        case 2:
            map.ShowResultNumber(r.longDigits[0], StageResultScreen::LongDigits,
                                 gameState.StageReserveGained());
            break;
        default:
            map.ShowResultNumber(r.shortDigits[2], StageResultScreen::ShortDigits,
                                 gameState.StageTurns());
            break;
    }
}

// The clamp keeps the index within the five stamps.
void ShowStamp(const StageResultScreen& r) {
    const std::int16_t rank = std::clamp<std::int16_t>(r.rank, 0, 4);
    modelLayer.Show(r.sheetSprites[FirstStamp + rank]);
}

// Shows the same constant that StartResult adds to the best character's condition, so the
// displayed number and the gain stay equal.
void ShowFace(StrategyMap& map, StageResultScreen& r) {
    modelLayer.Show(r.sheetSprites[0]);
    map.ShowResultNumber(r.shortDigits[3], StageResultScreen::ShortDigits, BestCharacterGain);
    modelLayer.Show(r.sheetSprites[9]);
}

std::int32_t RewardValue(const StageRankEntry& e, int k) {
    return e.values[k];
}

// Reward k: its bonus granted once, its label and value shown when it has one.
void ShowReward(StrategyMap& map, StageResultScreen& r, int k, bool sound) {
    // Only -1 means no reward; a value of 0 is still shown, as a single 0.
    const std::int32_t v = RewardValue(r.entry, k);
    // Values 0 and 1 are paid out here, when revealed, whether on their frame or through a click
    // that skips ahead. Values 2 and 3 were already applied by StartResult and are merely
    // displayed. The flags keep a second call from paying again.
    if (k == 0 && v != -1 && !r.reserveAdded) {
        gameState.AddManaReserve(v);
        r.reserveAdded = 1;
    }
    if (k == 1 && v != -1 && !r.manaAdded) {
        gameState.AddMana(v);
        r.manaAdded = 1;
    }
    if (v == -1) return;
    modelLayer.Show(r.rewardLabels[k]);
    map.ShowResultNumber(r.longDigits[k + 1], StageResultScreen::LongDigits, v);
    if (sound) gameState.PlaySe(SeCount);
}

// Prepares the picture, then applies the condition gains and works out the rank. It must run once
// per result, at frame 0, since a second run would add the conditions again and clear the payout
// flags. Without a sheet the pictures are skipped but the gains still apply.
void StartResult(StrategyMap& map, StageResultScreen& r) {
    gameState.ForceRender();
    MapScriptRunner* runner = MapScriptRunner::FromTask(map.RunnerTask());
    const std::int16_t sheet = runner ? runner->PortraitTexture(0) : -1;
    map.AttachResultTexture(sheet);
    const std::int16_t source = pictureCache.GetRestoreSource(sheet);
    if (sheet >= 0 && source >= 0) {
        const std::int16_t picture = pictureCache.LoadPicture(ResultSheetPicture, -1);
        if (picture >= 0) {
            // The picture goes through the restore source because DrawBestCharacter builds on that
            // copy; writing to the sheet alone would lose it at the next copy.
            pictureCache.CopyTexture(source, picture);
            pictureCache.Release(picture);
            pictureCache.CopyTexture(sheet, source);
        }
    }
    const std::int16_t best = gameState.StageBestCharacter();
    if (sheet >= 0) map.DrawBestCharacter(sheet, best);
    gameState.AddCharacterCondition(best, BestCharacterGain);
    r.reserveAdded = r.manaAdded = 0;
    // Fills r.entry, which the condition rewards below and ShowReward later read.
    r.rank = map.ResultRank(r.entry);
    const std::int32_t condition = r.entry.values[3];
    // Characters 3 to 10 gain this only while in the army. A best character among them receives it
    // on top of the fixed 10.
    if (condition != -1)
        for (std::int16_t c = 3; c <= 10; ++c)
            if (gameState.IsInArmy(c))
                gameState.AddCharacterCondition(c, static_cast<std::int16_t>(condition));
    if (r.entry.values[2] != -1)
        gameState.AddCharacterCondition(1, static_cast<std::int16_t>(r.entry.values[2]));
    gameState.PlaySystemVoice(VoiceResult);
    for (int i = 1; i <= 8; ++i) modelLayer.Show(r.sheetSprites[i]);
}

// Clears the face, stamp and statistics, keeping sheet piece 1. The loop includes FirstLongRow
// because that row shows the reserve statistic; the rows beyond it are for the rewards.
void StartRewards(StrategyMap& map, StageResultScreen& r) {
    for (std::int16_t node : r.sheetSprites) modelLayer.Hide(node);
    modelLayer.Show(r.sheetSprites[1]);
    for (std::int16_t row = 0; row <= FirstLongRow; ++row) map.ShowResultRow(row, false);
}

// Starts one row past FirstLongRow, which StartRewards has already hidden.
void StartFadeBack(StrategyMap& map, StageResultScreen& r) {
    for (std::int16_t node : r.rewardLabels) modelLayer.Hide(node);
    for (std::int16_t row = FirstLongRow + 1; row < FirstLongRow + StageResultScreen::LongRows;
         ++row)
        map.ShowResultRow(row, false);
    modelLayer.Hide(r.sheetSprites[1]);
}

}  // namespace

// Runs one frame of the screen, driven by modeFrame. Waiting is done by setting the counter one
// short of the hold frame, so its next advance lands there again. A click at a hold jumps to the
// next phase, so frames 199 to 375 and 498 to 675 are passed over.
void StrategyMap::ResultStep() {
    std::int32_t f = modeFrame;
    if (f < 16) {
        // Darkens the map from 255 at frame 0 to 135 at frame 15.
        const std::uint8_t v = Shade(255 - 8 * f);
        TintMap(v, v, v);
    }
    if (f == 0) StartResult(*this, result);
    // Tested after StartResult, so a click on frame 0 still finds the rank and sheet ready. The
    // comparisons include the current frame because the return bypasses the timed reveals below: a
    // click at 106 shows statistics 2 and 3, then the stamp and face.
    if (f <= FaceFrame && gameState.IsButtonClicked(MouseLeft)) {
        // Everything of the first phase at once; the wait for the next click follows.
        for (int k = 0; k < 4; ++k)
            if (f <= StatisticFrames[k]) ShowStatistic(*this, result, k);
        if (f <= StampFrame) ShowStamp(result);
        if (f <= FaceFrame) ShowFace(*this, result);
        modeFrame = StatisticsHold - 1;
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (f == StatisticFrames[k]) {
            ShowStatistic(*this, result, k);
            gameState.PlaySe(SeCount);
        }
    if (f == StampFrame) {
        ShowStamp(result);
        gameState.PlaySe(SeCount);
    }
    if (f == FaceFrame) {
        ShowFace(*this, result);
        gameState.PlaySe(SeCount);
    }
    if (f == StatisticsHold) {
        if (!gameState.IsButtonClicked(MouseLeft)) {
            modeFrame = f - 1;  // held until a click
            return;
        }
        gameState.PlaySe(SePick);
        // Updating f along with modeFrame lets the next block start the rewards in this same call.
        f = modeFrame = RewardsStart;
    }
    if (f == RewardsStart) {
        StartRewards(*this, result);
        return;
    }
    // Stops before frame 496, where the last reward appears by itself. A click at 440 reveals
    // rewards 2 and 3 silently, since 0 and 1 came at 406 and 436.
    if (f > RewardsStart && f < RewardsHold - 1 && gameState.IsButtonClicked(MouseLeft)) {
        for (int k = 0; k < 4; ++k)
            if (f <= FirstRewardFrame + RewardSpacing * k) ShowReward(*this, result, k, false);
        modeFrame = RewardsHold - 1;
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (f == FirstRewardFrame + RewardSpacing * k) ShowReward(*this, result, k, true);
    if (f == RewardsHold) {
        if (!gameState.IsButtonClicked(MouseLeft)) {
            modeFrame = f - 1;
            return;
        }
        gameState.PlaySe(SePick);
        // Falls through to the fade below, so its first tint of 119 is applied in this call.
        f = modeFrame = FadeStart;
    }
    if (f == FadeStart) StartFadeBack(*this, result);
    if (f >= FadeStart && f < EndFrame) {
        const std::uint8_t v = Shade(119 + 8 * (f - FadeStart));
        TintMap(v, v, v);
    }
    if (f == EndFrame) {
        // The pending start and the player's phase are what BeginPhase checks before it recovers
        // squads and counts the turn, so both are set before the next event runs.
        gameState.RequestPhaseStart();
        turn.SetPhase(PlayerPhase);
        ClearActedFlags(0);
        // Cleared last, as the rank and the displayed statistics are read from these counters
        // while the screen is up.
        gameState.ResetStageStatistics();
        RunNextEvent();
    }
}
