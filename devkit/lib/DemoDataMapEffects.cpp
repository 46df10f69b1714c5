// The strategy map's effect pictures: small glows and sparks of our own, one sequence per
// effect kind, drawn soft-edged on transparent black for additive drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

using host::image::Picture;

// Adds a colour weighted by w (0..1) to a pixel, channels and alpha saturating.
void AddLight(Picture& p, int x, int y, std::uint32_t rgb, double w) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || w <= 0) return;
    std::uint32_t& px = p.argb[static_cast<size_t>(y) * p.width + x];
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double add = static_cast<double>(rgb >> shift & 0xFF) * w;
        const int c = std::min(255, static_cast<int>((px >> shift & 0xFF) + add));
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    const int a = std::min(255, static_cast<int>((px >> 24) + 255 * w));
    px = out | static_cast<std::uint32_t>(a) << 24;
}

// A soft round glow of radius r at (cx, cy), stretched by sy in height.
void Glow(Picture& p, double cx, double cy, double r, double sy, std::uint32_t rgb, double w) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / (r * sy);
            const double d = dx * dx + dy * dy;
            if (d < 1) AddLight(p, x, y, rgb, w * (1 - d) * (1 - d));
        }
}

// Kind 0: a warm glow that swells, with sparks circling it.
Picture RisingGlow(int frame, int count) {
    Picture p = BlankPicture(128, 128, 0);
    const double t = static_cast<double>(frame) / count;
    Glow(p, 64, 64, 28 + 12 * std::sin(t * 2 * Pi), 1, 0xFFB040, 0.9);
    Glow(p, 64, 64, 12, 1, 0xFFFFE0, 1.0);
    for (int i = 0; i < 6; ++i) {
        const double a = t * 2 * Pi + i * Pi / 3;
        Glow(p, 64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 5, 1, 0xFFE080, 1.0);
    }
    return p;
}

// Kind 1: a ring lying on the ground, widening.
Picture GroundRing(int frame, int count) {
    Picture p = BlankPicture(128, 128, 0);
    const double radius = 20 + 38.0 * frame / count;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64) - radius;
            if (std::fabs(d) < 6) AddLight(p, x, y, 0x60C0FF, 1 - std::fabs(d) / 6);
        }
    Glow(p, 64, 64, 18, 1, 0x3060FF, 0.6);
    return p;
}

// Kind 2: a column of light rising from the bottom edge.
Picture LightPillar(int frame, int count) {
    Picture p = BlankPicture(128, 128, 0);
    const double flicker = 0.75 + 0.25 * std::cos(frame * 2 * Pi / count);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double dx = std::fabs(x + 0.5 - 64) / 20;
            if (dx < 1) AddLight(p, x, y, 0xC0FFC0, flicker * (1 - dx) * (y / 128.0));
        }
    Glow(p, 64, 120, 24, 0.4, 0xFFFFFF, 0.8);
    return p;
}

// Kind 3: a small twinkling spark.
Picture Spark(int frame, int count) {
    Picture p = BlankPicture(32, 32, 0);
    const double size = 4 + 5 * std::sin((frame + 0.5) * Pi / count);
    Glow(p, 16, 16, size, 1, 0xFFFFA0, 1.0);
    Glow(p, 16, 16, 14, 0.15, 0xFFF0C0, 0.7);
    Glow(p, 16, 16, 2.5, 5.5, 0xFFF0C0, 0.7);
    return p;
}

struct Sequence {
    int first, count;
    Picture (*draw)(int frame, int count);
};
constexpr Sequence Sequences[] = {
    {9073, 20, RisingGlow}, {9057, 16, GroundRing}, {9093, 7, LightPillar}, {9100, 6, Spark}};

}  // namespace

std::map<int, Bytes> DemoMapEffectPictures() {
    std::map<int, Bytes> pictures;
    for (const Sequence& s : Sequences)
        for (int i = 0; i < s.count; ++i)
            pictures[s.first + i] =
                host::image::Encode(s.draw(i, s.count), host::image::FileKind::Png);
    return pictures;
}

void PutDemoMapEffectPictures(ArchivePacker& packer) {
    for (auto& [number, png] : DemoMapEffectPictures())
        packer.Put(static_cast<std::int16_t>(number), std::move(png));
}

}  // namespace devkit
