#pragma once
#include <cstddef>
#include <cstdint>

#include "game/MessageRecord.h"

// Helpers for the glyph quads of the message window: lists of 20 x 20 screen quads, each
// showing one glyph cell, whose vertices (left-bottom, left-top, right-bottom, right-top) the
// window rewrites in place.

constexpr std::uint32_t ShadowColour = 0xFF0A0A0Au;
constexpr std::uint32_t TextColour = 0xFFFFFFFFu;
constexpr int ScreenVertexBytes = 28;

// Vertex `corner` of quad `quad` in a locked buffer of screen vertices.
inline std::uint8_t* QuadVertex(std::uint8_t* vertices, int quad, int corner) {
    return vertices + static_cast<std::size_t>(4 * quad + corner) * ScreenVertexBytes;
}

// The character code of character k of a line: lead byte high.
inline std::uint16_t CharacterCode(const MessageLine& line, int k) {
    return static_cast<std::uint16_t>(line.text[2 * k] << 8 | line.text[2 * k + 1]);
}

// Writes the four corner positions of the quad whose first vertex is `v`.
void SetQuadCorners(std::uint8_t* v, float left, float top, float right, float bottom);
// A new vertex buffer of `quads` quads in `colour`, quad k textured with glyph cell
// firstCell + k; all corners at (0, 0) until laid out. -1 when none could be made.
std::int16_t NewCellQuads(int quads, int firstCell, std::uint32_t colour);
// The vertices of a node's buffer, locked; null when the node has none.
std::uint8_t* LockNode(std::int16_t node);
void UnlockNode(std::int16_t node);
// Every vertex alpha of a node's buffer.
void SetAllAlphas(std::int16_t node, std::uint8_t alpha);
