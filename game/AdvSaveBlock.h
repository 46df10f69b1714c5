#pragma once
#include <cstddef>
#include <cstdint>

#include "host/os/LittleEndian.h"

// One of the story scene's two full-screen colour quads, as kept in the save block so that a
// loaded game shows it again.
struct ColorOverlay {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    std::int16_t blendMode = 0;  // 1 opaque, 2 alpha, 3 additive
    std::int16_t shown = 0;
};

// One portrait slot of the story scene: a character's portrait (slots 0..3) and its name plate
// (all sixteen). The node and texture ids belong to the running scene.
struct PortraitSlot {
    std::int32_t shown = 0;
    std::int32_t plateShown = 0;
    std::int16_t character = -1;
    std::int16_t expression = 0;
    std::int16_t reserved12 = 0;
    std::int16_t filter = 1;
    std::int16_t blend = 2;
    std::int16_t height = 160;
    std::int16_t alpha = 0;
    std::int16_t depth = 0;
    std::int16_t secondHalf = 0;
    std::int16_t ghost = 0;
    std::int16_t mainNode = -1;
    std::int16_t secondNode = -1;
    std::int16_t ghostNode = -1;
    std::int16_t secondGhostNode = -1;
    std::int16_t texture = -1;
    std::int16_t secondTexture = -1;
    std::int16_t picture = -1;
    std::int16_t secondPicture = -1;
    std::int16_t plateNode = -1;
    std::int16_t reserved46 = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t ghostDx = 1;
    std::int32_t ghostDy = 1;
    float rotation = 0;
    std::uint8_t tint[3] = {255, 255, 255};
    std::uint8_t reserved71 = 0;
    float screenX = 0;
    float screenY = 0;
    float originX = 0;
    float originY = 0;
    float scaleX = 1;
    float scaleY = 1;
};

// The part of the story scene that goes into every save slot (1,708 bytes at the slot image's
// offset 4), so that a loaded game rebuilds the scene and resumes at the text block where it
// was saved. Write and Read walk the stored layout field by field; Check tells whether a
// stored block holds values the scene can rebuild from.
struct AdvSaveBlock {
    static constexpr std::size_t Size = 1708;
    static constexpr std::size_t PortraitSlotSize = 96;
    static constexpr int LoopedSeCount = 10;
    static constexpr int PortraitSlotCount = 16;
    // Background numbers 0..117 and event pictures 0..388 share the one field.
    static constexpr std::int16_t PictureNumberLimit = 389;

    std::uint8_t reserved0[4] = {};
    std::int16_t scriptNumber = 0;
    std::int16_t textBlockCounter = 0;
    std::int16_t bgm = -1;
    std::int16_t loopedSe[LoopedSeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t backgroundNumber = -1;
    std::int16_t blackedOut = 0;
    std::int16_t shear = 0;
    std::int16_t isEventPicture = 0;
    std::int16_t sceneGhost = 0;
    std::uint8_t backgroundTint[3] = {};
    std::uint8_t reserved43 = 0;
    std::int16_t pulseRunning = 0;
    std::int16_t pulse[4] = {};
    std::int16_t scrollRunning = 0;
    std::int16_t scroll[2] = {};
    std::int16_t swayRunning = 0;
    std::int16_t sway[5] = {};
    std::int16_t shakeRunning = 0;
    std::int16_t shake[5] = {};
    std::int16_t shakeCamera[2] = {};
    std::int32_t sceneOffsetX = 0, sceneOffsetY = 0;
    std::int32_t portraitOffsetX = 0, portraitOffsetY = 0;
    float ghostOffsetX = 0, ghostOffsetY = 0;
    float zoomX = 1, zoomY = 1;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    float cameraX = 0, cameraY = 0;
    float cameraRequestX = 0, cameraRequestY = 0;
    ColorOverlay overlays[2];
    PortraitSlot portraitSlots[PortraitSlotCount];
    std::uint8_t reserved1704[4] = {};

    void Write(host::LeWriter& out, std::size_t at) const;
    // Reads every value of a stored block; the caller checks the block first.
    void Read(host::LeReader& in, std::size_t at);
    // Null when every position, offset, id and float of a stored block lies where the scene
    // can use it, else what is wrong (for the error report).
    static const char* Check(host::LeReader& in, std::size_t at);
};
