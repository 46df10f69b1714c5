/*
 * Draws the battle HUD and animates its changes. Setup copies the starting values, loads the
 * pictures and builds the quads, whose node ids are kept per panel. ChangeValue updates the stored
 * value at once and starts a HudPopup task holding its own copy of the old value, digit textures
 * and node ids. That task runs Step once per call until it reports the end, then kills itself; the
 * kinds that alter a value put the new one on screen in their last step. Setup has to come before
 * any ChangeValue, since the popup works on the nodes it built.
 */
#include "battle/BattleHud.h"

#include <algorithm>

#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"

namespace {

// Pictures of the HUD: its 128 x 128 sheet, the 256 x 256 name plates, and the first picture of
// each digit set with its sign, suffix and hidden-value marks.
constexpr std::int16_t SheetPicture = 5979, NamePicture = 5980;
constexpr float SheetSide = 128, NameSheetSide = 256;
// LoadPictures adds the digit to the first number, so the ten digits must be consecutive: 23166 to
// 23175 here and 23152 to 23161 in the small set, with the marks following.
constexpr std::int16_t LargeDigitPicture = 23166, LargePlus = 23178, LargeMinus = 23176,
                       LargeSuffix = 23177;
constexpr std::int16_t SmallDigitPicture = 23152, SmallPlus = 23165, SmallMinus = 23163,
                       SmallSuffix = 23164, SmallHidden = 23162;
// Shared by BuildPanel and PlacePanel, so an animated panel comes back to exactly where it was
// built.
constexpr float PanelY = 2;
constexpr int DimAlpha = 128;

// The modifier boxes' icons on the sheet, boxes 0..3.
constexpr FloatPoint ModifierIcons[4] = {{20, 73}, {0, 73}, {40, 73}, {60, 73}};

// The eight shake offsets of HudRandom(8).
constexpr float ShakeOffsets[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1},
                                      {2, 2}, {2, -2}, {-2, 2}, {-2, -2}};

std::uint32_t hudRandomState = 1;

// A HUD quad of a texture at a panel corner, its own corner `dx, dy` from it.
std::int16_t PanelQuad(std::int16_t texture, FloatPoint source, FloatPoint size, float textureSide,
                       float cornerX, float cornerY, float dx, float dy) {
    const std::int16_t id = modelLayer.NewSpriteFromRects(source, size, {cornerX, cornerY},
                                                          {textureSide, textureSide}, texture);
    // The offset goes into the origin and the position stays the bare panel corner. PlacePanel can
    // therefore move a whole panel by giving its nodes one common position. The name plate of
    // panel 0, with offset 7, 6 and corner 10, 2, appears at 17, 8.
    modelLayer.SetOrigin(id, -dx, -dy);
    modelLayer.SetBlendMode(id, host::gpu::BlendAlpha);
    return id;
}

// Includes `last`. Positions are computed from the panel's corner, not from the previous frame, so
// offsets do not add up.
void PlacePanel(const BattleHud::PanelRecord& r, int panel, int first, int last, float dx,
                float dy) {
    for (int n = first; n <= last; ++n)
        modelLayer.SetPosition(r.nodes[n], BattleHud::PanelX(panel) + dx, PanelY + dy, 0);
}

}  // namespace

int HudRandom(int n) {
    if (n <= 0) return 0;
    // The multiplication wraps as unsigned arithmetic, and the mask then keeps 28 bits. For n = 8
    // the divisor is 33554431: the first state, 29785766, gives 0, and the top eight states, from
    // 268435448 on, give 8. n must not exceed 0x0FFFFFFF, or the divisor would be 0.
    hudRandomState = hudRandomState * 1103515245u + 12345u;
    hudRandomState &= 0x0FFFFFFFu;
    return static_cast<int>(hudRandomState / (0x0FFFFFFFu / static_cast<std::uint32_t>(n)));
}

void HudShakeOffset(int r, float& dx, float& dy) {
    // Zeroed first because HudRandom(8) can return 8, which then means a frame without offset.
    dx = dy = 0;
    if (r < 0 || r >= 8) return;
    dx = ShakeOffsets[r][0];
    dy = ShakeOffsets[r][1];
}

std::int16_t BattleHud::CreateTask() {
    return taskScheduler.CreateTask<BattleHud>(BattleHudTaskProc);
}

void BattleHudTaskProc() {
    if (auto* hud = taskScheduler.CurrentData<BattleHud>()) hud->Update();
}

// Values outside 0 to 99999 are clamped to fit five places. 305 becomes blank, blank, 3, 0, 5:
// once a digit other than 0 has appeared, later zeros are kept. The last place is never blank, so
// 0 still shows one digit.
void BattleHud::ValueEntries(std::int32_t value, std::int16_t out[5]) {
    value = std::clamp(value, 0, 99999);
    static constexpr std::int32_t Places[5] = {10000, 1000, 100, 10, 1};
    bool leading = true;
    for (int k = 0; k < 5; ++k) {
        const auto d = static_cast<std::int16_t>(value / Places[k] % 10);
        if (d != 0 || k == 4) leading = false;
        out[k] = leading ? DigitBlank : d;
    }
}

// Zero gets a plus sign, and sizes above 999 show as 999. -25 becomes minus, blank, 2, 5, suffix;
// 105 becomes plus, 1, 0, 5, suffix, where the hundreds keep the zero visible.
void BattleHud::ModifierEntries(std::int16_t modifier, std::int16_t out[5]) {
    out[0] = modifier < 0 ? DigitMinus : DigitPlus;
    const int v = std::min(modifier < 0 ? -modifier : static_cast<int>(modifier), 999);
    const int h = v / 100, t = v / 10 % 10, o = v % 10;
    out[1] = h ? static_cast<std::int16_t>(h) : DigitBlank;
    out[2] = (h || t) ? static_cast<std::int16_t>(t) : DigitBlank;
    out[3] = static_cast<std::int16_t>(o);
    out[4] = DigitSuffix;
}

// When hidden, all five places get the mark, leading ones included, so the length of the number
// does not show either.
void BattleHud::ShowValue(const std::int16_t nodes[5], const std::int16_t digits[DigitEntries],
                          std::int32_t value, std::int16_t hidden) {
    std::int16_t entries[5];
    ValueEntries(value, entries);
    for (int k = 0; k < 5; ++k)
        modelLayer.SetTexture(nodes[k], digits[hidden ? DigitHidden : entries[k]]);
}

// A value of 30 out of 120 gives 88 * 30 / 120 = 22 wide. The test for a positive maximum guards
// both the division and the clamp, whose upper bound may not lie below 0.
void BattleHud::SizeGauge(std::int16_t gauge, std::int32_t value, std::int32_t maximum) {
    const float w = maximum > 0 ? GaugeWidth * static_cast<float>(std::clamp(value, 0, maximum)) /
                                      static_cast<float>(maximum)
                                : 0.0f;
    modelLayer.SetSize(gauge, w, GaugeHeight);
}

void BattleHud::LoadPictures() {
    for (int d = 0; d < 10; ++d) {
        largeDigits[d] =
            pictureCache.LoadPictureToVram(static_cast<std::int16_t>(LargeDigitPicture + d));
        smallDigits[d] =
            pictureCache.LoadPictureToVram(static_cast<std::int16_t>(SmallDigitPicture + d));
    }
    largeDigits[DigitPlus] = pictureCache.LoadPictureToVram(LargePlus);
    largeDigits[DigitMinus] = pictureCache.LoadPictureToVram(LargeMinus);
    largeDigits[DigitSuffix] = largeDigits[DigitHidden] =
        pictureCache.LoadPictureToVram(LargeSuffix);
    // Blank places get a real texture, so their nodes stay in place and a later value can fill
    // them by a texture change alone.
    largeDigits[DigitBlank] = pictureCache.CreateBlankVram(16, 16, -1);
    smallDigits[DigitPlus] = pictureCache.LoadPictureToVram(SmallPlus);
    smallDigits[DigitMinus] = pictureCache.LoadPictureToVram(SmallMinus);
    smallDigits[DigitSuffix] = pictureCache.LoadPictureToVram(SmallSuffix);
    smallDigits[DigitHidden] = pictureCache.LoadPictureToVram(SmallHidden);
    smallDigits[DigitBlank] = pictureCache.CreateBlankVram(8, 8, -1);
    sheet = pictureCache.LoadPictureToVram(SheetPicture);
    nameSheet = pictureCache.LoadPictureToVram(NamePicture);
}

void BattleHud::BuildPanel(int i) {
    std::int16_t* n = panels[i].nodes;
    // The record has 20 places but nodes 0 to 17 are built; the last two stay -1.
    for (int k = 0; k < PanelNodes; ++k) n[k] = -1;
    const float x = PanelX(i);
    n[NodeFrame] = PanelQuad(sheet, {0, 0}, {100, 49}, SheetSide, x, PanelY, 0, 0);
    // Name cells count from 1, three to a row, each 85 x 10. Cell 5 lies at 4 % 3 * 85 = 85 across
    // and 4 / 3 * 10 = 10 down. An empty panel takes the top left rectangle, and KindEmpty hides
    // that node later.
    const std::int16_t cell = characters[i] > 0 ? gameState.CharacterNameCell(characters[i]) : 0;
    const float cellX = cell > 0 ? static_cast<float>((cell - 1) % 3 * 85) : 0;
    const float cellY = cell > 0 ? static_cast<float>((cell - 1) / 3 * 10) : 0;
    n[NodeName] = PanelQuad(nameSheet, {cellX, cellY}, {85, 10}, NameSheetSide, x, PanelY, 7, 6);
    // The marks are stacked by unit, not by panel: panel 0 shows unit 2 and so reads from y = 38.
    n[NodeSlot] = PanelQuad(sheet, {100, static_cast<float>(19 * UnitOfPanel(i))}, {19, 19},
                            SheetSide, x, PanelY, 7, 25);
    n[NodeGauge] = PanelQuad(sheet, {0, 50}, {88, 3}, SheetSide, x, PanelY, 6, 19);
    SizeGauge(n[NodeGauge], values[i], maxima[i]);
    n[NodeSpare] = PanelQuad(sheet, {0, 0}, {0, 0}, SheetSide, x, PanelY, 0, 0);
    for (int k = 0; k < 5; ++k) {
        n[NodeMaximum + k] = PanelQuad(smallDigits[DigitBlank], {0, 0}, {8, 8}, 8, x, PanelY,
                                       static_cast<float>(68 + 5 * k), 26);
    }
    for (int k = 0; k < 5; ++k) {
        n[NodeCurrent + k] = PanelQuad(smallDigits[DigitBlank], {0, 0}, {8, 8}, 8, x, PanelY,
                                       static_cast<float>(32 + 5 * k), 26);
    }
    ShowValue(&n[NodeMaximum], smallDigits, maxima[i], eventBattle);
    ShowValue(&n[NodeCurrent], smallDigits, values[i], eventBattle);
    static constexpr FloatPoint FlashCells[3] = {{120, 120}, {104, 120}, {112, 120}};
    // An 8 x 8 patch is stretched over the panel and left at alpha 0. It is shown like the other
    // nodes, so a popup makes it flash by raising its alpha.
    for (int f = 0; f < 3; ++f) {
        const std::int16_t id = PanelQuad(sheet, FlashCells[f], {8, 8}, SheetSide, x, PanelY, 0, 0);
        modelLayer.SetSize(id, 100, 50);
        modelLayer.SetColorOp(id, host::gpu::ColorOpModulate);
        modelLayer.SetAlpha(id, 0);
        n[NodeFlashA + f] = id;
    }
    for (int k = 0; k < NodeFlashA + 3; ++k)
        if (k != NodeSpare) modelLayer.Show(n[k]);
}

// The order matters: BuildPanel reads the copied values and the loaded textures, and the popups
// for empty panels copy the finished node records.
void BattleHud::Setup(const std::int32_t v[Panels], const std::int32_t m[Panels],
                      const std::int16_t c[Panels], const std::int16_t mods[Panels],
                      std::int16_t event) {
    for (int i = 0; i < Panels; ++i) {
        values[i] = v[i];
        maxima[i] = m[i];
        characters[i] = c[i];
        modifiers[i] = mods[i];
    }
    eventBattle = event;
    LoadPictures();
    for (int i = 0; i < Panels; ++i) BuildPanel(i);

    for (int r = 0; r < 4; ++r) {
        std::int16_t* b = modifierBoxes[r];
        const float x = static_cast<float>(64 + 66 * r);
        b[0] = PanelQuad(sheet, {0, 53}, {64, 20}, SheetSide, x, 65, 0, 0);
        b[1] = PanelQuad(sheet, ModifierIcons[r], {20, 20}, SheetSide, x, 65, 0, 0);
        b[2] = PanelQuad(sheet, {80, 73}, {20, 20}, SheetSide, x, 65, 0, 0);
        modelLayer.SetColorOp(b[2], host::gpu::ColorOpModulate);
        modelLayer.SetAlpha(b[2], 0);
        std::int16_t entries[5];
        ModifierEntries(modifiers[r], entries);
        // Boxes repeat every 66 and digits every 7, so the sign of box 1 stands at 87 + 66 = 153
        // and its suffix at 181.
        for (int k = 0; k < 5; ++k)
            b[3 + k] = PanelQuad(smallDigits[entries[k]], {0, 0}, {8, 8}, 8,
                                 static_cast<float>(87 + 66 * r + 7 * k), 71, 0, 0);
        for (int k = 0; k < 8; ++k) modelLayer.Show(b[k]);
    }
    static constexpr FloatPoint FigureIcons[2] = {{0, 93}, {30, 93}};
    static constexpr FloatPoint FigureIconSizes[2] = {{30, 30}, {26, 30}};
    static constexpr FloatPoint FigureIconAt[2] = {{466, 56}, {556, 55}};
    static constexpr float FigureDigitsX[2] = {504, 585};
    for (int f = 0; f < 2; ++f) {
        std::int16_t* g = modifierFigures[f];
        g[0] = PanelQuad(sheet, FigureIcons[f], FigureIconSizes[f], SheetSide, FigureIconAt[f].x,
                         FigureIconAt[f].y, 0, 0);
        std::int16_t entries[5];
        // Modifiers 4 and 5 use the large digits, whose 16 wide quads overlap at a spacing of 10.
        ModifierEntries(modifiers[4 + f], entries);
        for (int k = 0; k < 5; ++k)
            g[1 + k] = PanelQuad(largeDigits[entries[k]], {0, 0}, {16, 16}, 16,
                                 FigureDigitsX[f] + static_cast<float>(10 * k), 75, 0, 0);
        for (int k = 0; k < 6; ++k) modelLayer.Show(g[k]);
    }

    for (int i = 0; i < Panels; ++i)
        if (characters[i] == -1) ChangeValue(static_cast<std::int16_t>(i), KindEmpty, 0, 0);
}

void BattleHud::ChangeValue(std::int16_t panel, std::int16_t kind, std::int16_t hold,
                            std::int32_t amount) {
    if (panel < 0 || panel >= Panels || kind < KindDamage || kind > KindReturn) return;
    const std::int16_t id = taskScheduler.CreateTask<HudPopup>(HudPopupTaskProc);
    // The popup is filled before values[panel] changes, because it needs the old value. If it has
    // no data block, the stored value still changes. A second change made while a popup runs
    // starts from the value already updated, not from the one on screen.
    if (HudPopup* p = taskScheduler.Data<HudPopup>(id)) {
        p->eventBattle = eventBattle;
        p->hold = hold;
        p->panel = panel;
        p->kind = kind;
        p->oldValue = values[panel];
        p->maximum = maxima[panel];
        p->amount = amount;
        std::copy(std::begin(smallDigits), std::end(smallDigits), p->digits);
        p->record = panels[panel];
    }
    std::int32_t v = values[panel];
    if (kind == KindDamage || kind == KindShake) v -= amount;
    if (kind == KindRecovery || kind == KindReturn) v += amount;
    // The upper bound is kept at 0 or more, as std::clamp requires. Damage of 80 to a value of 50
    // ends at 0.
    values[panel] = std::clamp(v, 0, std::max(maxima[panel], 0));
}

void HudPopupTaskProc() {
    HudPopup* p = taskScheduler.CurrentData<HudPopup>();
    if (!p || p->Step()) taskScheduler.KillCurrent();
}

// Has to follow the same rule as ChangeValue, or the panel would end up showing something other
// than the stored value.
std::int32_t HudPopup::NewValue() const {
    std::int32_t v = oldValue;
    if (kind == BattleHud::KindDamage || kind == BattleHud::KindShake) v -= amount;
    if (kind == BattleHud::KindRecovery || kind == BattleHud::KindReturn) v += amount;
    return std::clamp(v, 0, std::max(maximum, 0));
}

bool HudPopup::Step() {
    const std::int16_t* n = record.nodes;
    auto showNew = [&] {
        BattleHud::ShowValue(&n[BattleHud::NodeCurrent], digits, NewValue(), eventBattle);
        BattleHud::SizeGauge(n[BattleHud::NodeGauge], NewValue(), maximum);
    };
    // Rises by `step` past `top`, holds, falls to `bottom`; true when it is back.
    auto envelopeStep = [&](int step, int top, int bottom) {
        // With step 2 and top 15, v climbs 2, 4 and so on to 16 in eight frames, stays there for
        // `hold` frames and needs eight more to reach 0, making 16 + hold in all. The fall is
        // tested separately below, so it starts in the same frame in which the hold runs out.
        if (envelope == 0) {
            v += step;
            if (v >= top + (step > 1 ? 1 : 0)) envelope = 1;
        } else if (envelope == 1) {
            if (hold > 0)
                --hold;
            else
                envelope = 2;
        }
        if (envelope == 2) {
            v -= step;
            return v <= bottom;
        }
        return false;
    };
    const bool first = frame++ == 0;
    const float fv = static_cast<float>(v);
    switch (kind) {
        case BattleHud::KindDamage:
        case BattleHud::KindRecovery: {
            const bool done = envelopeStep(2, 15, 0);
            // Damage pushes the panel down and recovery lifts it, by up to 16.
            const float dy = static_cast<float>(kind == BattleHud::KindDamage ? v : -v);
            PlacePanel(record, panel, 0, BattleHud::NodeFlashC, 0, dy);
            modelLayer.SetAlpha(
                n[kind == BattleHud::KindDamage ? BattleHud::NodeFlashA : BattleHud::NodeFlashB],
                std::clamp(15 * v, 0, 255));
            if (done) showNew();
            return done;
        }
        case BattleHud::KindFall:
        case BattleHud::KindEmpty: {
            // A fall dims and lowers nodes 0 to 14; an empty panel keeps just its frame, the rest
            // being hidden. Both sink from 0 to 5 over six frames and stay there, dimmed.
            const int last = kind == BattleHud::KindFall ? BattleHud::NodeMaximum + 4 : 0;
            if (first) {
                if (kind == BattleHud::KindEmpty)
                    for (int k = 1; k <= BattleHud::NodeMaximum + 4; ++k) modelLayer.Hide(n[k]);
                for (int k = 0; k <= last; ++k) {
                    modelLayer.SetColorOp(n[k], host::gpu::ColorOpModulate);
                    modelLayer.SetAlpha(n[k], DimAlpha);
                }
            }
            PlacePanel(record, panel, 0, last, 0, fv);
            return v++ >= 5;
        }
        case BattleHud::KindShake: {
            // Here `hold` is the length of the shake in frames. v does not move the panel but
            // drives the flash, swinging between 0 and 16, while the offset is drawn anew each
            // frame. One more step restores the position, clears the flash and shows the new
            // value.
            if (hold > 0) {
                modelLayer.SetAlpha(n[BattleHud::NodeFlashA], std::clamp(15 * v, 0, 255));
                float dx = 0, dy = 0;
                HudShakeOffset(HudRandom(8), dx, dy);
                PlacePanel(record, panel, 0, BattleHud::NodeFlashA, dx, dy);
                if (envelope == 0) {
                    v += 2;
                    if (v >= 15) envelope = 2;
                } else {
                    v -= 2;
                    if (v <= 0) envelope = 0;
                }
                --hold;
                return false;
            }
            PlacePanel(record, panel, 0, BattleHud::NodeFlashA, 0, 0);
            modelLayer.SetAlpha(n[BattleHud::NodeFlashA], 0);
            showNew();
            return true;
        }
        case BattleHud::KindReturn: {
            if (first)
                for (int k = 0; k <= BattleHud::NodeMaximum + 4; ++k) {
                    modelLayer.SetColorOp(n[k], host::gpu::ColorOpModulate);
                    modelLayer.SetAlpha(n[k], DimAlpha);
                }
            bool done = false;
            if (envelope == 0) {
                // Starts from the lowered place a fall leaves: the offset is 5 - v, so v = 21
                // lifts the panel to -16, and the descent stops at v = 5, the normal position.
                // That takes 37 + hold frames.
                if (++v >= 21) envelope = 1;
            } else if (envelope == 1) {
                if (hold > 0)
                    --hold;
                else
                    envelope = 2;
            }
            if (envelope == 2) done = --v <= 5;
            const float dy = static_cast<float>(5 - v);
            PlacePanel(record, panel, 0, BattleHud::NodeMaximum + 4, 0, dy);
            PlacePanel(record, panel, BattleHud::NodeFlashB, BattleHud::NodeFlashB, 0, dy);
            modelLayer.SetAlpha(n[BattleHud::NodeFlashB], std::clamp(10 * v, 0, 255));
            if (done) {
                for (int k = 0; k <= BattleHud::NodeMaximum + 4; ++k)
                    modelLayer.SetAlpha(n[k], 255);
                // v ends at 5, not 0, so the flash would otherwise stay faintly visible at alpha
                // 50.
                modelLayer.SetAlpha(n[BattleHud::NodeFlashB], 0);
                showNew();
            }
            return done;
        }
        default:
            return true;
    }
}
