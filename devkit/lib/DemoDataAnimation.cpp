#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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
// The fighters of the demo battles, four poses each (stand, strike, hurt, fallen), 128 x 128:
// 706..709 a swordsman, 710..713 a mage.
constexpr int SwordsmanFirst = 706;
constexpr int MageFirst = 710;
constexpr int Poses = 4;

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

// A limb, the body or a weapon: a segment with a thickness, in the pictures' units (half the
// side, y downwards).
struct Segment {
    double x1, y1, x2, y2, radius;
};

double DistanceToSegment(double px, double py, const Segment& s) {
    const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
    const double length2 = vx * vx + vy * vy;
    double t = length2 > 0 ? ((px - s.x1) * vx + (py - s.y1) * vy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.x1 + t * vx), py - (s.y1 + t * vy));
}

// A figure drawn from its segments with soft edges a pixel wide.
Bytes Figure(int side, std::uint32_t rgb, const std::vector<Segment>& segments) {
    const double pixel = 2.0 / side;
    return Shape(side, rgb, [&](double dx, double dy) {
        double alpha = 0.0;
        for (const Segment& s : segments)
            alpha = std::max(alpha, (s.radius - DistanceToSegment(dx, dy, s)) / pixel + 0.5);
        return alpha;
    });
}

// A pose turned about the feet (0, 0.85) by `lean` radians (forwards for a positive lean),
// then moved `shift` to the right.
std::vector<Segment> Pose(double lean, std::vector<Segment> limbs, double shift = 0.0) {
    const double c = std::cos(lean), s = std::sin(lean);
    auto turn = [&](double& x, double& y) {
        const double rx = x, ry = y - 0.85;
        x = shift + rx * c - ry * s;
        y = 0.85 + rx * s + ry * c;
    };
    for (Segment& l : limbs) {
        turn(l.x1, l.y1);
        turn(l.x2, l.y2);
    }
    return limbs;
}

// Head, body and legs standing; arms and what they hold come with each pose.
std::vector<Segment> Body(std::vector<Segment> arms) {
    std::vector<Segment> body = {
        {0.0, -0.55, 0.0, -0.55, 0.15},  // head
        {0.0, -0.35, 0.0, 0.2, 0.13},    // body
        {0.0, 0.2, -0.16, 0.85, 0.07},   // legs
        {0.0, 0.2, 0.16, 0.85, 0.07},
    };
    body.insert(body.end(), arms.begin(), arms.end());
    return body;
}

// The poses of one fighter, facing right: standing, striking, hurt and fallen.
std::vector<Segment> FighterPose(int pose, bool mage) {
    const Segment weapon = mage ? Segment{0.32, -0.8, 0.32, 0.6, 0.035}  // a staff
                                : Segment{0.3, 0.0, 0.75, -0.45, 0.04};  // a sword
    switch (pose) {
        case 0:
            return Pose(0.0,
                        Body({{0.0, -0.3, 0.3, 0.0, 0.06}, {0.0, -0.3, -0.2, 0.05, 0.06}, weapon}));
        case 1:
            return Pose(0.25, Body({{0.0, -0.3, 0.6, -0.3, 0.06},
                                    {0.0, -0.3, -0.3, -0.1, 0.06},
                                    mage ? Segment{0.6, -0.75, 0.6, 0.3, 0.035}
                                         : Segment{0.6, -0.3, 0.95, -0.3, 0.04}}));
        case 2:
            return Pose(
                -0.35,
                Body({{0.0, -0.3, 0.25, 0.1, 0.06}, {0.0, -0.3, -0.35, -0.2, 0.06}, weapon}));
        default:
            return Pose(-1.45, Body({{0.0, -0.3, 0.3, 0.0, 0.06}, {0.0, -0.3, -0.2, 0.05, 0.06}}),
                        0.75);
    }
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
    for (int pose = 0; pose < Poses; ++pose) {
        packer.Put(static_cast<std::int16_t>(SwordsmanFirst + pose),
                   Figure(128, 0x7090F0u, FighterPose(pose, false)));
        packer.Put(static_cast<std::int16_t>(MageFirst + pose),
                   Figure(128, 0xC080E0u, FighterPose(pose, true)));
    }
}

// data06: animation scripts, assembled from their source.
bool BuildDemoAnimationScripts(ArchivePacker& packer, std::string* error) {
    return PackAnimScripts(DemoScriptSource("demo_anim.za"), packer, error);
}

}  // namespace devkit
