#pragma once
#include <cstdint>

#include "strategy/MapSquad.h"

// What the strategy map draws in the 3D layer: a 4 x 4 block of backdrop tiles around the
// camera (the page), two cloud layers, the marker layer that carries the squad markers and the
// map's sprites, and the node-icon meshes. All ids are display node, vertex buffer or texture
// ids; -1 none.
struct MapView {
    MapView() {
        for (int i = 0; i < SlotCount; ++i) tileNodes[i] = tileTextures[i] = tileSources[i] = -1;
        for (auto& row : tileCache)
            for (std::int16_t& tile : row) tile = -1;
        for (std::int16_t& sprite : flashSprites) sprite = -1;
    }

    // The whole map picture: 8 x 9 tiles of 256 x 240; a tenth, blank row below.
    static constexpr int TileColumns = 8, TileRows = 9;
    static constexpr int TileWidth = 256, TileHeight = 240;
    static constexpr int PageTiles = 4;
    static constexpr int SlotCount = PageTiles * PageTiles;
    static constexpr int NodeTypeCount = 12;  // icon meshes of node types 1..12
    static constexpr int TypeHighlightCount = 5;

    std::int16_t root = -1;
    // Slot ix + 4 * iy holds the tile at column ix, row iy of the page.
    std::int16_t tileNodes[SlotCount] = {};
    std::int16_t tileTextures[SlotCount] = {};
    // The system-memory tile now copied into each slot.
    std::int16_t tileSources[SlotCount] = {};
    // System-memory tiles, loaded the first time a page reaches them.
    std::int16_t tileCache[TileRows][TileColumns] = {};
    std::int16_t blankTile = -1;
    // The page: the top-left tile of the block held in the slots; -1 before the first.
    std::int16_t pageColumn = -1, pageRow = -1;
    // Map pixels.
    std::int16_t cameraX = 0, cameraY = 0;
    std::int16_t markerLayer = -1;
    std::int16_t cloudNodes[2] = {-1, -1};
    float cloudDrift[2] = {0, 0};
    // By node type; [0] unused.
    std::int16_t iconMeshes[NodeTypeCount + 1] = {-1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1};
    std::int16_t iconTexture = -1;
    std::int16_t typeHighlights[TypeHighlightCount] = {-1, -1, -1, -1, -1};
    std::int16_t hoverHighlight = -1;
    std::int16_t nodeHighlightSprite = -1;
    std::int16_t squadPointerSprite = -1;
    std::int16_t appearGlowSprite = -1;
    std::int16_t flashSprites[MapSquad::Count] = {};
};
