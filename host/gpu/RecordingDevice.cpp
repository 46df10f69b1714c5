/*
 * Logs device calls and applies their effects to plain memory. A logged call goes through Record
 * before its arguments are checked, so refused calls show up too; it then changes the resource
 * store, the current state or the back buffer. A draw only stores a snapshot of the state with a
 * verdict on whether the bound buffers could serve it. Loss is a flag that makes Present fail
 * until a Reset succeeds. Reset also removes the video textures, while system textures and the
 * vertex and index buffers stay.
 */
#include "host/gpu/RecordingDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/gpu/PixelFormat.h"

namespace host::gpu {
namespace {

// Each call's name as Describe writes it.
const char* CallName(Call call) {
    // There is no default case, so a compiler that checks switches over enums can point out a call
    // without a name. The "?" below covers values outside the enum.
    switch (call) {
        case Call::CreateTexture:
            return "CreateTexture";
        case Call::ReleaseTexture:
            return "ReleaseTexture";
        case Call::LockTexture:
            return "LockTexture";
        case Call::UnlockTexture:
            return "UnlockTexture";
        case Call::CopyRect:
            return "CopyRect";
        case Call::CreateVertexBuffer:
            return "CreateVertexBuffer";
        case Call::ReleaseVertexBuffer:
            return "ReleaseVertexBuffer";
        case Call::LockVertexBuffer:
            return "LockVertexBuffer";
        case Call::UnlockVertexBuffer:
            return "UnlockVertexBuffer";
        case Call::CreateIndexBuffer:
            return "CreateIndexBuffer";
        case Call::ReleaseIndexBuffer:
            return "ReleaseIndexBuffer";
        case Call::LockIndexBuffer:
            return "LockIndexBuffer";
        case Call::UnlockIndexBuffer:
            return "UnlockIndexBuffer";
        case Call::SetBlendMode:
            return "SetBlendMode";
        case Call::SetColorOp:
            return "SetColorOp";
        case Call::SetFilter:
            return "SetFilter";
        case Call::SetTexture:
            return "SetTexture";
        case Call::SetTransform:
            return "SetTransform";
        case Call::SetViewport:
            return "SetViewport";
        case Call::SetVertexBuffer:
            return "SetVertexBuffer";
        case Call::SetIndexBuffer:
            return "SetIndexBuffer";
        case Call::DrawIndexedTriangles:
            return "DrawIndexedTriangles";
        case Call::Clear:
            return "Clear";
        case Call::BeginScene:
            return "BeginScene";
        case Call::EndScene:
            return "EndScene";
        case Call::Present:
            return "Present";
        case Call::TestCooperativeLevel:
            return "TestCooperativeLevel";
        case Call::Reset:
            return "Reset";
        case Call::LockBackBuffer:
            return "LockBackBuffer";
        case Call::UnlockBackBuffer:
            return "UnlockBackBuffer";
    }
    return "?";
}

// How many arguments Describe prints for each call.
int ArgumentCount(Call call) {
    // These counts must agree with what each method passes to Record, since Describe leaves out
    // anything beyond them. The default covers the calls recorded without arguments, such as
    // BeginScene.
    switch (call) {
        case Call::CreateTexture:
        case Call::CopyRect:
        case Call::SetViewport:
            return 4;
        case Call::CreateVertexBuffer:
        case Call::DrawIndexedTriangles:
            return 2;
        case Call::CreateIndexBuffer:
        case Call::ReleaseTexture:
        case Call::LockTexture:
        case Call::UnlockTexture:
        case Call::ReleaseVertexBuffer:
        case Call::LockVertexBuffer:
        case Call::UnlockVertexBuffer:
        case Call::ReleaseIndexBuffer:
        case Call::LockIndexBuffer:
        case Call::UnlockIndexBuffer:
        case Call::SetBlendMode:
        case Call::SetColorOp:
        case Call::SetFilter:
        case Call::SetTexture:
        case Call::SetTransform:
        case Call::SetVertexBuffer:
        case Call::SetIndexBuffer:
        case Call::Clear:
        case Call::Present:
        case Call::TestCooperativeLevel:
        case Call::Reset:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// The back buffer comes first because allocating it may correct the size, and the viewport must
// cover the corrected one.
RecordingDevice::RecordingDevice(const PresentParameters& parameters) : parameters_(parameters) {
    AllocateBackBuffer();
    state_.viewport.width = parameters_.backBufferWidth;
    state_.viewport.height = parameters_.backBufferHeight;
}

// Corrects parameters_ in place, so Parameters() reports what is really in use. A request for 0 x
// 600 becomes 1 x 600, and an unsupported format becomes X8R8G8B8. The rest of the class relies on
// this: the pixel size of the back buffer is never 0 and the buffer is never empty.
void RecordingDevice::AllocateBackBuffer() {
    if (BytesPerPixel(parameters_.backBufferFormat) == 0) {
        parameters_.backBufferFormat = FormatX8R8G8B8;
    }
    parameters_.backBufferWidth = std::clamp(parameters_.backBufferWidth, 1, MaxTextureSize);
    parameters_.backBufferHeight = std::clamp(parameters_.backBufferHeight, 1, MaxTextureSize);
    // Rows are packed without padding, so 640 x 480 in R5G6B5 takes 614400 bytes. Old contents are
    // dropped, also when the size stays the same.
    backBuffer_.assign(static_cast<size_t>(parameters_.backBufferWidth) *
                           parameters_.backBufferHeight *
                           BytesPerPixel(parameters_.backBufferFormat),
                       0);
}

// Arguments that a call does not have stay 0. Switching recording off skips only the log entry;
// the caller goes on to do its work.
void RecordingDevice::Record(Call call, std::int64_t a, std::int64_t b, std::int64_t c,
                             std::int64_t d) {
    if (recording_) calls_.push_back({call, a, b, c, d});
}

// Writes the name, then the arguments in the order they were recorded: a viewport of 640 x 480 at
// the origin gives "SetViewport 0 0 640 480". Clear prints its colour as eight hex digits, as in
// "Clear 0xFF0000FF".
std::string RecordingDevice::Describe(const RecordedCall& call) {
    std::string text = CallName(call.call);
    const std::int64_t args[4] = {call.a, call.b, call.c, call.d};
    // Room enough for the longest case: a space, the 20 characters of the lowest 64-bit number and
    // the terminator.
    char number[32];
    for (int i = 0; i < ArgumentCount(call.call); ++i) {
        if (call.call == Call::Clear) {
            std::snprintf(number, sizeof(number), " 0x%08llX",
                          static_cast<unsigned long long>(args[i]));
        } else {
            // The cast matches %lld, as std::int64_t is a plain long on some platforms.
            std::snprintf(number, sizeof(number), " %lld", static_cast<long long>(args[i]));
        }
        text += number;
    }
    return text;
}

std::vector<std::string> RecordingDevice::CallLog() const {
    std::vector<std::string> log;
    log.reserve(calls_.size());
    for (const RecordedCall& call : calls_) log.push_back(Describe(call));
    return log;
}

// Resources, states and the reset and present counters are left alone, so a test can set up a
// scene, clear the log and look only at what follows.
void RecordingDevice::ClearRecord() {
    calls_.clear();
    draws_.clear();
}

TextureHandle RecordingDevice::CreateTexture(int width, int height, std::int32_t format,
                                             std::int32_t pool) {
    Record(Call::CreateTexture, width, height, format, pool);
    NoteChange();
    // The last argument makes the store keep pixels for video textures as well. CopyRect and
    // TexturePixels depend on it.
    return store_.CreateTexture(width, height, format, pool, true);
}

void RecordingDevice::ReleaseTexture(TextureHandle texture) {
    Record(Call::ReleaseTexture, texture);
    NoteChange();
    store_.RemoveTexture(texture);
}

// Leaves desc untouched when the handle is unknown. The query is not logged.
bool RecordingDevice::DescribeTexture(TextureHandle texture, TextureDesc& desc) const {
    const TextureRecord* t = store_.Texture(texture);
    if (!t) return false;
    desc = {t->width, t->height, t->format, t->pool};
    return true;
}

// Gives null for a video texture or an unknown handle, and pitch is then not set. The pointer
// leads straight into the stored pixels, which is why UnlockTexture has nothing to copy back.
std::uint8_t* RecordingDevice::LockTexture(TextureHandle texture, int& pitch) {
    Record(Call::LockTexture, texture);
    NoteChange();
    return store_.LockTexture(texture, pitch);
}

void RecordingDevice::UnlockTexture(TextureHandle texture) {
    Record(Call::UnlockTexture, texture);
}

// Coverage is tracked for video textures only, so a system texture answers false even if all its
// pixels are opaque.
bool RecordingDevice::TexelsOpaque(TextureHandle texture, const Rect& texels) const {
    const TextureRecord* t = store_.Texture(texture);
    return t && t->pool == PoolVideo &&
           t->coverage.AllOpaque(texels.left, texels.top, texels.right, texels.bottom);
}

bool RecordingDevice::CopyRect(TextureHandle dst, int dstX, int dstY, TextureHandle src,
                               const Rect& srcRect) {
    // The source rectangle does not fit in the four arguments, so the log cannot tell two copies
    // apart that differ only in it.
    Record(Call::CopyRect, dst, src, dstX, dstY);
    NoteChange();
    TextureRecord* d = nullptr;
    TextureRecord* s = nullptr;
    // d and s are set only when the check passes. A refused copy changes neither the pixels nor
    // the coverage.
    if (!store_.CheckCopy(dst, dstX, dstY, src, srcRect, d, s)) return false;
    ResourceStore::CopyPixels(*d, dstX, dstY, *s, srcRect);
    ResourceStore::NoteCopy(*d, dstX, dstY, *s, srcRect);
    return true;
}

VertexBufferHandle RecordingDevice::CreateVertexBuffer(int vertexCount, std::int32_t vertexFormat) {
    Record(Call::CreateVertexBuffer, vertexCount, vertexFormat);
    NoteChange();
    return store_.CreateVertexBuffer(vertexCount, vertexFormat);
}

void RecordingDevice::ReleaseVertexBuffer(VertexBufferHandle buffer) {
    Record(Call::ReleaseVertexBuffer, buffer);
    NoteChange();
    store_.RemoveVertexBuffer(buffer);
}

void* RecordingDevice::LockVertexBuffer(VertexBufferHandle buffer) {
    Record(Call::LockVertexBuffer, buffer);
    NoteChange();
    VertexBufferRecord* vb = store_.VertexBuffer(buffer);
    return vb ? vb->data.data() : nullptr;
}

void RecordingDevice::UnlockVertexBuffer(VertexBufferHandle buffer) {
    Record(Call::UnlockVertexBuffer, buffer);
}

IndexBufferHandle RecordingDevice::CreateIndexBuffer(int indexCount) {
    Record(Call::CreateIndexBuffer, indexCount);
    NoteChange();
    return store_.CreateIndexBuffer(indexCount);
}

void RecordingDevice::ReleaseIndexBuffer(IndexBufferHandle buffer) {
    Record(Call::ReleaseIndexBuffer, buffer);
    NoteChange();
    store_.RemoveIndexBuffer(buffer);
}

std::uint16_t* RecordingDevice::LockIndexBuffer(IndexBufferHandle buffer) {
    Record(Call::LockIndexBuffer, buffer);
    NoteChange();
    IndexBufferRecord* ib = store_.IndexBuffer(buffer);
    if (!ib) return nullptr;
    // The caller may now write any index, so the cached maximum can no longer be relied on;
    // DrawFits works it out again at the next draw. Indices changed after that draw need a new
    // lock, or the old maximum is used.
    ib->rangeDirty = true;
    return ib->indices.data();
}

void RecordingDevice::UnlockIndexBuffer(IndexBufferHandle buffer) {
    Record(Call::UnlockIndexBuffer, buffer);
}

void RecordingDevice::SetBlendMode(int code) {
    Record(Call::SetBlendMode, code);
    // A code out of range is logged but leaves the last valid mode in force. The test relies on
    // the blend codes being consecutive.
    if (code >= BlendOpaque && code <= BlendAdditive) state_.blendMode = code;
}

void RecordingDevice::SetColorOp(int code) {
    Record(Call::SetColorOp, code);
    if (code >= 1 && code <= 9) state_.colorOp = code;
}

void RecordingDevice::SetFilter(int code) {
    Record(Call::SetFilter, code);
    if (code == FilterPoint || code == FilterLinear) state_.filter = code;
}

// The handle is stored without a lookup, so 0 or an unknown one is accepted here and appears in
// later draw snapshots.
void RecordingDevice::SetTexture(TextureHandle texture) {
    Record(Call::SetTexture, texture);
    state_.texture = texture;
}

void RecordingDevice::SetTransform(Transform which, const Matrix& matrix) {
    // Only the slot is logged. The matrix itself can be seen through GetTransform or in the state
    // of a recorded draw.
    Record(Call::SetTransform, static_cast<int>(which));
    state_.transforms[static_cast<int>(which)] = matrix;
}

Matrix RecordingDevice::GetTransform(Transform which) const {
    return state_.transforms[static_cast<int>(which)];
}

void RecordingDevice::SetViewport(const Viewport& viewport) {
    Record(Call::SetViewport, viewport.x, viewport.y, viewport.width, viewport.height);
    // Kept exactly as given, even if it reaches outside the back buffer; Clear does its own
    // clipping.
    state_.viewport = viewport;
}

void RecordingDevice::SetVertexBuffer(VertexBufferHandle buffer) {
    Record(Call::SetVertexBuffer, buffer);
    state_.vertexBuffer = buffer;
}

void RecordingDevice::SetIndexBuffer(IndexBufferHandle buffer) {
    Record(Call::SetIndexBuffer, buffer);
    state_.indexBuffer = buffer;
}

void RecordingDevice::DrawIndexedTriangles(int vertexCount, int triangleCount) {
    Record(Call::DrawIndexedTriangles, vertexCount, triangleCount);
    VertexBufferRecord* vb = store_.VertexBuffer(state_.vertexBuffer);
    IndexBufferRecord* ib = store_.IndexBuffer(state_.indexBuffer);
    // Worked out even when recording is off, because DrawFits also refreshes the cached index
    // range.
    bool drawn = vb && ib && ResourceStore::DrawFits(*vb, *ib, vertexCount, triangleCount);
    // state_ is copied, so later state changes do not alter draws already recorded.
    if (recording_) draws_.push_back({state_, vertexCount, triangleCount, drawn});
}

// Fills the part of the viewport that lies on the back buffer. With x = -10 and width 50, the
// columns run from 0 to 39. A viewport wholly outside, or one without area, changes no pixel.
void RecordingDevice::Clear(std::uint32_t argb) {
    Record(Call::Clear, argb);
    int bpp = BytesPerPixel(parameters_.backBufferFormat);
    int x0 = std::max(state_.viewport.x, 0);
    int y0 = std::max(state_.viewport.y, 0);
    int x1 = std::min(state_.viewport.x + state_.viewport.width, parameters_.backBufferWidth);
    int y1 = std::min(state_.viewport.y + state_.viewport.height, parameters_.backBufferHeight);
    if (x0 >= x1 || y0 >= y1) return;
    // One pixel packed once, then copied along the first row and down the rest.
    std::uint8_t packed[4];
    WritePixel(parameters_.backBufferFormat, argb, packed);
    size_t pitch = static_cast<size_t>(parameters_.backBufferWidth) * bpp;
    std::uint8_t* first = backBuffer_.data() + static_cast<size_t>(y0) * pitch + x0 * bpp;
    for (int x = 0; x < x1 - x0; ++x) std::memcpy(first + x * bpp, packed, bpp);
    size_t rowBytes = static_cast<size_t>(x1 - x0) * bpp;
    // Starts one row down, since the first row is already filled and serves as the source for the
    // others.
    for (int y = y0 + 1; y < y1; ++y) {
        std::memcpy(first + static_cast<size_t>(y - y0) * pitch, first, rowBytes);
    }
}

void RecordingDevice::BeginScene() {
    Record(Call::BeginScene);
}

void RecordingDevice::EndScene() {
    Record(Call::EndScene);
}

// Logs 1 for success and 0 when lost, and counts successful presents only.
bool RecordingDevice::Present() {
    Record(Call::Present, lost_ ? 0 : 1);
    if (lost_) return false;
    ++presentCount_;
    return true;
}

// The sense is opposite to Present: here 1 means lost and 0 means ready.
int RecordingDevice::TestCooperativeLevel() {
    Record(Call::TestCooperativeLevel, lost_ ? 1 : 0);
    return lost_ ? 1 : 0;
}

bool RecordingDevice::Reset(const PresentParameters& parameters) {
    Record(Call::Reset, failResets_ ? 0 : 1);
    NoteChange();
    // Failed resets count too.
    ++resetCount_;
    // Video memory goes whether or not the reset succeeds.
    std::vector<TextureHandle> video;
    // The handles are gathered first so that no texture is removed while the store is being
    // walked.
    store_.ForEachTexture([&](TextureHandle handle, TextureRecord& t) {
        if (t.pool == PoolVideo) video.push_back(handle);
    });
    for (TextureHandle handle : video) store_.RemoveTexture(handle);
    // A failed reset keeps the old parameters, back buffer contents and state, but the video
    // textures are already gone.
    if (failResets_) {
        lost_ = true;
        return false;
    }
    parameters_ = parameters;
    AllocateBackBuffer();
    // The viewport has to be set after this line, which puts every state back to its default.
    state_ = DeviceState{};
    state_.viewport.width = parameters_.backBufferWidth;
    state_.viewport.height = parameters_.backBufferHeight;
    lost_ = false;
    return true;
}

// The pointer leads into the back buffer itself and must not be used after a successful Reset,
// which may reallocate it. A lost device still hands it out.
std::uint8_t* RecordingDevice::LockBackBuffer(BackBufferDesc& desc) {
    Record(Call::LockBackBuffer);
    desc.width = parameters_.backBufferWidth;
    desc.height = parameters_.backBufferHeight;
    desc.format = parameters_.backBufferFormat;
    desc.pitch = desc.width * BytesPerPixel(desc.format);
    return backBuffer_.data();
}

void RecordingDevice::UnlockBackBuffer() {
    Record(Call::UnlockBackBuffer);
    NoteChange();
}

// argb needs room for width times height values, filled row by row from the start of the buffer.
// One running index is enough because rows have no padding. The read is not logged, so checking
// the picture leaves the call log as it was.
bool RecordingDevice::ReadBackBuffer(std::uint32_t* argb) {
    int bpp = BytesPerPixel(parameters_.backBufferFormat);
    size_t count = static_cast<size_t>(parameters_.backBufferWidth) * parameters_.backBufferHeight;
    for (size_t i = 0; i < count; ++i) {
        argb[i] = ReadPixel(parameters_.backBufferFormat, backBuffer_.data() + i * bpp);
    }
    return true;
}

// Returns the stored pixels, not a copy, so the pointer must not be kept past the texture's
// release.
const std::vector<std::uint8_t>* RecordingDevice::TexturePixels(TextureHandle texture) const {
    const TextureRecord* t = store_.Texture(texture);
    return t ? &t->pixels : nullptr;
}

const VertexBufferRecord* RecordingDevice::VertexBufferOf(VertexBufferHandle buffer) {
    return store_.VertexBuffer(buffer);
}

const IndexBufferRecord* RecordingDevice::IndexBufferOf(IndexBufferHandle buffer) {
    return store_.IndexBuffer(buffer);
}

}  // namespace host::gpu
