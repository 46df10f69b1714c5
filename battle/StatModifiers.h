#pragma once
#include <cstdint>

// A unit's or the field's stat modifiers: indices 0..5 are percents, 4..6 also raise the
// attack, guard and resist percents of a unit, index 7 stays 0.
struct StatModifiers {
    static constexpr int Count = 8;
    std::int16_t values[Count] = {};

    std::int16_t& operator[](int i) { return values[i]; }
    std::int16_t operator[](int i) const { return values[i]; }

    // Element-wise sum with 16-bit wrap-around, as the values are stored.
    void Add(const StatModifiers& other) {
        for (int i = 0; i < Count; ++i)
            values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(values[i]) +
                                                  static_cast<std::uint16_t>(other.values[i]));
    }
    bool Any() const {
        for (std::int16_t v : values)
            if (v != 0) return true;
        return false;
    }
    void Clear() { *this = StatModifiers{}; }
};
