#pragma once
#include <cstdint>
#include <vector>

#include "host/gpu/GpuMath.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/TexelCoverage.h"

namespace host::gpu {

struct TextureRecord {
    int width = 0;
    int height = 0;
    std::int32_t format = FormatUnknown;
    std::int32_t pool = PoolSystem;
    std::vector<std::uint8_t> pixels;  // system memory; empty for a GL video texture
    std::uint32_t native = 0;          // the back end's own object
    TexelCoverage coverage;            // video textures: what their pixels can show
    std::uint32_t serial = 0;          // GL video textures: changes with every copy into it
};

struct VertexBufferRecord {
    std::int32_t format = 0;
    int count = 0;
    std::vector<std::uint8_t> data;
};

struct IndexBufferRecord {
    std::vector<std::uint16_t> indices;
    bool rangeDirty = true;      // maxIndex is stale
    std::uint16_t maxIndex = 0;  // highest index held, for the draw's range check
};

// The states that persist across draws and frames.
struct DeviceState {
    int blendMode = BlendOpaque;
    int colorOp = ColorOpDefault;
    int filter = FilterPoint;
    TextureHandle texture = 0;
    Matrix transforms[3] = {MatrixIdentity(), MatrixIdentity(), MatrixIdentity()};
    Viewport viewport;
    VertexBufferHandle vertexBuffer = 0;
    IndexBufferHandle indexBuffer = 0;
};

// Generation-checked slots: a released handle never names a later resource.
template <class T>
class HandleTable {
  public:
    std::uint32_t Add(T&& value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(entries_.size());
            if (index >= IndexMask) return 0;
            entries_.push_back({});
        }
        Entry& e = entries_[index];
        e.value = static_cast<T&&>(value);
        e.used = true;
        e.generation = (e.generation + 1) & GenerationMask;
        if (e.generation == 0) e.generation = 1;
        return (e.generation << IndexBits) | (index + 1);
    }
    T* Find(std::uint32_t handle) {
        std::uint32_t slot = handle & IndexMask;
        if (slot == 0 || slot > entries_.size()) return nullptr;
        Entry& e = entries_[slot - 1];
        if (!e.used || e.generation != (handle >> IndexBits)) return nullptr;
        return &e.value;
    }
    const T* Find(std::uint32_t handle) const {
        return const_cast<HandleTable*>(this)->Find(handle);
    }
    bool Remove(std::uint32_t handle) {
        if (!Find(handle)) return false;
        std::uint32_t index = (handle & IndexMask) - 1;
        entries_[index].used = false;
        entries_[index].value = T{};
        free_.push_back(index);
        return true;
    }
    // Calls fn(handle, value) for every live entry.
    template <class F>
    void ForEach(F&& fn) {
        for (std::uint32_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].used)
                fn((entries_[i].generation << IndexBits) | (i + 1), entries_[i].value);
        }
    }
    int Count() const { return static_cast<int>(entries_.size() - free_.size()); }

  private:
    static constexpr int IndexBits = 20;
    static constexpr std::uint32_t IndexMask = (1u << IndexBits) - 1;
    static constexpr std::uint32_t GenerationMask = (1u << (32 - IndexBits)) - 1;
    struct Entry {
        T value{};
        std::uint32_t generation = 0;
        bool used = false;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
};

// The CPU side of every resource, shared by the GL and the recording device.
class ResourceStore {
  public:
    // Checks the arguments; video textures get pixels only when videoPixels is set.
    TextureHandle CreateTexture(int width, int height, std::int32_t format, std::int32_t pool,
                                bool videoPixels);
    TextureRecord* Texture(TextureHandle handle) { return textures_.Find(handle); }
    const TextureRecord* Texture(TextureHandle handle) const { return textures_.Find(handle); }
    bool RemoveTexture(TextureHandle handle) { return textures_.Remove(handle); }
    std::uint8_t* LockTexture(TextureHandle handle, int& pitch);

    // Checks a copy; on success dst and src point at the two records.
    bool CheckCopy(TextureHandle dst, int dstX, int dstY, TextureHandle src, const Rect& rect,
                   TextureRecord*& dstRecord, TextureRecord*& srcRecord);
    // Copies the rectangle between the two records' pixels (both must have them).
    static void CopyPixels(TextureRecord& dst, int dstX, int dstY, const TextureRecord& src,
                           const Rect& rect);
    // Keeps a video texture's coverage up to date with a checked copy into it.
    static void NoteCopy(TextureRecord& dst, int dstX, int dstY, const TextureRecord& src,
                         const Rect& rect);

    VertexBufferHandle CreateVertexBuffer(int vertexCount, std::int32_t format);
    VertexBufferRecord* VertexBuffer(VertexBufferHandle handle) {
        return vertexBuffers_.Find(handle);
    }
    bool RemoveVertexBuffer(VertexBufferHandle handle) { return vertexBuffers_.Remove(handle); }
    IndexBufferHandle CreateIndexBuffer(int indexCount);
    IndexBufferRecord* IndexBuffer(IndexBufferHandle handle) { return indexBuffers_.Find(handle); }
    bool RemoveIndexBuffer(IndexBufferHandle handle) { return indexBuffers_.Remove(handle); }
    // Whether a draw of triangleCount triangles over vertexCount vertices stays inside both
    // buffers.
    static bool DrawFits(const VertexBufferRecord& vb, IndexBufferRecord& ib, int vertexCount,
                         int triangleCount);

    template <class F>
    void ForEachTexture(F&& fn) {
        textures_.ForEach(fn);
    }
    template <class F>
    void ForEachVertexBuffer(F&& fn) {
        vertexBuffers_.ForEach(fn);
    }
    template <class F>
    void ForEachIndexBuffer(F&& fn) {
        indexBuffers_.ForEach(fn);
    }
    int TextureCount() const { return textures_.Count(); }

  private:
    HandleTable<TextureRecord> textures_;
    HandleTable<VertexBufferRecord> vertexBuffers_;
    HandleTable<IndexBufferRecord> indexBuffers_;
};

}  // namespace host::gpu
