#pragma once
// How the story scene's own interface pieces (message frame, button bar, backlog panel) are
// built: quads cut from a sheet picture, or fills in the panel colour.
#include <cstdint>

#include "engine/render/ModelLayer.h"
#include "scenario/ScenarioNumbers.h"

// A sheet rectangle (point and size) drawn at a top-left point and size. A piece without a
// sheet rectangle (width 0) is a fill in the frame colour.
struct SheetPiece {
    float u, v, uw, vh;
    float x, y, w, h;
};

// The side of the interface sheet when its picture did not load (the frame sheet's is shared).
inline constexpr float InterfaceSheetSide = 256;

// The size of a loaded sheet, or the nominal side when it has none.
FloatPoint SheetSize(std::int16_t texture, float nominal);
// A 2D quad at its top-left (origin 0), alpha blended: a sheet piece in its own colours, or a
// fill in the given colour (RGBA).
std::int16_t NewSheetPiece(const SheetPiece& piece, std::int16_t sheet, const FloatPoint& sheetSize,
                           const std::uint8_t* fill);
