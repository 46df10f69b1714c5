#pragma once

// Degrees to radians and back.
constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;

// Argument records of the quad builders: two corners (or a texture rectangle uLeft, vTop,
// uRight, vBottom), and a point (or a width and height).
struct FloatRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct FloatPoint {
    float x = 0, y = 0;
};

inline void InitRect(FloatRect& r, float x1, float y1, float x2, float y2) {
    r = {x1, y1, x2, y2};
}
inline void InitPoint(FloatPoint& p, float x, float y) {
    p = {x, y};
}
