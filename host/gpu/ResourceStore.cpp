/*
 * Keeps textures, vertex buffers and index buffers in memory under handles, and checks requests
 * before their data is touched. Creation returns 0 for arguments it refuses. A copy takes its
 * steps in order: CheckCopy resolves the handles and validates the rectangle, CopyPixels moves the
 * bytes without checking again, and NoteCopy passes the source pixels to a video texture's
 * coverage. DrawFits does the checking for draws and caches the highest index between locks.
 */
#include "host/gpu/ResourceStore.h"

#include <algorithm>
#include <cstring>

#include "host/gpu/Device.h"
#include "host/gpu/PixelFormat.h"

namespace host::gpu {

TextureHandle ResourceStore::CreateTexture(int width, int height, std::int32_t format,
                                           std::int32_t pool, bool videoPixels) {
    int bpp = BytesPerPixel(format);
    if (bpp == 0 || width < 1 || height < 1 || width > Device::MaxTextureSize ||
        height > Device::MaxTextureSize || (pool != PoolVideo && pool != PoolSystem)) {
        return 0;
    }
    TextureRecord record;
    record.width = width;
    record.height = height;
    record.format = format;
    record.pool = pool;
    // A video texture made without videoPixels has an empty pixel vector, so CopyPixels must not
    // be used on it.
    if (pool == PoolSystem || videoPixels) {
        record.pixels.assign(static_cast<size_t>(width) * height * bpp, 0);
    }
    if (pool == PoolVideo) record.coverage.Reset(width, height, HasAlpha(format));
    return textures_.Add(std::move(record));
}

std::uint8_t* ResourceStore::LockTexture(TextureHandle handle, int& pitch) {
    TextureRecord* t = textures_.Find(handle);
    // Only system textures can be locked. pitch is written on success only.
    if (!t || t->pool != PoolSystem) return nullptr;
    pitch = t->width * BytesPerPixel(t->format);
    return t->pixels.data();
}

bool ResourceStore::CheckCopy(TextureHandle dst, int dstX, int dstY, TextureHandle src,
                              const Rect& rect, TextureRecord*& dstRecord,
                              TextureRecord*& srcRecord) {
    TextureRecord* d = textures_.Find(dst);
    TextureRecord* s = textures_.Find(src);
    // Formats must match because the bytes are copied unconverted. Refusing d == s also keeps
    // memcpy from seeing overlapping ranges.
    if (!d || !s || d == s || s->pool != PoolSystem || d->format != s->format) return false;
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    if (rect.left < 0 || rect.top < 0 || w <= 0 || h <= 0 || rect.right > s->width ||
        rect.bottom > s->height) {
        return false;
    }
    // Subtracting w avoids the overflow that dstX + w could cause. With a width of 64 and w = 16,
    // dstX may go up to 48; if the rectangle is wider than the target, the limit is negative and
    // every position fails.
    if (dstX < 0 || dstY < 0 || dstX > d->width - w || dstY > d->height - h) return false;
    dstRecord = d;
    srcRecord = s;
    return true;
}

void ResourceStore::CopyPixels(TextureRecord& dst, int dstX, int dstY, const TextureRecord& src,
                               const Rect& rect) {
    int bpp = BytesPerPixel(src.format);
    size_t rowBytes = static_cast<size_t>(rect.right - rect.left) * bpp;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* from =
            src.pixels.data() + (static_cast<size_t>(y) * src.width + rect.left) * bpp;
        std::uint8_t* to =
            dst.pixels.data() + (static_cast<size_t>(dstY + y - rect.top) * dst.width + dstX) * bpp;
        std::memcpy(to, from, rowBytes);
    }
}

void ResourceStore::NoteCopy(TextureRecord& dst, int dstX, int dstY, const TextureRecord& src,
                             const Rect& rect) {
    if (dst.pool != PoolVideo) return;
    const int bpp = BytesPerPixel(src.format);
    // Reads the source, not the target, so it also works for a video texture that keeps no pixels
    // here.
    const std::uint8_t* first =
        src.pixels.data() + (static_cast<size_t>(rect.top) * src.width + rect.left) * bpp;
    dst.coverage.NoteCopy(dstX, dstY, first, src.width * bpp, src.format, rect.right - rect.left,
                          rect.bottom - rect.top);
}

VertexBufferHandle ResourceStore::CreateVertexBuffer(int vertexCount, std::int32_t format) {
    int stride = VertexStride(format);
    // A stride of 0 marks a vertex format that cannot be stored.
    if (stride == 0 || vertexCount < 1 || vertexCount > Device::MaxBufferElements) return 0;
    VertexBufferRecord record;
    record.format = format;
    record.count = vertexCount;
    record.data.assign(static_cast<size_t>(vertexCount) * stride, 0);
    return vertexBuffers_.Add(std::move(record));
}

IndexBufferHandle ResourceStore::CreateIndexBuffer(int indexCount) {
    if (indexCount < 1 || indexCount > Device::MaxBufferElements) return 0;
    IndexBufferRecord record;
    record.indices.assign(static_cast<size_t>(indexCount), 0);
    return indexBuffers_.Add(std::move(record));
}

bool ResourceStore::DrawFits(const VertexBufferRecord& vb, IndexBufferRecord& ib, int vertexCount,
                             int triangleCount) {
    // The whole buffer is scanned only after a lock, so repeated draws from unchanged indices skip
    // the scan.
    if (ib.rangeDirty) {
        ib.maxIndex = *std::max_element(ib.indices.begin(), ib.indices.end());
        ib.rangeDirty = false;
    }
    if (vertexCount < 1 || triangleCount < 1 || vertexCount > vb.count) return false;
    size_t indexCount = static_cast<size_t>(triangleCount) * 3;
    if (indexCount > ib.indices.size()) return false;
    // The limit is this draw's vertexCount, not the size of the buffer. With 100 vertices and a
    // highest index of 150, a draw of 2 triangles still fits if its first 6 indices are below 100.
    if (ib.maxIndex < vertexCount) return true;
    // Some index of the buffer is out of range: look at the ones this draw uses.
    for (size_t i = 0; i < indexCount; ++i) {
        if (ib.indices[i] >= vertexCount) return false;
    }
    return true;
}

}  // namespace host::gpu
