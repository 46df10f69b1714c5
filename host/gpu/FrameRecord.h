#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gpu/GpuMath.h"
#include "host/gpu/GpuTypes.h"

namespace host::gpu {

// One clear or draw of a frame as the device will carry it out: its states, a copy of the
// vertices and indices it takes (the buffers may be written again before the frame is drawn) and
// the rectangles outside which it leaves every pixel as it is.
struct FrameCommand {
    bool clear = false;
    std::uint32_t clearColour = 0;
    Viewport viewport;
    int blend = BlendOpaque;       // as asked
    int drawnBlend = BlendOpaque;  // as drawn: an opaque alpha draw is not blended
    int colorOp = ColorOpDefault;
    int filter = FilterPoint;
    TextureHandle texture = 0;        // 0 when it draws untextured
    std::uint32_t textureSerial = 0;  // which contents of the texture it samples
    std::int32_t vertexFormat = 0;
    Matrix worldViewProjection;  // world formats only
    int vertexCount = 0;
    int triangleCount = 0;
    std::uint32_t vertexAt = 0;  // byte offset into the record's vertex bytes
    std::uint32_t indexAt = 0;   // index offset into the record's indices
    std::uint32_t rectAt = 0;
    int rectCount = 0;
};

// The commands of one frame, kept until it is drawn and then as the picture the window shows, so
// that the next frame can be drawn only where the two differ.
class FrameRecord {
  public:
    // Tiles of the damage grid, in back-buffer pixels.
    static constexpr int Tile = 16;
    // A frame that differs over more than this share of its tiles is drawn whole.
    static constexpr double MostDamage = 0.9;

    void Clear();
    void AddClear(const Viewport& viewport, std::uint32_t argb, const Rect& rect);
    // A draw whose vertices (vertexBytes of them) and indices are copied in. How it is drawn
    // (its blending as drawn and its rectangles) is given next: by SetDrawn, or by TakeDrawn from
    // the same command of another record.
    void AddDraw(const FrameCommand& draw, const std::uint8_t* vertices, std::uint32_t vertexBytes,
                 const std::uint16_t* indices);
    void SetDrawn(int drawnBlend, const Rect* rects, int rectCount);
    // Whether the last command is the same as command `index` of the other record; if so,
    // TakeDrawn takes how that one was drawn.
    bool LastSameAs(const FrameRecord& other, int index) const;
    void TakeDrawn(const FrameRecord& other, int index);
    // Takes the last command out again.
    void DropLast();

    int Count() const { return static_cast<int>(commands_.size()); }
    const FrameCommand& Command(int i) const { return commands_[static_cast<std::size_t>(i)]; }
    const Rect* Rects(const FrameCommand& c) const { return rects_.data() + c.rectAt; }
    const std::vector<std::uint8_t>& Vertices() const { return vertices_; }
    const std::vector<std::uint16_t>& Indices() const { return indices_; }
    // Whether any command from `first` on samples the texture.
    bool Samples(TextureHandle texture, int first) const;

    // Where this frame differs from `shown` on a width x height back buffer: false when it is
    // to be drawn whole; else true with the rectangles (at most DrawFootprint::MaxRects, never
    // overlapping; none when the two frames are the same) outside which the two agree.
    bool Damage(const FrameRecord& shown, int width, int height, Rect* rects, int& count) const;

  private:
    bool Same(int i, const FrameRecord& other, int j) const;

    std::vector<FrameCommand> commands_;
    std::vector<std::uint8_t> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<Rect> rects_;
    mutable std::vector<std::uint8_t> damaged_;  // Damage's scratch
};

}  // namespace host::gpu
