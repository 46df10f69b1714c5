// The strategy map's pictures of the demo set: the backdrop cut into 72 tiles, drawn from the
// demo node table (grass, a river, the roads and the places), the node-icon sheet, the clouds,
// the map's sprites and the squad markers.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoRecordTables.h"
#include "game/RecordTypes.h"
#include "host/image/ImageDecoder.h"
#include "host/image/ImageEncoder.h"
#include "strategy/MapView.h"
#include "strategy/RoadShapes.h"

namespace devkit {
namespace {

constexpr int TileWidth = MapView::TileWidth, TileHeight = MapView::TileHeight;
constexpr int TileColumns = MapView::TileColumns, TileRows = MapView::TileRows;
constexpr int MapWidth = TileWidth * TileColumns, MapHeight = TileHeight * TileRows;
constexpr int FirstTile = 8980;
constexpr int NodeCount = MapNodeCount - 1;  // node 0 is not stored

// A picture to draw on.
struct Canvas {
    host::image::Picture p;
    Canvas(int w, int h, std::uint32_t argb) {
        p.width = w;
        p.height = h;
        p.argb.assign(static_cast<size_t>(w) * h, argb);
    }
    void Put(int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < p.width && y < p.height)
            p.argb[static_cast<size_t>(y) * p.width + x] = c;
    }
    void Box(int x1, int y1, int x2, int y2, std::uint32_t c) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) Put(x, y, c);
    }
    void Disc(int cx, int cy, int r, std::uint32_t c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) Put(cx + x, cy + y, c);
    }
    // A thick line as a row of discs.
    void Line(int x1, int y1, int x2, int y2, int r, std::uint32_t c) {
        const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1)) / 2 + 1;
        for (int i = 0; i <= steps; ++i)
            Disc(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, r, c);
    }
    // A framed box: fill with a darker edge.
    void Framed(int x1, int y1, int x2, int y2, std::uint32_t fill, std::uint32_t edge) {
        Box(x1, y1, x2, y2, edge);
        Box(x1 + 2, y1 + 2, x2 - 2, y2 - 2, fill);
    }
    Bytes Png() const { return host::image::Encode(p, host::image::FileKind::Png); }
};

constexpr std::uint32_t Grass = 0xFF5E8C3Eu, Meadow = 0xFF6E9A48u, Forest = 0xFF3E6A30u;
constexpr std::uint32_t Water = 0xFF3A6EA8u, Road = 0xFFB89A68u, Shore = 0xFFD8C890u;

// The bent road that runs from one node to another (the lower-numbered first), if any.
const RoadPolyline* ShapeBetween(const DemoNodeLayout& low, const DemoNodeLayout& high) {
    constexpr int Last = RoadPolyline::PointCount - 1;
    for (const RoadPolyline& r : RoadShapes)
        if (r.points[0][0] == low.x && r.points[0][1] == low.y && r.points[Last][0] == high.x &&
            r.points[Last][1] == high.y)
            return &r;
    return nullptr;
}

// The whole map picture. The map's node coordinates lie one tile right of and below the
// picture's corner (the view draws map point (x, y) over picture pixel (x + 256, y + 240)).
host::image::Picture Backdrop() {
    Canvas c(MapWidth, MapHeight, Grass);
    // Broad patches of meadow and forest, so that scrolling shows.
    for (int by = 0; by < MapHeight; by += 120)
        for (int bx = 0; bx < MapWidth; bx += 128) {
            const int k = (bx / 128 * 7 + by / 120 * 13) % 9;
            if (k == 2) c.Box(bx, by, bx + 128, by + 120, Meadow);
            if (k == 5) c.Box(bx + 16, by + 12, bx + 112, by + 108, Forest);
        }
    // A sea along the top and the left, a river from it down the map.
    c.Box(0, 0, MapWidth, 200, Water);
    c.Box(0, 0, 200, MapHeight, Water);
    c.Box(200, 200, MapWidth, 216, Shore);
    c.Box(200, 216, 216, MapHeight, Shore);
    for (int y = 200; y < MapHeight; y += 4) {
        const int x = 1180 + static_cast<int>(90 * std::sin(y / 160.0));
        c.Disc(x, y, 14, Water);
    }
    const int ox = TileWidth, oy = TileHeight;
    DemoNodeLayout nodes[NodeCount + 1];
    for (int n = 1; n <= NodeCount; ++n) nodes[n] = DemoMapNodeLayout(n);
    for (int n = 1; n <= NodeCount; ++n)
        for (const int m : nodes[n].links) {
            if (m <= n) continue;
            // A road with bends is drawn along them, so that a walk keeps to the drawn road.
            if (const RoadPolyline* shape = ShapeBetween(nodes[n], nodes[m])) {
                for (int i = 0; i + 1 < RoadPolyline::PointCount; ++i)
                    c.Line(shape->points[i][0] + ox, shape->points[i][1] + oy,
                           shape->points[i + 1][0] + ox, shape->points[i + 1][1] + oy, 2, Road);
            } else {
                c.Line(nodes[n].x + ox, nodes[n].y + oy, nodes[m].x + ox, nodes[m].y + oy, 2, Road);
            }
        }
    for (int n = 1; n <= NodeCount; ++n) {
        const int x = nodes[n].x + ox, y = nodes[n].y + oy;
        switch (nodes[n].type) {
            case 7:  // castle
                c.Framed(x - 30, y - 24, x + 30, y + 24, 0xFF9A9AA8u, 0xFF404048u);
                c.Framed(x - 10, y - 36, x + 10, y - 10, 0xFFB0B0C0u, 0xFF404048u);
                break;
            case 6:  // town
                c.Framed(x - 24, y - 16, x + 24, y + 16, 0xFFC08060u, 0xFF603020u);
                break;
            case 4:  // fort
                c.Framed(x - 14, y - 12, x + 14, y + 12, 0xFF908070u, 0xFF403020u);
                break;
            case 1:  // village
                c.Disc(x, y, 9, 0xFF603020u);
                c.Disc(x, y, 7, 0xFFD0A070u);
                break;
            default:  // crossing
                c.Disc(x, y, 6, 0xFF504020u);
                c.Disc(x, y, 4, Road);
        }
    }
    return c.p;
}

// One tile of the whole picture.
Bytes Tile(const host::image::Picture& map, int column, int row) {
    Canvas c(TileWidth, TileHeight, 0);
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x)
            c.Put(x, y,
                  map.argb[static_cast<size_t>(row * TileHeight + y) * MapWidth +
                           column * TileWidth + x]);
    return c.Png();
}

// The 256 x 256 node-icon sheet: one framed icon in each type's cell.
Bytes IconSheet() {
    struct Cell {
        int x, y, w, h;
    };
    constexpr Cell cells[] = {{0, 143, 25, 23},   {45, 143, 10, 10}, {0, 63, 94, 30},
                              {0, 98, 48, 32},    {58, 98, 48, 32},  {0, 0, 94, 58},
                              {0, 173, 118, 76},  {142, 0, 34, 39},  {104, 0, 28, 39},
                              {132, 130, 42, 53}, {114, 50, 38, 58}, {200, 0, 16, 16}};
    Canvas c(256, 256, 0);
    for (const Cell& cell : cells) {
        c.Box(cell.x, cell.y, cell.x + cell.w, cell.y + cell.h, 0xFFFFE060u);
        c.Box(cell.x + 2, cell.y + 2, cell.x + cell.w - 2, cell.y + cell.h - 2, 0x60FFE060u);
    }
    return c.Png();
}

// Soft white clouds on a clear field; the texture repeats.
Bytes Clouds() {
    Canvas c(256, 256, 0x00FFFFFFu);
    constexpr int blobs[][3] = {{40, 50, 26},   {70, 60, 30},   {180, 120, 34}, {210, 110, 22},
                                {100, 200, 28}, {130, 210, 20}, {20, 160, 18}};
    for (const auto& b : blobs) c.Disc(b[0], b[1], b[2], 0xC0FFFFFFu);
    return c.Png();
}

// A sprite: a glowing disc, a pointer or a squad marker.
Bytes Disc(int size, std::uint32_t argb) {
    Canvas c(size, size, 0);
    c.Disc(size / 2, size / 2, size / 2 - 2, argb);
    return c.Png();
}

Bytes Marker(std::uint32_t fill) {
    Canvas c(32, 32, 0);
    c.Box(14, 2, 16, 30, 0xFF303030u);  // the pole
    c.Framed(16, 2, 30, 14, fill, 0xFF202020u);
    c.Disc(15, 29, 3, 0xFF303030u);
    return c.Png();
}

Bytes Pointer() {
    Canvas c(32, 64, 0);
    for (int y = 0; y < 28; ++y)
        for (int x = 16 - (28 - y) / 2; x < 16 + (28 - y) / 2; ++x) c.Put(x, y + 2, 0xFFFFF080u);
    return c.Png();
}

// A 32 x 32 arrow pointing along (dx, dy): a triangle whose tip touches the edge it points to.
Bytes Arrow(int dx, int dy) {
    Canvas c(32, 32, 0);
    const double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const double ux = dx / len, uy = dy / len;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x - 15.5, py = y - 15.5;
            const double along = px * ux + py * uy;    // -14 (base) .. 14 (tip)
            const double across = -px * uy + py * ux;  // distance from the axis
            if (along > -6 && along < 14 && std::abs(across) < (14 - along) * 0.6)
                c.Put(x, y, 0xE0FFF060u);
        }
    return c.Png();
}

}  // namespace

namespace {

// The stage's high road, two-way: from the castle on the plain (node 40) over the ridge to the
// coast road (node 12), which leads past the enemy's fort (node 20) to the outpost (node 15),
// five days' march. (A road longer than these is not in view while an order is given.)
constexpr int HighRoad[][2] = {{40, 23}, {23, 12}};

// A link from `node` to `other` in the first free slot, once.
void AddLink(DemoNodeLayout& n, int other) {
    for (int& l : n.links) {
        if (l == other) return;
        if (l == 0) {
            l = other;
            return;
        }
    }
}

}  // namespace

DemoNodeLayout DemoMapNodeLayout(int node) {
    // A road that winds back and forth over the land in rows of 16 places.
    const int k = node - 1, row = k / 16;
    const int column = row % 2 == 0 ? k % 16 : 15 - k % 16;
    DemoNodeLayout n;
    n.x = 100 + column * 96 + (node * 37) % 31 - 15;
    n.y = 20 + row * 112 + (node * 53) % 29 - 14;
    n.type = node % 20 == 0 || node == 1   ? 7
             : node % 10 == 0 || node == 9 ? 6
             : node % 5 == 0               ? 4
             : node % 2 == 0               ? 1
                                           : 2;
    // Every road leads both ways: the winding road, a road from every fifth place to the fifth
    // after it, and the high road.
    if (node > 1) AddLink(n, node - 1);
    if (node < NodeCount) AddLink(n, node + 1);
    if (node % 5 == 0 && node + 5 <= NodeCount) AddLink(n, node + 5);
    if (node % 5 == 0 && node > 5) AddLink(n, node - 5);
    for (const auto& road : HighRoad) {
        if (road[0] == node) AddLink(n, road[1]);
        if (road[1] == node) AddLink(n, road[0]);
    }
    return n;
}

std::map<int, Bytes> DemoMapPictures() {
    std::map<int, Bytes> pictures;
    const host::image::Picture map = Backdrop();
    for (int row = 0; row < TileRows; ++row)
        for (int column = 0; column < TileColumns; ++column)
            pictures[FirstTile + TileColumns * row + column] = Tile(map, column, row);
    pictures[9052] = IconSheet();
    pictures[5978] = Clouds();
    pictures[9759] = Disc(64, 0xFFFFE0A0u);  // node highlight
    pictures[23234] = Pointer();             // squad pointer, in the top half
    pictures[9055] = Disc(32, 0xFFFFFFC0u);  // appear glow
    pictures[9056] = Disc(32, 0xFFFFFFFFu);  // flash
    // The six player squads' markers, then the enemy's three kinds.
    constexpr std::uint32_t playerColours[6] = {0xFF3060E0u, 0xFF30A0E0u, 0xFF30C0A0u,
                                                0xFF6060F0u, 0xFF2080C0u, 0xFF50B0F0u};
    for (int i = 0; i < 6; ++i) pictures[9107 + i] = Marker(playerColours[i]);
    pictures[9054] = Disc(64, 0xC0FFFFFFu);  // the order's target overlay
    // The edge-scroll arrows: left, right, up, down, then the four corners.
    pictures[6001] = Arrow(-1, 0);
    pictures[6000] = Arrow(1, 0);
    pictures[5998] = Arrow(0, -1);
    pictures[5999] = Arrow(0, 1);
    pictures[6005] = Arrow(-1, -1);
    pictures[6002] = Arrow(1, -1);
    pictures[6004] = Arrow(-1, 1);
    pictures[6003] = Arrow(1, 1);
    pictures[9113] = Marker(0xFFD03030u);
    pictures[9114] = Marker(0xFFE08020u);
    pictures[9115] = Marker(0xFF802080u);
    return pictures;
}

}  // namespace devkit
