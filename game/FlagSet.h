#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// A fixed set of numbered bits kept as bytes: bit n is bit (n mod 8) of byte n / 8, least
// significant bit first, which is also how the save file stores the sets.
//
// Numbers come from scripts and rule tables; one outside 0..Bits-1 sets and clears nothing and
// tests as 0 rather than touching memory beside the set.
template <std::size_t Bits>
class FlagSet {
    static_assert(Bits % 8 == 0, "a flag set is whole bytes");

  public:
    static constexpr std::size_t BitCount = Bits;
    static constexpr std::size_t ByteCount = Bits / 8;

    static constexpr bool InRange(std::int64_t n) {
        return n >= 0 && n < static_cast<std::int64_t>(Bits);
    }

    void Set(std::int64_t n) {
        if (InRange(n)) bytes_[n >> 3] |= Mask(n);
    }
    void Clear(std::int64_t n) {
        if (InRange(n)) bytes_[n >> 3] &= static_cast<std::uint8_t>(~Mask(n));
    }
    void Assign(std::int64_t n, bool on) { on ? Set(n) : Clear(n); }
    bool Test(std::int64_t n) const { return InRange(n) && (bytes_[n >> 3] & Mask(n)) != 0; }
    void ClearAll() { bytes_.fill(0); }

    // The stored form, for the save file's readers and writers.
    std::uint8_t* Bytes() { return bytes_.data(); }
    const std::uint8_t* Bytes() const { return bytes_.data(); }

  private:
    static constexpr std::uint8_t Mask(std::int64_t n) {
        return static_cast<std::uint8_t>(1u << (n & 7));
    }

    std::array<std::uint8_t, ByteCount> bytes_{};
};

// The game's four sets: the game flags (per save slot) and the three marks kept for the
// installation (event pictures seen, scenario scripts read, map scripts played).
using GameFlagSet = FlagSet<65536>;
using EventPictureSet = FlagSet<2048>;
using ScriptReadSet = FlagSet<4096>;
using MapScriptReadSet = FlagSet<1024>;
