#pragma once
#include <cstdint>

// The battle HUD: six unit panels across the top of the battle screen (name, slot mark, gauge,
// current and maximum value) and the location's six modifiers below them. Everything is built
// once by Setup; afterwards only ChangeValue moves it, through a short HudPopup task that
// animates one panel and shows the new value when it ends. The data block of the HUD task.
class BattleHud {
  public:
    static constexpr int Panels = 6;
    static constexpr int PanelNodes = 20;
    static constexpr int DigitEntries = 15;
    // Digit set entries past the ten digits.
    static constexpr std::int16_t DigitPlus = 10, DigitMinus = 11, DigitSuffix = 12,
                                  DigitHidden = 13, DigitBlank = 14;
    // Nodes of a panel record.
    static constexpr int NodeFrame = 0, NodeName = 1, NodeSlot = 2, NodeGauge = 3, NodeSpare = 4,
                         NodeCurrent = 5, NodeMaximum = 10, NodeFlashA = 15, NodeFlashB = 16,
                         NodeFlashC = 17;
    // Change kinds.
    enum Kind : std::int16_t {
        KindDamage = 0,
        KindRecovery = 1,
        KindFall = 2,
        KindShake = 3,
        KindEmpty = 4,
        KindReturn = 5,
    };
    static constexpr float GaugeWidth = 88, GaugeHeight = 3;

    struct PanelRecord {
        std::int16_t nodes[PanelNodes];
    };

    static std::int16_t CreateTask();
    void Setup(const std::int32_t values[Panels], const std::int32_t maxima[Panels],
               const std::int16_t characters[Panels], const std::int16_t modifiers[Panels],
               std::int16_t eventBattle);
    void ChangeValue(std::int16_t panel, std::int16_t kind, std::int16_t hold, std::int32_t amount);
    void Update() {}

    // The panel's corner on screen.
    static float PanelX(int panel) { return static_cast<float>(10 + 104 * panel); }
    // The unit a panel shows: units 2, 1, 0, 3, 4, 5.
    static std::int16_t UnitOfPanel(int panel) {
        return static_cast<std::int16_t>(panel < 3 ? 2 - panel : panel);
    }
    // The panel of a unit: the same order read backwards.
    static std::int16_t PanelOfUnit(int unit) { return UnitOfPanel(unit); }
    // Shows a value in five digit nodes (the hidden-value mark in an event battle).
    static void ShowValue(const std::int16_t nodes[5], const std::int16_t digits[DigitEntries],
                          std::int32_t value, std::int16_t hidden);
    // Sets a gauge's width for value of maximum; an empty gauge when the maximum is 0.
    static void SizeGauge(std::int16_t gauge, std::int32_t value, std::int32_t maximum);
    // The digit-set entries of a modifier: sign, hundreds, tens, ones, suffix.
    static void ModifierEntries(std::int16_t modifier, std::int16_t out[5]);
    // The digit-set entries of a value: ten-thousands .. ones, leading zeros blank.
    static void ValueEntries(std::int32_t value, std::int16_t out[5]);

    // What the panels show, read-only (p in 0..Panels-1).
    std::int32_t Value(int p) const { return values[p]; }
    std::int32_t Maximum(int p) const { return maxima[p]; }
    std::int16_t Character(int p) const { return characters[p]; }
    const PanelRecord& Panel(int p) const { return panels[p]; }
    std::int16_t EventBattle() const { return eventBattle; }

  private:
    void LoadPictures();
    void BuildPanel(int panel);

    std::int16_t sheet = -1;
    std::int32_t maxima[Panels] = {};
    std::int32_t values[Panels] = {};
    std::int16_t characters[Panels] = {};
    std::int16_t modifiers[Panels] = {};
    std::int16_t largeDigits[DigitEntries] = {};
    std::int16_t smallDigits[DigitEntries] = {};
    PanelRecord panels[Panels] = {};
    std::int16_t modifierBoxes[4][8] = {};
    std::int16_t modifierFigures[2][6] = {};
    std::int16_t eventBattle = 0;
    std::int16_t nameSheet = -1;
};

// One panel's animation after a value change; ends itself when done.
struct HudPopup {
    std::int16_t eventBattle = 0;
    std::int32_t v = 0;
    std::int16_t envelope = 0;
    std::int16_t hold = 0;
    std::int16_t panel = 0;
    std::int16_t kind = 0;
    std::int32_t oldValue = 0;
    std::int32_t maximum = 0;
    std::int32_t amount = 0;
    std::int16_t frame = 0;
    std::int16_t digits[BattleHud::DigitEntries] = {};
    BattleHud::PanelRecord record = {};

    // One frame; true when the popup has finished.
    bool Step();
    // The value shown at the end: old value minus or plus the amount by kind, clamped.
    std::int32_t NewValue() const;
};

// A small generator of its own that drives the shake: 28-bit linear congruential, seeded with 1
// at program start and never reseeded. Returns 0 .. n (n only for the highest few states).
int HudRandom(int n);
// The shake offset of a HudRandom(8) result; no offset outside the eight-entry table.
void HudShakeOffset(int r, float& dx, float& dy);

void BattleHudTaskProc();
void HudPopupTaskProc();
