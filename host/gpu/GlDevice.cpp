/*
 * Collects a frame's clears and draws as commands and turns them into OpenGL calls at Present, or
 * earlier when the pixels are read or written directly or a texture the commands sample is about
 * to change or go. DrawIndexedTriangles and Clear append to record_, and Execute replays it from
 * executed_ on, cut to rectangles. Present compares record_ with shown_, the commands of the
 * picture last shown, to choose those rectangles, then swaps the two. The pixels land in the
 * window's own buffer when direct_ is set, otherwise in an offscreen target that Show blits. The
 * bound and applied members mirror GL state so that repeated settings are skipped; code that
 * changes this state without them must invalidate them.
 */
#include "host/gpu/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/gpu/DrawFootprint.h"
#include "host/gpu/PixelFormat.h"
#include "host/window/Window.h"

namespace host::gpu {
namespace {

// Screen vertices are back-buffer pixels whose centres lie on whole numbers; GL puts pixel
// centres on halves, hence the half pixel. World vertices keep the same rule through a half-pixel
// shift in clip space. Clip z runs 0..w and rows run top to bottom in the target, so y and z are
// remapped for GL. The window's own buffer has its rows bottom to top: drawn there, the clip
// origin goes to the upper left and the viewport is counted from the bottom, so that every pixel
// lands in the same memory row as in the target, edges on pixel centres included.
constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform int uScreen;
uniform mat4 uTransform;
uniform vec4 uViewport;
out vec4 vColor;
out vec2 vUv;
void main() {
    if (uScreen == 1) {
        float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
        float x = (aPosition.x + 0.5 - uViewport.x) / uViewport.z * 2.0 - 1.0;
        float y = (aPosition.y + 0.5 - uViewport.y) / uViewport.w * 2.0 - 1.0;
        float z = clamp(aPosition.z, 0.0, 1.0) * 2.0 - 1.0;
        gl_Position = vec4(x, y, z, 1.0) * w;
    } else {
        vec4 c = uTransform * vec4(aPosition.xyz, 1.0);
        gl_Position = vec4(c.x + c.w / uViewport.z, -c.y + c.w / uViewport.w, 2.0 * c.z - c.w, c.w);
    }
    vColor = aColor;
    vUv = aUv;
}
)";

constexpr const char* FragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uColorOp;
out vec4 oColor;
void main() {
    vec4 d = vColor;
    vec4 c = d;
    if (uHasTexture == 1) {
        vec4 t = texture(uTexture, vUv);
        switch (uColorOp) {
            case 1: c = t; break;
            case 2: c = d; break;
            case 3:
            case 5: c = t * d; break;
            case 4: c = vec4(d.rgb, t.a * d.a); break;
            case 7: c = vec4(clamp(d.rgb - t.rgb, 0.0, 1.0), t.a * d.a); break;
            case 8: c = vec4(clamp(t.rgb + d.rgb, 0.0, 1.0), t.a * d.a); break;
            case 9: c = vec4(clamp(t.rgb - d.rgb, 0.0, 1.0), t.a * d.a); break;
            default: c = vec4(t.rgb * d.rgb, t.a); break;
        }
    }
    // The alpha test works on the 8-bit alpha: "greater than 0".
    if (floor(c.a * 255.0 + 0.5) <= 0.0) discard;
    oColor = c;
}
)";

// How GL stores a texture, and how the texels handed to it lie in memory. An upload must use the
// pair for its source's format.
struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

// The X formats share the layouts of their A partners, so their unused bits arrive as alpha;
// CreateTexture hides them with a swizzle. An unlisted format returns false and leaves `out` as it
// was.
bool GlFormatOf(std::int32_t format, GlFormat& out) {
    switch (format) {
        case FormatA8R8G8B8:
        case FormatX8R8G8B8:
            out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
            return true;
        case FormatR5G6B5:
            out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            return true;
        case FormatA1R5G5B5:
        case FormatX1R5G5B5:
            out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
            return true;
        case FormatA4R4G4B4:
        case FormatX4R4G4B4:
            out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
            return true;
        default:
            return false;
    }
}

// A non-zero result belongs to the caller. On failure the log is written out, the shader object is
// deleted and 0 is returned.
GLuint CompileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        SDL_Log("shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The back-buffer pixels a viewport clips to.
Rect ViewportRect(const Viewport& v) {
    // A negative size counts as 0, so the rectangle is empty rather than inside out, and Execute
    // finds no piece of it to draw.
    return {v.x, v.y, v.x + std::max(v.width, 0), v.y + std::max(v.height, 0)};
}

SDL_Window* Sdl(Window* window) {
    return static_cast<SDL_Window*>(window->Native());
}

}  // namespace

// Gives null when any step fails. A half-made device is then destroyed on return, and its
// destructor frees whatever Init had created, so Init can simply return false midway.
std::unique_ptr<GlDevice> GlDevice::Create(Window* window, const PresentParameters& parameters) {
    if (!window || !window->Native()) return nullptr;
    if (!(SDL_GetWindowFlags(Sdl(window)) & SDL_WINDOW_OPENGL)) return nullptr;
    std::unique_ptr<GlDevice> device(new GlDevice());
    if (!device->Init(window, parameters)) return nullptr;
    return device;
}

bool GlDevice::Init(Window* window, const PresentParameters& parameters) {
    window_ = window;
    parameters_ = parameters;
    // SDL reads these attributes when the context is created, so they have to be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    context_ = SDL_GL_CreateContext(Sdl(window));
    if (!context_) return false;
    if (!MakeCurrent()) return false;
    // epoxy gives the version as major times ten plus minor: 33 is the 3.3 that the shaders are
    // written for.
    if (epoxy_gl_version() < 33) return false;
    // A window presents without waiting for the display's refresh; full screen waits for one.
    SDL_GL_SetSwapInterval(parameters.windowed ? 0 : 1);

    GLuint vs = CompileShader(GL_VERTEX_SHADER, VertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, FragmentShader);
    // Either shader may have failed alone, so the one that compiled is deleted here; no member
    // holds it for the destructor to find.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // A shader attached to a program is only marked by this and lives on until the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    glUseProgram(program_);
    uniformScreen_ = glGetUniformLocation(program_, "uScreen");
    uniformTransform_ = glGetUniformLocation(program_, "uTransform");
    uniformViewport_ = glGetUniformLocation(program_, "uViewport");
    uniformHasTexture_ = glGetUniformLocation(program_, "uHasTexture");
    uniformColorOp_ = glGetUniformLocation(program_, "uColorOp");
    // Unit 0 is the one made active below and the one Execute binds its samplers to.
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);

    // A core profile draws only with a vertex array bound. This one stays bound for the device's
    // life and also holds the index buffer binding.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &frameVertices_);
    glGenBuffers(1, &frameIndices_);
    // Position and texture coordinates are in every vertex format. Attribute 1, the colour, is
    // switched on or off by Execute for each format.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);

    // A sampler object overrides the texture's own filter and wrap settings, so a change of filter
    // is one bind and no texture is altered. Index 0 is nearest and 1 is linear, as Execute
    // expects.
    glGenSamplers(2, samplers_);
    for (int i = 0; i < 2; ++i) {
        GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Blending and the scissor test stay on: an opaque draw uses the factors one and zero, and
    // Execute sets a scissor for each piece. Code that clears or blits a whole buffer turns the
    // scissor off and on again.
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    // Rows are packed without padding. A 16-bit texture 3 texels wide has rows of 6 bytes, which
    // GL's default alignment of 4 would read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // This comes before the viewport is set because it may change the back-buffer size in
    // parameters_.
    if (!CreateTarget()) return false;
    state_ = DeviceState{};
    state_.viewport.width = parameters_.backBufferWidth;
    state_.viewport.height = parameters_.backBufferHeight;
    ForgetBindings();
    windowBuffer_ = ProbeWindowBuffer(window->Native(), !parameters_.windowed);
    pipelineStatistics_ = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    // A new context starts with a lower-left origin and a depth range of -1 to 1, which is what
    // drawing into the target needs.
    clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    return true;
}

// Objects can be deleted only with the context current, which takes a window. If the window is
// gone, deleting the context frees them with it.
GlDevice::~GlDevice() {
    if (!context_) return;
    if (window_ && window_->Native() && MakeCurrent()) {
        store_.ForEachTexture([](TextureHandle, TextureRecord& t) {
            if (t.native) glDeleteTextures(1, &t.native);
        });
        DestroyTarget();
        if (pixelQuery_) glDeleteQueries(1, &pixelQuery_);
        if (samplers_[0]) glDeleteSamplers(2, samplers_);
        if (frameVertices_) glDeleteBuffers(1, &frameVertices_);
        if (frameIndices_) glDeleteBuffers(1, &frameIndices_);
        if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
        if (program_) glDeleteProgram(program_);
    }
    if (SDL_GL_GetCurrentContext() == context_ && window_ && window_->Native()) {
        SDL_GL_MakeCurrent(Sdl(window_), nullptr);
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

// The first test spares the switch when the context is already current, as it is for most calls in
// a frame. False means no GL call may follow.
bool GlDevice::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() == context_) return true;
    if (!window_ || !window_->Native()) return false;
    return SDL_GL_MakeCurrent(Sdl(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

// The sizes and format it settles on go back into parameters_, where all later code reads them: a
// request for 0 x 0 becomes 1 x 1. Call it with no target in place, since it overwrites the names.
// When it returns false the objects still exist and DestroyTarget frees them.
bool GlDevice::CreateTarget() {
    int w = std::clamp(parameters_.backBufferWidth, 1, MaxTextureSize);
    int h = std::clamp(parameters_.backBufferHeight, 1, MaxTextureSize);
    parameters_.backBufferWidth = w;
    parameters_.backBufferHeight = h;
    // A format without a pixel size could not be converted in LockBackBuffer, so it is replaced.
    if (BytesPerPixel(parameters_.backBufferFormat) == 0) {
        parameters_.backBufferFormat = FormatX8R8G8B8;
    }
    glGenRenderbuffers(1, &targetColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
    // Storage is 8 bits a channel whatever the back-buffer format; only the lock and unlock calls
    // convert.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &targetFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // UnlockBackBuffer loads its pixels into this texture and blits them from its framebuffer to
    // wherever the frame is being drawn.
    glGenTextures(1, &uploadTexture_);
    glBindTexture(GL_TEXTURE_2D, uploadTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &uploadFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, uploadFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uploadTexture_, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    // glClear obeys the scissor, and one left over from an earlier frame would leave part of the
    // new target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The upload texture was bound without BindTexture, so the remembered name is wrong. This
    // value stands for "not known" and forces the next bind.
    boundTextureName_ = 0xFFFFFFFFu;
    viewportDirty_ = true;
    direct_ = false;
    frameOpen_ = false;
    // Both records describe pixels of the old target. With shownValid_ false the next Present
    // draws its frame whole.
    record_.Clear();
    shown_.Clear();
    executed_ = 0;
    shownValid_ = drawWhole_ = backBufferWritten_ = false;
    // A direct frame before a Reset leaves the origin at the upper left, and OpenFrame sets it
    // only when direct_ changes. As direct_ is false from here, the state has to match it.
    if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return complete;
}

// Runs once a frame, at the first draw, clear or back-buffer write; later calls return at once.
// The choice between window and target therefore holds until CloseFrame, even if the window is
// resized in between.
void GlDevice::OpenFrame() {
    if (frameOpen_) return;
    frameOpen_ = true;
    // Drawn straight into the window when it shows the image at its own size; the target and
    // its scaled blit are kept for a window of any other size (the letter-boxed full screen).
    // A back buffer with alpha keeps the target too (the window's buffer may have none), and so
    // does a driver without clip control, which could not turn the rows over exactly.
    int bw = parameters_.backBufferWidth;
    int bh = parameters_.backBufferHeight;
    int dw = 0, dh = 0, x = 0, y = 0, w = 0, h = 0;
    window_->DrawableSize(dw, dh);
    window_->LogicalViewport(x, y, w, h);
    bool direct = dw == bw && dh == bh && x == 0 && y == 0 && w == bw && h == bh &&
                  !HasAlpha(parameters_.backBufferFormat) && clipControl_;
    // The buffer switched to does not hold the picture in shown_, so the frame must be drawn
    // whole. The viewport is applied again because its y is counted differently. Without clip
    // control `direct` stays false and, as direct_ starts false, glClipControl is not reached.
    if (direct != direct_) {
        direct_ = direct;
        glBindFramebuffer(GL_FRAMEBUFFER, direct_ ? 0 : targetFramebuffer_);
        glClipControl(direct_ ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        viewportDirty_ = true;
        shownValid_ = false;
    }
    if (countPixels_) {
        if (!pixelQuery_) glGenQueries(1, &pixelQuery_);
        glBeginQuery(PixelQueryTarget(), pixelQuery_);
        pixelQueryOpen_ = true;
    }
}

// The two counters differ: the first counts runs of the fragment shader, discarded fragments
// included, while the second counts only samples that pass. Begin and end must name the same
// target.
std::uint32_t GlDevice::PixelQueryTarget() const {
    return pipelineStatistics_ ? GL_FRAGMENT_SHADER_INVOCATIONS_ARB : GL_SAMPLES_PASSED;
}

// Asks pixelQueryOpen_ rather than countPixels_, which may have been switched since the frame
// opened. Reading the result waits for the GPU, so counting slows each frame.
void GlDevice::CloseFrame() {
    if (pixelQueryOpen_) {
        glEndQuery(PixelQueryTarget());
        GLuint64 count = 0;
        glGetQueryObjectui64v(pixelQuery_, GL_QUERY_RESULT, &count);
        pixelsCounted_ += count;
        pixelQueryOpen_ = false;
    }
    frameOpen_ = false;
}

// Waits for GL calls already made. Commands still waiting in record_ are not sent by it.
void GlDevice::Finish() {
    if (MakeCurrent()) glFinish();
}

// Either way the total starts again from 0. A frame already open is not affected, since the query
// begins in OpenFrame.
void GlDevice::CountPixels(bool on) {
    countPixels_ = on;
    pixelsCounted_ = 0;
}

// Exposures are added so that a caller comparing two counts also notices when the window has to be
// shown again though no device call was made.
std::uint32_t GlDevice::ChangeCount() const {
    return Device::ChangeCount() + (window_ ? window_->ExposureCount() : 0);
}

// The names are zeroed, so calling it twice does no harm and the destructor can follow a failed
// CreateTarget.
void GlDevice::DestroyTarget() {
    if (uploadFramebuffer_) glDeleteFramebuffers(1, &uploadFramebuffer_);
    if (uploadTexture_) glDeleteTextures(1, &uploadTexture_);
    if (targetFramebuffer_) glDeleteFramebuffers(1, &targetFramebuffer_);
    if (targetColor_) glDeleteRenderbuffers(1, &targetColor_);
    uploadFramebuffer_ = uploadTexture_ = targetFramebuffer_ = targetColor_ = 0;
}

// Sets each remembered value to one that no command uses, so that the next Execute sends every
// setting to GL. Needed whenever GL's state may no longer be what these members say.
void GlDevice::ForgetBindings() {
    viewportDirty_ = transformDirty_ = true;
    appliedBlend_ = -1;
    boundScreen_ = boundColorOp_ = boundHasTexture_ = boundFilter_ = -1;
    boundTextureName_ = 0xFFFFFFFFu;
    boundVertexAt_ = 0xFFFFFFFFu;
    boundVertexFormat_ = -1;
}

// Textures are to be bound through here. A bind made elsewhere must set boundTextureName_ to
// 0xFFFFFFFF, or a later call may wrongly skip its bind.
void GlDevice::BindTexture(std::uint32_t name) {
    if (boundTextureName_ == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTextureName_ = name;
}

// A texture outside video memory exists only in the store and is not drawn. A video one also gets
// a GL texture; if that fails its record is removed again, so a caller gets 0 rather than a handle
// that cannot be drawn.
TextureHandle GlDevice::CreateTexture(int width, int height, std::int32_t format,
                                      std::int32_t pool) {
    TextureHandle handle = store_.CreateTexture(width, height, format, pool, false);
    NoteChange();
    if (!handle || pool != PoolVideo) return handle;
    TextureRecord* t = store_.Texture(handle);
    GlFormat gl;
    if (!MakeCurrent() || !GlFormatOf(format, gl)) {
        store_.RemoveTexture(handle);
        return 0;
    }
    glGenTextures(1, &t->native);
    // One counter serves all textures and goes up for every new content, so a handle with a
    // changed serial tells a recorded draw apart from an earlier one.
    t->serial = ++textureSerial_;
    BindTexture(t->native);
    // There is only the one level. Saying so keeps the texture complete whatever filter is used on
    // it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The unused bits of these formats may hold anything; sampling reads alpha as one instead.
    if (format == FormatX8R8G8B8 || format == FormatX1R5G5B5 || format == FormatX4R4G4B4) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    // Earlier errors would be taken for this call's (bounded: a lost context repeats its own).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internal, width, height, 0, gl.format, gl.type, nullptr);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR && gl.internal == GL_RGB565) {
        // GL_RGB565 is newer than 3.3; GL_RGB5 is its 3.3 counterpart.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5, width, height, 0, gl.format, gl.type, nullptr);
        error = glGetError();
    }
    if (error != GL_NO_ERROR) {
        // GL may hand the deleted name out again. If it were still remembered as bound, the new
        // texture's first bind would be skipped.
        glDeleteTextures(1, &t->native);
        boundTextureName_ = 0xFFFFFFFFu;
        store_.RemoveTexture(handle);
        return 0;
    }
    return handle;
}

// The order matters: recorded draws not yet executed look the texture up when they run, so they
// are drawn before its name and record go. Commands before executed_ no longer need it.
void GlDevice::ReleaseTexture(TextureHandle texture) {
    TextureRecord* t = store_.Texture(texture);
    if (!t) return;
    NoteChange();
    if (t->native && MakeCurrent()) {
        if (record_.Samples(texture, executed_)) DrawPending();
        if (boundTextureName_ == t->native) boundTextureName_ = 0xFFFFFFFFu;
        glDeleteTextures(1, &t->native);
    }
    store_.RemoveTexture(texture);
}

bool GlDevice::DescribeTexture(TextureHandle texture, TextureDesc& desc) const {
    const TextureRecord* t = store_.Texture(texture);
    if (!t) return false;
    desc = {t->width, t->height, t->format, t->pool};
    return true;
}

// Nothing goes to GL here and no change is noted: texels written through the pointer reach a drawn
// texture only by way of CopyRect, which does both.
std::uint8_t* GlDevice::LockTexture(TextureHandle texture, int& pitch) {
    return store_.LockTexture(texture, pitch);
}

// Does no bounds check of its own; CopyRect has the store check the rectangle first. The texels
// are described by the source's format, not the destination's.
bool GlDevice::UploadRect(TextureRecord& dst, int dstX, int dstY, const TextureRecord& src,
                          const Rect& rect) {
    GlFormat gl;
    if (!dst.native || !MakeCurrent() || !GlFormatOf(src.format, gl)) return false;
    int bpp = BytesPerPixel(src.format);
    BindTexture(dst.native);
    // The row length lets GL step over the rest of each source row. With a 64-texel source at 4
    // bytes a texel, a rectangle at left 8, top 2 starts at (2 * 64 + 8) * 4 = 544 bytes, and each
    // row begins 256 bytes after the last.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, src.width);
    const std::uint8_t* first =
        src.pixels.data() + (static_cast<size_t>(rect.top) * src.width + rect.left) * bpp;
    glTexSubImage2D(GL_TEXTURE_2D, 0, dstX, dstY, rect.right - rect.left, rect.bottom - rect.top,
                    gl.format, gl.type, first);
    // Zero means rows as wide as the upload, which the other uploads rely on.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return true;
}

// A copy into system memory is done by the CPU alone. One into video memory is an upload, and
// draws already recorded from that texture have to run before it.
bool GlDevice::CopyRect(TextureHandle dst, int dstX, int dstY, TextureHandle src,
                        const Rect& srcRect) {
    TextureRecord* d = nullptr;
    TextureRecord* s = nullptr;
    if (!store_.CheckCopy(dst, dstX, dstY, src, srcRect, d, s)) return false;
    NoteChange();
    if (d->pool == PoolSystem) {
        ResourceStore::CopyPixels(*d, dstX, dstY, *s, srcRect);
        return true;
    }
    // The frame's draws so far take the texture as it was.
    if (d->native && record_.Samples(dst, executed_) && MakeCurrent()) DrawPending();
    if (!UploadRect(*d, dstX, dstY, *s, srcRect)) return false;
    // Only after a successful upload does the texture count as having new contents; a failed one
    // leaves the serial alone.
    d->serial = ++textureSerial_;
    ResourceStore::NoteCopy(*d, dstX, dstY, *s, srcRect);
    return true;
}

// False also covers an unknown handle and a texture outside video memory, so it does not mean that
// a transparent texel was found.
bool GlDevice::TexelsOpaque(TextureHandle texture, const Rect& texels) const {
    const TextureRecord* t = store_.Texture(texture);
    return t && t->pool == PoolVideo && t->native &&
           t->coverage.AllOpaque(texels.left, texels.top, texels.right, texels.bottom);
}

VertexBufferHandle GlDevice::CreateVertexBuffer(int vertexCount, std::int32_t vertexFormat) {
    NoteChange();
    return store_.CreateVertexBuffer(vertexCount, vertexFormat);
}

void GlDevice::ReleaseVertexBuffer(VertexBufferHandle buffer) {
    if (store_.RemoveVertexBuffer(buffer)) NoteChange();
}

// The change is noted at the lock, since the writes that follow cannot be seen. Recorded draws
// need not run first: they hold copies of their vertices.
void* GlDevice::LockVertexBuffer(VertexBufferHandle buffer) {
    VertexBufferRecord* b = store_.VertexBuffer(buffer);
    if (!b) return nullptr;
    NoteChange();
    return b->data.data();
}

IndexBufferHandle GlDevice::CreateIndexBuffer(int indexCount) {
    NoteChange();
    return store_.CreateIndexBuffer(indexCount);
}

void GlDevice::ReleaseIndexBuffer(IndexBufferHandle buffer) {
    if (store_.RemoveIndexBuffer(buffer)) NoteChange();
}

std::uint16_t* GlDevice::LockIndexBuffer(IndexBufferHandle buffer) {
    IndexBufferRecord* b = store_.IndexBuffer(buffer);
    if (!b) return nullptr;
    NoteChange();
    b->rangeDirty = true;
    return b->indices.data();
}

// Set again here because the indices may have been written after the lock set it, even if it was
// cleared in between.
void GlDevice::UnlockIndexBuffer(IndexBufferHandle buffer) {
    if (IndexBufferRecord* b = store_.IndexBuffer(buffer)) b->rangeDirty = true;
}

// As with the other state setters, nothing goes to GL: each draw copies the state into its
// command. A code out of range is ignored and the old mode stays.
void GlDevice::SetBlendMode(int code) {
    if (code < BlendOpaque || code > BlendAdditive) return;
    state_.blendMode = code;
}

// Code 6 is accepted although the shader has no case for it; it takes the default branch, texture
// times diffuse colour with the texture's alpha.
void GlDevice::SetColorOp(int code) {
    if (code >= 1 && code <= 9) state_.colorOp = code;
}

void GlDevice::SetFilter(int code) {
    if (code == FilterPoint || code == FilterLinear) state_.filter = code;
}

// The matrices are multiplied together at each draw, so they may be set in any order before it.
void GlDevice::SetTransform(Transform which, const Matrix& matrix) {
    state_.transforms[static_cast<int>(which)] = matrix;
}

Matrix GlDevice::GetTransform(Transform which) const {
    return state_.transforms[static_cast<int>(which)];
}

void GlDevice::SetViewport(const Viewport& viewport) {
    state_.viewport = viewport;
}

// viewportDirty_ overrides the comparison, for when GL's viewport was changed elsewhere or the
// same values now mean another place because direct_ changed.
void GlDevice::ApplyViewport(const Viewport& v) {
    if (!viewportDirty_ && v.x == appliedViewport_.x && v.y == appliedViewport_.y &&
        v.width == appliedViewport_.width && v.height == appliedViewport_.height &&
        v.minZ == appliedViewport_.minZ && v.maxZ == appliedViewport_.maxZ) {
        return;
    }
    // Rows run top to bottom in the target, so the viewport's y is used as it stands; the
    // window's rows run bottom to top, so there it is counted from the bottom.
    int w = std::max(v.width, 1);
    // At least 1 each way, because the vertex shader divides by both sizes.
    int h = std::max(v.height, 1);
    int bh = parameters_.backBufferHeight;
    // With 480 rows, a viewport at y 10 and 100 high starts at 480 - 110 = 370 in the window.
    glViewport(v.x, direct_ ? bh - (v.y + h) : v.y, w, h);
    glDepthRange(v.minZ, v.maxZ);
    // The shader gets y as counted from the top in both cases: it works in back-buffer pixels, and
    // the clip origin does the turning over.
    glUniform4f(uniformViewport_, static_cast<float>(v.x), static_cast<float>(v.y),
                static_cast<float>(w), static_cast<float>(h));
    appliedViewport_ = v;
    viewportDirty_ = false;
}

// The same turn as for the viewport: with 480 rows, top 10 and bottom 40 become y 440, height 30.
// The rectangle must not be inside out, as GL rejects a negative size; Execute passes only pieces
// with an area.
void GlDevice::ScissorTo(const Rect& r) {
    const int bh = parameters_.backBufferHeight;
    const int h = r.bottom - r.top;
    glScissor(r.left, direct_ ? bh - (r.top + h) : r.top, r.right - r.left, h);
}

// True only when full alpha is certain for every fragment; in doubt it says false, which merely
// leaves the draw blended. It looks at all vertexCount vertices, whether or not a triangle uses
// them.
bool GlDevice::DrawsOpaque(const VertexBufferRecord& vb, int vertexCount, const TextureRecord* t,
                           bool hasTexture) const {
    // Larger draws are not scanned, which bounds what the check costs per draw.
    if (vertexCount > MaxOpaqueCheckVertices) return false;
    const int op = state_.colorOp;
    const bool texture = hasTexture && op != ColorOpDiffuse;
    // The diffuse alpha is drawn, or multiplies the texture's, for every operation but two.
    const bool diffuse = !texture || (op != ColorOpTexture && op != ColorOpModulateColor);
    const int stride = VertexStride(vb.format);
    // Vertices with a normal carry no colour: opaque white.
    const int colourAt = vb.format == VertexScreen ? 16 : vb.format == VertexWorld ? 12 : -1;
    const int uvAt = VertexUvOffset(vb.format);
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    for (int i = 0; i < vertexCount; ++i) {
        const std::uint8_t* p = vb.data.data() + static_cast<size_t>(i) * stride;
        // 0xAARRGGBB in little-endian order: alpha is the fourth byte.
        if (diffuse && colourAt >= 0 && p[colourAt + 3] != 0xFF) return false;
        if (!texture) continue;
        float u, v;
        std::memcpy(&u, p + uvAt, sizeof(u));
        std::memcpy(&v, p + uvAt + 4, sizeof(v));
        // A coordinate that is not finite would make the bounds below meaningless.
        if (!std::isfinite(u) || !std::isfinite(v)) return false;
        // The first vertex starts the range; otherwise the initial 0 would always be part of it.
        u0 = i == 0 ? u : std::min(u0, u);
        u1 = i == 0 ? u : std::max(u1, u);
        v0 = i == 0 ? v : std::min(v0, v);
        v1 = i == 0 ? v : std::max(v1, v);
    }
    if (!texture) return true;
    // The texels sampled between the corners, and one around them for linear filtering.
    const double x0 = std::floor(static_cast<double>(u0) * t->width) - 1;
    // With a texture 64 wide and u from 0 to 0.5, x0 is -1 and x1 is 32 + 2 = 34. Values beyond
    // the texture are possible because coordinates repeat.
    const double x1 = std::floor(static_cast<double>(u1) * t->width) + 2;
    const double y0 = std::floor(static_cast<double>(v0) * t->height) - 1;
    const double y1 = std::floor(static_cast<double>(v1) * t->height) + 2;
    // Keeps the casts to int within range. As x0 is not above x1, testing -x0 and x1 bounds both
    // of them at each end.
    if (std::max({-x0, x1, -y0, y1}) > 1e7) return false;
    return t->coverage.AllOpaque(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                                 static_cast<int>(y1));
}

// Records the draw and settles how little of it needs drawing; GL draws it in Execute. The command
// is added first because the comparison with the frame shown works on the last one, and it is
// taken out again if it turns out to touch nothing.
void GlDevice::DrawIndexedTriangles(int vertexCount, int triangleCount) {
    if (lost_ || !MakeCurrent()) return;
    VertexBufferRecord* vb = store_.VertexBuffer(state_.vertexBuffer);
    IndexBufferRecord* ib = store_.IndexBuffer(state_.indexBuffer);
    // A draw asking for more than the buffers hold is dropped here, before it can open a frame or
    // have data copied for it.
    if (!vb || !ib || !ResourceStore::DrawFits(*vb, *ib, vertexCount, triangleCount)) return;
    OpenFrame();

    // Only video-memory textures are drawn.
    const TextureRecord* t = store_.Texture(state_.texture);
    const bool hasTexture = t && t->pool == PoolVideo && t->native;
    // A snapshot of the state: what is set after this call does not alter the draw.
    FrameCommand c;
    c.viewport = state_.viewport;
    c.colorOp = state_.colorOp;
    c.filter = state_.filter;
    c.texture = hasTexture ? state_.texture : 0;
    c.textureSerial = hasTexture ? t->serial : 0;
    c.vertexFormat = vb->format;
    c.vertexCount = vertexCount;
    c.triangleCount = triangleCount;
    // Screen vertices do not use the transforms, so their commands keep the default matrix and a
    // moving camera does not make them look different.
    if (vb->format != VertexScreen) {
        c.worldViewProjection =
            MatrixMultiply(MatrixMultiply(state_.transforms[static_cast<int>(Transform::World)],
                                          state_.transforms[static_cast<int>(Transform::View)]),
                           state_.transforms[static_cast<int>(Transform::Projection)]);
    }
    c.blend = state_.blendMode;
    record_.AddDraw(c, vb->data.data(),
                    static_cast<std::uint32_t>(vertexCount * VertexStride(vb->format)),
                    ib->indices.data());
    // A draw the same as the one in its place in the frame shown is drawn as that one was.
    const int index = record_.Count() - 1;
    // Commands are matched by place, so one added early in a frame shifts those after it and they
    // are worked out afresh. A match skips the opacity and footprint work below.
    if (saveDrawing_ && record_.LastSameAs(shown_, index)) {
        record_.TakeDrawn(shown_, index);
        return;
    }

    // A draw whose every fragment has full alpha replaces what it covers when blended by its
    // alpha: drawn unblended it leaves the same pixels and costs less.
    int blend = c.blend;
    if (blend == BlendAlpha && saveDrawing_ && DrawsOpaque(*vb, vertexCount, t, hasTexture))
        blend = BlendOpaque;

    // Where the draw can change a pixel. Every colour operation but the diffuse one takes the
    // texture's alpha: where the draw samples only texels of alpha 0 it leaves the pixels as
    // they are, and is not shaded there.
    DrawFootprint::Draw draw;
    draw.vertices = vb;
    draw.indices = ib;
    draw.triangleCount = triangleCount;
    draw.vertexCount = vertexCount;
    draw.worldViewProjection = c.worldViewProjection;
    draw.viewport = c.viewport;
    if (hasTexture) {
        draw.coverage = &t->coverage;
        draw.textureWidth = t->width;
        draw.textureHeight = t->height;
    }
    Rect rects[DrawFootprint::MaxRects];
    int count = 0;
    // Without saving, the whole viewport is the one rectangle, and the draw is clipped no further.
    if (!saveDrawing_) {
        rects[0] = ViewportRect(c.viewport);
        count = 1;
    } else if (!(hasTexture && c.colorOp != ColorOpDiffuse &&
                 footprint_.Compute(draw, rects, count))) {
        // Used when there is no texture alpha to go by, or when the finer footprint could not be
        // worked out: one rectangle around the triangles, or none if they cover nothing.
        count = DrawFootprint::Bounds(draw, rects[0]) ? 1 : 0;
    }
    // Dropping it also keeps places steady: the same draw in the next frame is dropped too, so the
    // commands after it still line up.
    if (count == 0) {
        record_.DropLast();
        return;
    }
    record_.SetDrawn(blend, rects, count);
}

// Covers only the current viewport. Present can draw a frame in part only if its first command is
// a clear of the whole buffer.
void GlDevice::Clear(std::uint32_t argb) {
    if (lost_ || !MakeCurrent()) return;
    OpenFrame();
    record_.AddClear(state_.viewport, argb, ViewportRect(state_.viewport));
}

// Sends the commands from executed_ to the end, limited to the damage rectangles. The context must
// be current and the frame open, so that the right framebuffer is bound. A damageCount of 0 draws
// nothing yet still marks the commands as done.
void GlDevice::Execute(const Rect* damage, int damageCount) {
    const int end = record_.Count();
    if (executed_ >= end) return;
    // The frame's vertices and indices go over once for all its draws.
    const std::vector<std::uint8_t>& vertices = record_.Vertices();
    const std::vector<std::uint16_t>& indices = record_.Indices();
    glBindBuffer(GL_ARRAY_BUFFER, frameVertices_);
    // Fresh storage each time lets the driver keep the old data for draws still under way instead
    // of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STREAM_DRAW);
    boundVertexAt_ = 0xFFFFFFFFu;

    // Each command inside the damage, piece by piece: its rectangles never overlap and neither
    // do the damage's, so no pixel is drawn twice. A command with no piece there is passed over.
    Rect piece[DrawFootprint::MaxRects * DrawFootprint::MaxRects];
    // Fills `piece` with the command's rectangles cut to the damage. {0, 0, 100, 50} against {80,
    // 40, 120, 90} leaves {80, 40, 100, 50}. The array has room for every pairing as long as both
    // lists keep to MaxRects.
    auto cut = [&](const FrameCommand& c) {
        const Rect* rects = record_.Rects(c);
        int count = 0;
        for (int i = 0; i < c.rectCount; ++i) {
            for (int k = 0; k < damageCount; ++k) {
                const Rect s{std::max(rects[i].left, damage[k].left),
                             std::max(rects[i].top, damage[k].top),
                             std::min(rects[i].right, damage[k].right),
                             std::min(rects[i].bottom, damage[k].bottom)};
                // Rectangles that only touch share an edge but no pixel, so they give no piece.
                if (s.left < s.right && s.top < s.bottom) piece[count++] = s;
            }
        }
        return count;
    };
    // Repeats one GL call under each scissor. A blended draw depends on the pieces not
    // overlapping: a pixel in two of them would be blended twice.
    auto pieces = [&](int count, auto&& draw) {
        for (int i = 0; i < count; ++i) {
            ScissorTo(piece[i]);
            draw();
        }
    };
    for (int n = executed_; n < end; ++n) {
        const FrameCommand& c = record_.Command(n);
        const int count = cut(c);
        if (count == 0) continue;
        ApplyViewport(c.viewport);
        if (c.clear) {
            // 0xFF336699 becomes red 0.2, green 0.4, blue 0.6 and alpha 1.
            const std::uint32_t argb = c.clearColour;
            glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                         (argb & 0xFF) / 255.0f, (argb >> 24) / 255.0f);
            // glClear ignores the viewport, so the scissor alone keeps it inside the command's
            // rectangles.
            pieces(count, [] { glClear(GL_COLOR_BUFFER_BIT); });
            continue;
        }
        if (c.vertexAt != boundVertexAt_ || c.vertexFormat != boundVertexFormat_) {
            GLsizei stride = VertexStride(c.vertexFormat);
            // With a vertex buffer bound, GL takes this pointer as a byte offset. It includes
            // vertexAt because the indices count from the draw's own first vertex.
            auto offset = [&](size_t bytes) {
                return reinterpret_cast<const void*>(c.vertexAt + bytes);
            };
            if (c.vertexFormat == VertexScreen) {
                glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, offset(0));
                glEnableVertexAttribArray(1);
                // GL_BGRA reads the bytes of a little-endian 0xAARRGGBB value in their order and
                // gives the shader red, green, blue, alpha.
                glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(16));
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(20));
            } else if (c.vertexFormat == VertexWorld) {
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
                glEnableVertexAttribArray(1);
                glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(12));
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(16));
            } else {
                // With a normal and no colour the vertices are opaque white.
                glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
                // With the array off, the shader gets the constant set on the next line for every
                // vertex.
                glDisableVertexAttribArray(1);
                glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
                glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(24));
            }
            boundVertexAt_ = c.vertexAt;
            boundVertexFormat_ = c.vertexFormat;
        }
        const int screen = c.vertexFormat == VertexScreen ? 1 : 0;
        if (screen != boundScreen_) {
            glUniform1i(uniformScreen_, screen);
            boundScreen_ = screen;
        }
        // Compared byte by byte: a 0 against a -0 costs one needless upload, nothing more.
        if (!screen && (transformDirty_ || std::memcmp(&appliedTransform_, &c.worldViewProjection,
                                                       sizeof(Matrix)) != 0)) {
            // Row-major rows for row vectors read as GL's column-major columns: the same product.
            glUniformMatrix4fv(uniformTransform_, 1, GL_FALSE, &c.worldViewProjection.m[0][0]);
            appliedTransform_ = c.worldViewProjection;
            transformDirty_ = false;
        }
        // A texture released since is not sampled: one the frame draws from makes the frame
        // drawn before it goes.
        const TextureRecord* t = c.texture ? store_.Texture(c.texture) : nullptr;
        const int hasTexture = t && t->native ? 1 : 0;
        if (hasTexture) {
            BindTexture(t->native);
            if (boundFilter_ != c.filter) {
                glBindSampler(0, samplers_[c.filter == FilterLinear ? 1 : 0]);
                boundFilter_ = c.filter;
            }
        }
        if (hasTexture != boundHasTexture_) {
            glUniform1i(uniformHasTexture_, hasTexture);
            boundHasTexture_ = hasTexture;
        }
        if (c.colorOp != boundColorOp_) {
            glUniform1i(uniformColorOp_, c.colorOp);
            boundColorOp_ = c.colorOp;
        }
        // Additive blending still scales the source by its alpha; the default factors write the
        // source as it is.
        if (c.drawnBlend != appliedBlend_) {
            switch (c.drawnBlend) {
                case BlendAlpha:
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case BlendAdditive:
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                    break;
                default:
                    glBlendFunc(GL_ONE, GL_ZERO);
                    break;
            }
            appliedBlend_ = c.drawnBlend;
        }
        // GL wants bytes where indexAt counts indices: index 6 is at byte 12.
        const void* first = reinterpret_cast<const void*>(c.indexAt * sizeof(std::uint16_t));
        pieces(count, [&] {
            glDrawElements(GL_TRIANGLES, c.triangleCount * 3, GL_UNSIGNED_SHORT, first);
        });
    }
    // Commands passed over for lying outside the damage count as done too.
    executed_ = end;
}

// Runs what is recorded so far over the whole buffer, for callers that need the pixels now. The
// commands still to come must then be drawn whole as well, since the earlier ones have already
// painted outside any damage. With nothing pending, drawWhole_ stays as it was.
void GlDevice::DrawPending() {
    if (executed_ >= record_.Count()) return;
    const Rect whole{0, 0, parameters_.backBufferWidth, parameters_.backBufferHeight};
    Execute(&whole, 1);
    drawWhole_ = true;
}

bool GlDevice::Present() {
    if (lost_ || !MakeCurrent()) return false;
    const int bw = parameters_.backBufferWidth;
    const int bh = parameters_.backBufferHeight;
    // Only where the frame differs from the one the buffer holds, when it holds it: the frame
    // then begins by clearing the whole buffer, so that it does not depend on what was there.
    Rect damage[DrawFootprint::MaxRects];
    int damageCount = 0;
    // Read before drawing and stored at the end, so an exposure that happens during this call is
    // noticed by the next one.
    const std::uint32_t exposures = window_->ExposureCount();
    bool whole = drawWhole_ || !saveDrawing_ || !shownValid_ || !KeepsFrame() ||
                 exposures != shownExposures_ || record_.Count() == 0;
    // For a 640 x 480 buffer the first command must be a clear whose rectangle reaches from 0, 0
    // to 640, 480; anything less leaves pixels that depend on the frame before.
    if (!whole) {
        const FrameCommand& first = record_.Command(0);
        const Rect* r = record_.Rects(first);
        whole = !first.clear || r->left > 0 || r->top > 0 || r->right < bw || r->bottom < bh;
    }
    if (!whole) whole = !record_.Damage(shown_, bw, bh, damage, damageCount);
    if (whole) {
        damage[0] = {0, 0, bw, bh};
        damageCount = 1;
    }
    // An empty frame executes nothing, and Show then presents the buffer as it stands.
    Execute(damage, damageCount);
    CloseFrame();
    drewPart_ = !whole;
    // A frame the same as the one shown is not shown again.
    if (damageCount > 0) Show(damage, damageCount, whole);
    // Swapping avoids copying the frame's vertices, indices and commands.
    std::swap(shown_, record_);
    record_.Clear();
    executed_ = 0;
    drawWhole_ = false;
    // If the back buffer was written directly, the picture is not what the commands would draw, so
    // the next frame may not be compared with them.
    shownValid_ = KeepsFrame() && !backBufferWritten_;
    backBufferWritten_ = false;
    shownExposures_ = exposures;
    return true;
}

// Replays the picture on show from its commands, in full. Whatever was recorded for the frame in
// progress is discarded by the swap and the clear, so it belongs between frames. OpenFrame follows
// the swap so that the window's current size decides where it is drawn.
void GlDevice::RedrawShownWhole() {
    if (lost_ || !MakeCurrent()) return;
    std::swap(record_, shown_);
    shown_.Clear();
    executed_ = 0;
    drawWhole_ = true;
    OpenFrame();
    Present();
}

// Brings the finished frame to the screen. The rectangles matter only when the frame was drawn in
// the window's buffer and that buffer can be copied in parts; otherwise everything is shown.
void GlDevice::Show(const Rect* rects, int count, bool whole) {
    const int bw = parameters_.backBufferWidth;
    const int bh = parameters_.backBufferHeight;
    if (direct_) {
        if (!windowBuffer_.copiesRects) {
            SDL_GL_SwapWindow(Sdl(window_));
            return;
        }
        // The window's rows run bottom to top.
        Rect flipped[DrawFootprint::MaxRects];
        const Rect all{0, 0, bw, bh};
        if (whole) {
            rects = &all;
            count = 1;
        }
        // Top and bottom trade places: with 480 rows, top 10 and bottom 40 become top 440 and
        // bottom 470.
        for (int i = 0; i < count; ++i)
            flipped[i] = {rects[i].left, bh - rects[i].bottom, rects[i].right, bh - rects[i].top};
        CopyWindowRects(window_->Native(), flipped, count);
        return;
    }
    int dw = 0, dh = 0, x = 0, y = 0, w = 0, h = 0;
    window_->DrawableSize(dw, dh);
    window_->LogicalViewport(x, y, w, h);
    // The scissor would cut both the clear and the blit.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFramebuffer_);
    glViewport(0, 0, dw, dh);
    glClearColor(0, 0, 0, 1);
    // Paints the bars around the picture when it does not fill the window.
    glClear(GL_COLOR_BUFFER_BIT);
    // The target's rows run top to bottom, the window's bottom to top: the blit flips.
    int bottom = dh - (y + h);
    // Giving the destination's upper edge first does the flip. A 640 x 480 picture shown 1440 x
    // 1080 at x 240 in a 1920 x 1080 window goes to x 240 to 1680 and y 1080 to 0. Linear
    // filtering is used only when the size changes.
    glBlitFramebuffer(0, 0, bw, bh, x, bottom + h, x + w, bottom, GL_COLOR_BUFFER_BIT,
                      (w == bw && h == bh) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(Sdl(window_));
    // OpenFrame binds a framebuffer only when direct_ changes, so the target must be left bound
    // for the next frame.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glEnable(GL_SCISSOR_TEST);
    // glViewport was called here without ApplyViewport, whose remembered values are now wrong.
    viewportDirty_ = true;
}

// The handles are gathered first because ReleaseTexture removes records from the store being
// walked.
void GlDevice::ReleaseVideoTextures() {
    std::vector<TextureHandle> video;
    store_.ForEachTexture([&](TextureHandle handle, TextureRecord& t) {
        if (t.pool == PoolVideo) video.push_back(handle);
    });
    for (TextureHandle handle : video) ReleaseTexture(handle);
}

// Video textures do not survive this and must be created again; other textures and the vertex and
// index buffers stay. On failure lost_ is set, and draws, clears and Present do nothing until a
// later Reset succeeds.
bool GlDevice::Reset(const PresentParameters& parameters) {
    NoteChange();
    if (!MakeCurrent()) {
        lost_ = true;
        return false;
    }
    // Comes before the target is destroyed, since releasing a texture may first draw the commands
    // that sample it.
    ReleaseVideoTextures();
    // The query of the unfinished frame is ended without adding its count.
    if (pixelQueryOpen_) {
        glEndQuery(PixelQueryTarget());
        pixelQueryOpen_ = false;
    }
    DestroyTarget();
    parameters_ = parameters;
    if (!CreateTarget()) {
        lost_ = true;
        return false;
    }
    SDL_GL_SetSwapInterval(parameters_.windowed ? 0 : 1);
    windowBuffer_ = ProbeWindowBuffer(window_->Native(), !parameters_.windowed);
    // All state goes back to its defaults. The viewport is taken after CreateTarget, which may
    // have adjusted the size.
    state_ = DeviceState{};
    state_.viewport.width = parameters_.backBufferWidth;
    state_.viewport.height = parameters_.backBufferHeight;
    ForgetBindings();
    lost_ = false;
    return true;
}

// Hands out a copy in the back buffer's own format, with rows top to bottom and no padding.
// Changes to it reach the picture only through UnlockBackBuffer.
std::uint8_t* GlDevice::LockBackBuffer(BackBufferDesc& desc) {
    int w = parameters_.backBufferWidth;
    int h = parameters_.backBufferHeight;
    std::int32_t format = parameters_.backBufferFormat;
    int bpp = BytesPerPixel(format);
    desc = {w, h, w * bpp, format};
    size_t count = static_cast<size_t>(w) * h;
    backBufferPixels_.resize(count * bpp);
    scratch_.resize(count);
    if (!ReadBackBuffer(scratch_.data())) return nullptr;
    for (size_t i = 0; i < count; ++i) WritePixel(format, scratch_[i], &backBufferPixels_[i * bpp]);
    return backBufferPixels_.data();
}

void GlDevice::UnlockBackBuffer() {
    int w = parameters_.backBufferWidth;
    int h = parameters_.backBufferHeight;
    std::int32_t format = parameters_.backBufferFormat;
    int bpp = BytesPerPixel(format);
    size_t count = static_cast<size_t>(w) * h;
    // Refuses an unlock when the stored copy does not fit the current size and format, as when
    // nothing was locked or a Reset came in between.
    if (backBufferPixels_.size() != count * bpp || !MakeCurrent()) return;
    NoteChange();
    OpenFrame();
    // The pixels go over what the frame has drawn so far; what follows is drawn whole, and the
    // next frame too, as the frame is no longer what its commands draw.
    DrawPending();
    drawWhole_ = backBufferWritten_ = true;
    scratch_.resize(count);
    for (size_t i = 0; i < count; ++i) scratch_[i] = ReadPixel(format, &backBufferPixels_[i * bpp]);
    // Bound through BindTexture so that the remembered name stays right for the next draw.
    BindTexture(uploadTexture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    scratch_.data());
    // The blit obeys the scissor, and the last piece drawn may have left a small one.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, uploadFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, DrawFramebuffer());
    // The upload's rows run top to bottom like the target's; into the window they turn over.
    glBlitFramebuffer(0, 0, w, h, 0, direct_ ? h : 0, w, direct_ ? 0 : h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Brings reading and drawing back to the same framebuffer after the blit split them.
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    glEnable(GL_SCISSOR_TEST);
}

// `argb` must have room for width times height pixels; rows come out top to bottom. Commands
// recorded so far are drawn first, so reading in mid-frame makes the rest of that frame be drawn
// whole.
bool GlDevice::ReadBackBuffer(std::uint32_t* argb) {
    if (!MakeCurrent()) return false;
    DrawPending();
    int w = parameters_.backBufferWidth;
    int h = parameters_.backBufferHeight;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, DrawFramebuffer());
    if (direct_) glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    if (direct_) {
        // The window's rows run bottom to top.
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
            // Rows change places in pairs from the outside in. With 5 rows, 0 and 4 swap, then 1
            // and 3, and row 2 stays.
            std::swap_ranges(argb + static_cast<size_t>(top) * w,
                             argb + static_cast<size_t>(top + 1) * w,
                             argb + static_cast<size_t>(bottom) * w);
        }
    }
    // The buffer itself has an alpha channel, which draws may have changed; a format without alpha
    // reports every pixel as opaque.
    if (!HasAlpha(parameters_.backBufferFormat)) {
        size_t count = static_cast<size_t>(w) * h;
        for (size_t i = 0; i < count; ++i) argb[i] |= 0xFF000000u;
    }
    return true;
}

}  // namespace host::gpu
