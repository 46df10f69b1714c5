/*
 * Turns a node's position, rotation, scale and origin into matrices, and hands its blend, colour
 * and filter codes to the render device. Vectors are rows: translation sits in row 3, and the left
 * factor of a product acts first. UpdateWorldMatrix reads localMatrix and the parent's
 * worldMatrix, so a node's local matrix must be built first and parents must be updated before
 * their children.
 */
#include "engine/render/DisplayNode.h"

#include <cmath>

#include "engine/render/Geometry.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Device.h"

namespace {}

void DisplayNode::Reset() {
    nextSibling = prevSibling = parent = firstChild = lastChild = nullptr;
    used = 0;
    blendMode = 1;
    colorOp = 1;
    filterMode = 1;
    background = 0;
    billboard = 0;
    kind = Node3D;
    originX = originY = 0;
    alpha = red = green = blue = 255;
    posX = posY = posZ = 0;
    rotX = rotY = rotZ = 0;
    scaleX = scaleY = scaleZ = 1;
    // Both marks start set so that the next BuildLocalMatrix overwrites the rotation and
    // translation still held in localMatrix, which Reset does not clear.
    positionChanged = 1;
    rotationChanged = 1;
    scaleChanged = alphaChanged = colorChanged = originChanged = 0;
    hasScale = hasRotation = hasOrigin = 0;
    matrixMode = 1;
    texture = indexBuffer = vertexBuffer = -1;
    blinkTask = -1;
}

void DisplayNode::BuildLocalMatrix() {
    auto& m = localMatrix.m;
    // The marks are read here but not cleared. The rotation turns about Z first, then Y, then X;
    // rotZ = 90 alone sends (1, 0, 0) to (0, 1, 0).
    if (rotationChanged) {
        double sx = std::sin(rotX * DegToRad), cx = std::cos(rotX * DegToRad);
        double sy = std::sin(rotY * DegToRad), cy = std::cos(rotY * DegToRad);
        double sz = std::sin(rotZ * DegToRad), cz = std::cos(rotZ * DegToRad);
        m[0][0] = static_cast<float>(cy * cz);
        m[0][1] = static_cast<float>(sx * sy * cz + cx * sz);
        m[0][2] = static_cast<float>(sx * sz - cx * cz * sy);
        m[1][0] = static_cast<float>(-cy * sz);
        m[1][1] = static_cast<float>(cx * cz - sx * sy * sz);
        m[1][2] = static_cast<float>(sx * cz + cx * sz * sy);
        m[2][0] = static_cast<float>(sy);
        m[2][1] = static_cast<float>(-sx * cy);
        m[2][2] = static_cast<float>(cx * cy);
        m[0][3] = m[1][3] = m[2][3] = 0;
    }
    if (hasOrigin) {
        if (positionChanged || originChanged) {
            m[3][0] = posX - originX;
            m[3][1] = posY - originY;
            m[3][2] = posZ;
            m[3][3] = 1;
        }
    } else if (positionChanged) {
        m[3][0] = posX;
        m[3][1] = posY;
        m[3][2] = posZ;
        m[3][3] = 1;
    }
}

void DisplayNode::BuildScaleMatrix() {
    // Built whole from the current scale and origin, so no stale value survives.
    scaleMatrix = host::gpu::Matrix{};
    scaleMatrix.m[0][0] = scaleX;
    scaleMatrix.m[1][1] = scaleY;
    scaleMatrix.m[2][2] = scaleZ;
    scaleMatrix.m[3][3] = 1;
    if (hasOrigin) {
        // A vertex x becomes (x + originX) * scaleX: with origin 10 and scale 2, -10 lands at 0
        // and 0 at 20.
        scaleMatrix.m[3][0] = originX * scaleX;
        scaleMatrix.m[3][1] = originY * scaleY;
    }
}

void DisplayNode::UpdateWorldMatrix(const host::gpu::Matrix& billboardMatrix) {
    // A root keeps the worldMatrix it already has.
    if (!parent) return;
    worldMatrix = host::gpu::MatrixMultiply(localMatrix, parent->worldMatrix);
    if (billboard) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) worldMatrix.m[r][c] = billboardMatrix.m[r][c];
        // The billboard axes have just replaced the node's own rotation, so it is applied again in
        // front of them. Its translation is zeroed because row 3 of worldMatrix already holds the
        // position.
        host::gpu::Matrix r0 = localMatrix;
        r0.m[3][0] = r0.m[3][1] = r0.m[3][2] = 0;
        r0.m[3][3] = 1;
        worldMatrix = host::gpu::MatrixMultiply(r0, worldMatrix);
    }
}

void DisplayNode::ApplyBlendMode() const {
    if (renderDevice && blendMode >= 1 && blendMode <= 3) renderDevice->SetBlendMode(blendMode);
}

void DisplayNode::ApplyColorOp() const {
    if (renderDevice && colorOp >= 1 && colorOp <= 9) renderDevice->SetColorOp(colorOp);
}

void DisplayNode::ApplyFilter() const {
    if (renderDevice && (filterMode == 1 || filterMode == 2)) renderDevice->SetFilter(filterMode);
}
