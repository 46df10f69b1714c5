#include <algorithm>
#include <cmath>
#include <cstdint>

#include "devkit/lib/AnimScriptAssembler.h"
#include "devkit/lib/DemoData.h"
#include "host/image/ImageEncoder.h"

namespace devkit {

namespace {

// The pictures the demo animation scripts show (animation pictures are square).
constexpr int SparkFirst = 700;  // 700..702, 64 x 64
constexpr int SparkFrames = 3;
constexpr int Slash = 703;      // 128 x 128
constexpr int GlowFirst = 704;  // 704..705, 128 x 128

std::uint32_t Argb(double alpha, std::uint32_t rgb) {
    const auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    return a << 24 | (rgb & 0xFFFFFFu);
}

// Draws a square picture from a function of the offset from its centre, in units of half its
// side, that gives alpha; the colour is fixed.
template <typename Alpha>
Bytes Shape(int side, std::uint32_t rgb, Alpha alpha) {
    host::image::Picture p;
    p.width = p.height = side;
    p.argb.resize(static_cast<std::size_t>(side) * side);
    const double half = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = (x + 0.5 - half) / half;
            const double dy = (y + 0.5 - half) / half;
            p.argb[static_cast<std::size_t>(y) * side + x] = Argb(alpha(dx, dy), rgb);
        }
    }
    return host::image::Encode(p, host::image::FileKind::Png);
}

}  // namespace

// The spark of a hit grows over its frames, the slash is a thin crescent, the heal a soft
// round glow and then the glow with a ring.
void PutDemoAnimationPictures(ArchivePacker& packer) {
    for (int k = 0; k < SparkFrames; ++k) {
        const double reach = 0.45 + 0.25 * k;
        packer.Put(static_cast<std::int16_t>(SparkFirst + k),
                   Shape(64, 0xFFF0A0u, [reach](double dx, double dy) {
                       const double r = std::hypot(dx, dy);
                       const double rays =
                           std::pow(std::abs(std::cos(2.0 * std::atan2(dy, dx))), 8);
                       return (1.0 - r / reach) * (0.35 + 0.65 * rays);
                   }));
    }
    packer.Put(Slash, Shape(128, 0xD0E8FFu, [](double dx, double dy) {
                   // A quarter of a circle whose centre lies below and left of the picture's,
                   // thickest in its middle and thinning to points at both ends.
                   const double ex = dx + 0.35, ey = dy - 0.35;
                   const double t = (std::atan2(-ey, ex) - 0.1) / 1.4;  // 0..1 along the arc
                   if (t < 0.0 || t > 1.0) return 0.0;
                   const double width = 0.12 * std::sin(3.14159265 * t);
                   return 1.0 - std::abs(std::hypot(ex, ey) - 0.85) / std::max(width, 1e-6);
               }));
    for (int k = 0; k < 2; ++k) {
        packer.Put(static_cast<std::int16_t>(GlowFirst + k),
                   Shape(128, 0x90FFB0u, [k](double dx, double dy) {
                       const double r = std::hypot(dx, dy);
                       const double glow = 1.0 - r;
                       const double ring = k == 1 ? 1.0 - std::abs(r - 0.7) / 0.06 : 0.0;
                       return std::max(glow * 0.8, ring);
                   }));
    }
}

// data06: animation scripts, assembled from their source.
bool BuildDemoAnimationScripts(ArchivePacker& packer, std::string* error) {
    return PackAnimScripts(DemoScriptSource("demo_anim.za"), packer, error);
}

}  // namespace devkit
