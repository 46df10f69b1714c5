#pragma once
#include <cstdint>

// A quad of a Panel showing a rectangle of a picture slot, or an invisible hit area.
struct PanelImage {
    std::int16_t slot = -1;    // picture slot, -1 for a hit area
    std::int16_t visible = 0;  // the image's own visibility, applied while the Panel is shown
    std::int16_t sprite = -1;  // display node, -1 for a hit area
    std::int16_t anchor = 1;   // 0 content area, 1 frame corner
    float x = 0, y = 0;
    float width = 0, height = 0;
};

// A quad fixed to one of the eight anchor points of a Panel's frame.
struct PanelOrnament {
    std::int16_t sprite = -1;
    std::int16_t anchor = 0;  // 0..7: corners, then edge centres
    std::int16_t offsetX = 0, offsetY = 0;
    std::int16_t width = 0, height = 0;
    std::int16_t slot = -1;
};

// A DigitLabel that moves, scales, rotates, filters and shows with its Panel.
struct AttachedLabel {
    std::int16_t label = -1;
    std::int16_t inUse = 0;
    std::int16_t savedVisible = 0;
};

// A framed window of the panel manager: a nine-slice frame of display nodes with an optional
// darkened content well, carrying images, ornaments and attached digit labels.
struct Panel {
    static constexpr int BorderPieces = 8;
    static constexpr int RimPieces = 8;
    static constexpr int MaxOrnaments = 16;
    static constexpr int MaxImages = 512;
    static constexpr int MaxLabels = 256;

    std::int16_t inUse = 0;
    std::int16_t visible = 0;
    std::int16_t background = -1;
    // Top-left, bottom-left, top-right, bottom-right corner, left, top, right, bottom edge.
    std::int16_t border[BorderPieces] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t shadow = -1;
    // Left, top, right, bottom strip, then the top-left, bottom-left, top-right, bottom-right
    // corner.
    std::int16_t rim[RimPieces] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t outerWidth = 0, outerHeight = 0;
    std::int16_t pivotX = 0, pivotY = 0;
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    std::int16_t ornamentCount = 0;
    std::int16_t imageCount = 0;
    std::int16_t labelCount = 0;
    std::int16_t shadowOn = 1;
    std::int16_t filter = 1;
    std::int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    PanelOrnament ornaments[MaxOrnaments];
    PanelImage images[MaxImages];
    AttachedLabel labels[MaxLabels];
};
