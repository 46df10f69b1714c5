#pragma once
#include <cstdint>

#include "host/gpu/GpuMath.h"

// Kinds of node.
constexpr std::int16_t Node2D = 1;
constexpr std::int16_t Node3D = 2;

// One drawable thing of the game (a sprite, a glyph, a quad list, a 3D model) with its render
// settings, placed in a tree. Nodes are owned by the model layer and named by 16-bit ids.
struct DisplayNode {
    DisplayNode* nextSibling = nullptr;
    DisplayNode* prevSibling = nullptr;
    DisplayNode* parent = nullptr;
    DisplayNode* firstChild = nullptr;
    DisplayNode* lastChild = nullptr;
    std::int16_t used = 0;
    std::int16_t visible = 0;
    std::int16_t blendMode = 1;
    std::int16_t colorOp = 1;
    std::int16_t filterMode = 1;
    std::int16_t background = 0;
    std::int16_t billboard = 0;
    std::int16_t kind = Node3D;
    std::int16_t quadMode = 0;
    float originX = 0, originY = 0;
    float width = 0, height = 0;
    std::uint8_t alpha = 255, red = 255, green = 255, blue = 255;
    std::int16_t id = 0;
    float posX = 0, posY = 0, posZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0;
    float scaleX = 1, scaleY = 1, scaleZ = 1;
    std::int16_t positionChanged = 1;
    std::int16_t rotationChanged = 1;
    std::int16_t scaleChanged = 0;
    std::int16_t alphaChanged = 0;
    std::int16_t colorChanged = 0;
    std::int16_t originChanged = 0;
    std::int16_t hasScale = 0;
    std::int16_t hasRotation = 0;
    std::int16_t hasOrigin = 0;
    std::int16_t matrixMode = 1;
    std::int16_t texture = -1;
    std::int16_t indexBuffer = -1;
    std::int16_t vertexBuffer = -1;
    host::gpu::Matrix scaleMatrix;  // S
    host::gpu::Matrix localMatrix;  // R
    host::gpu::Matrix worldMatrix;  // W: what the children build on
    host::gpu::Matrix finalMatrix;  // F: what a scaled node draws with
    std::int16_t blinkTask = -1;
    std::uint32_t blinkSerial = 0;  // which blink the task id belongs to

    void Reset();
    void BuildLocalMatrix();
    void BuildScaleMatrix();
    void UpdateWorldMatrix(const host::gpu::Matrix& billboardMatrix);
    // The device states of the node's codes; codes outside their range change nothing.
    void ApplyBlendMode() const;
    void ApplyColorOp() const;
    void ApplyFilter() const;
    bool AnyDrawMark() const {
        return positionChanged || rotationChanged || scaleChanged || alphaChanged || colorChanged;
    }
    std::uint32_t Colour() const {
        return std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 |
               blue;
    }
};
