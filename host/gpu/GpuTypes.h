#pragma once
#include <cstdint>

// The small vocabulary of the graphics device: format and pool numbers as the game stores
// them, resource handles, rectangles and the present parameters. Free of any GL or SDL type.
namespace host::gpu {

// Pixel formats, numbered as the game's data and settings number them.
constexpr std::int32_t FormatUnknown = 0;
constexpr std::int32_t FormatA8R8G8B8 = 21;
constexpr std::int32_t FormatX8R8G8B8 = 22;
constexpr std::int32_t FormatR5G6B5 = 23;
constexpr std::int32_t FormatX1R5G5B5 = 24;
constexpr std::int32_t FormatA1R5G5B5 = 25;
constexpr std::int32_t FormatA4R4G4B4 = 26;
constexpr std::int32_t FormatX4R4G4B4 = 30;

// Memory pools of a texture: video memory is drawable and lost on reset; system memory is
// lockable, never drawn and kept across a reset.
constexpr std::int32_t PoolVideo = 0;
constexpr std::int32_t PoolSystem = 2;

// Vertex formats and their strides in bytes.
constexpr std::int32_t VertexScreen = 1;       // x, y, z, rhw, colour, u, v
constexpr std::int32_t VertexWorld = 2;        // x, y, z, colour, u, v
constexpr std::int32_t VertexWorldNormal = 3;  // x, y, z, nx, ny, nz, u, v
constexpr int VertexStride(std::int32_t format) {
    return format == VertexScreen        ? 28
           : format == VertexWorld       ? 24
           : format == VertexWorldNormal ? 32
                                         : 0;
}
// Where a vertex of the format keeps its texture coordinates, in bytes.
constexpr int VertexUvOffset(std::int32_t format) {
    return format == VertexScreen ? 20 : format == VertexWorld ? 16 : 24;
}

// Render-state codes.
// The plain vertex colour: opaque white.
constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;

constexpr int BlendOpaque = 1;    // ONE, ZERO
constexpr int BlendAlpha = 2;     // SRCALPHA, INVSRCALPHA
constexpr int BlendAdditive = 3;  // SRCALPHA, ONE
constexpr int FilterPoint = 1;
constexpr int FilterLinear = 2;
// Colour operations 1..9 of texture stage 0 (T texture, D diffuse; colour / alpha).
constexpr int ColorOpTexture = 1;              // T / T
constexpr int ColorOpDiffuse = 2;              // D / D, drawn with no texture bound
constexpr int ColorOpModulate = 3;             // T*D / T*D
constexpr int ColorOpDiffuseColor = 4;         // D / T*D
constexpr int ColorOpModulateAlike = 5;        // as 3
constexpr int ColorOpModulateColor = 6;        // T*D / T
constexpr int ColorOpDiffuseMinusTexture = 7;  // sat(D-T) / T*D
constexpr int ColorOpAdd = 8;                  // sat(T+D) / T*D
constexpr int ColorOpTextureMinusDiffuse = 9;  // sat(T-D) / T*D
// The device's state after creation and reset.
constexpr int ColorOpDefault = ColorOpModulateColor;

// Resource handles; 0 names nothing. A handle of a released resource names nothing either.
using TextureHandle = std::uint32_t;
using VertexBufferHandle = std::uint32_t;
using IndexBufferHandle = std::uint32_t;

enum class Transform { World = 0, View = 1, Projection = 2 };

// Right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct TextureDesc {
    int width = 0;
    int height = 0;
    std::int32_t format = FormatUnknown;
    std::int32_t pool = PoolSystem;
};

struct PresentParameters {
    int backBufferWidth = 640;
    int backBufferHeight = 480;
    std::int32_t backBufferFormat = FormatX8R8G8B8;
    bool windowed = true;
};

// A locked back buffer: pitch in bytes, pixels in the back buffer's format.
struct BackBufferDesc {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::int32_t format = FormatUnknown;
};

}  // namespace host::gpu
