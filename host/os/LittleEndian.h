/*
 * Reads and writes fixed-width little-endian values in a caller's buffer, byte by byte, so neither
 * the host's byte order nor alignment matters. Each access passes through Fits, and one miss
 * clears ok_ for good, so a caller can handle a whole record and ask Ok() once at the end. The
 * buffer is not owned and must outlive the reader or writer.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

// Reads little-endian fields at stated offsets of a byte buffer. A read past the end yields 0
// and marks the reader as failed, so a short record is noticed instead of read wild.
class LeReader {
  public:
    LeReader(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

    bool Ok() const { return ok_; }
    std::size_t Size() const { return size_; }

    std::uint8_t U8(std::size_t at) { return Fits(at, 1) ? data_[at] : 0; }
    std::int8_t I8(std::size_t at) { return static_cast<std::int8_t>(U8(at)); }
    // The low byte comes first: 34 12 in hex reads as 0x1234.
    std::uint16_t U16(std::size_t at) {
        return Fits(at, 2) ? static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8) : 0;
    }
    std::int16_t I16(std::size_t at) { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) {
        if (!Fits(at, 4)) return 0;
        // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit a
        // signed int.
        return static_cast<std::uint32_t>(data_[at]) |
               static_cast<std::uint32_t>(data_[at + 1]) << 8 |
               static_cast<std::uint32_t>(data_[at + 2]) << 16 |
               static_cast<std::uint32_t>(data_[at + 3]) << 24;
    }
    std::int32_t I32(std::size_t at) { return static_cast<std::int32_t>(U32(at)); }
    // Copies the bits because reading them through a float pointer would break the aliasing rules.
    // Past the end this gives 0.0.
    float F32(std::size_t at) {
        std::uint32_t bits = U32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // On a miss `out` is left untouched, not zeroed.
    bool Bytes(std::size_t at, void* out, std::size_t n) {
        if (!Fits(at, n)) return false;
        std::memcpy(out, data_ + at, n);
        return true;
    }

  private:
    bool Fits(std::size_t at, std::size_t n) {
        // Subtracts because at + n could wrap around; the first test keeps size_ - at from going
        // below zero. With size 10, four bytes at 8 fail (4 > 2).
        if (at > size_ || n > size_ - at) {
            ok_ = false;
            return false;
        }
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    bool ok_ = true;
};

// Writes little-endian fields at stated offsets of a byte buffer; writes past the end are
// dropped and mark the writer as failed.
class LeWriter {
  public:
    LeWriter(void* data, std::size_t size) : data_(static_cast<std::uint8_t*>(data)), size_(size) {}

    bool Ok() const { return ok_; }

    void U8(std::size_t at, std::uint8_t v) {
        if (Fits(at, 1)) data_[at] = v;
    }
    void I8(std::size_t at, std::int8_t v) { U8(at, static_cast<std::uint8_t>(v)); }
    void U16(std::size_t at, std::uint16_t v) {
        if (!Fits(at, 2)) return;
        data_[at] = v & 0xff;
        data_[at + 1] = v >> 8;
    }
    void I16(std::size_t at, std::int16_t v) { U16(at, static_cast<std::uint16_t>(v)); }
    void U32(std::size_t at, std::uint32_t v) {
        // The whole field is checked first, so one that straddles the end is not written in part.
        if (!Fits(at, 4)) return;
        for (int i = 0; i < 4; ++i) data_[at + i] = (v >> (8 * i)) & 0xff;
    }
    void I32(std::size_t at, std::int32_t v) { U32(at, static_cast<std::uint32_t>(v)); }
    void F32(std::size_t at, float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(at, bits);
    }
    void Bytes(std::size_t at, const void* in, std::size_t n) {
        if (Fits(at, n)) std::memcpy(data_ + at, in, n);
    }

  private:
    bool Fits(std::size_t at, std::size_t n) {
        if (at > size_ || n > size_ - at) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::uint8_t* data_;
    std::size_t size_;
    bool ok_ = true;
};

}  // namespace host
