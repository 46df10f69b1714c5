#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

// A buffer an archive loader hands over to its caller. It owns its bytes and frees them itself;
// an empty buffer (size 0) is what a failed load leaves.
class ArchiveBuffer {
  public:
    ArchiveBuffer() = default;
    ArchiveBuffer(ArchiveBuffer&& other) noexcept
        : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
    ArchiveBuffer& operator=(ArchiveBuffer&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    // Replaces the contents with `size` uninitialised bytes; false (and empty) when the memory
    // cannot be had or size is 0.
    bool Allocate(std::uint32_t size) {
        Reset();
        if (size == 0) return false;
        data_.reset(static_cast<std::uint8_t*>(std::malloc(size)));
        if (!data_) return false;
        size_ = size;
        return true;
    }
    void Reset() {
        data_.reset();
        size_ = 0;
    }

    std::uint8_t* Data() { return data_.get(); }
    const std::uint8_t* Data() const { return data_.get(); }
    std::uint32_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

  private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    std::uint32_t size_ = 0;
};
