// The battle stages' scenery as small pictures of our own: mountain strips on a clear field,
// ground tiles, sky gradients and trees, each stage in a colour of its own.
#include <cmath>
#include <cstdint>

#include "battle/BattleStageBackground.h"
#include "devkit/lib/DemoData.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

enum class Role { None, Strip, Far, Sky, Prop };

struct StageRole {
    Role role = Role::None;
    int stage = 0;
    int index = 0;  // far layer 0..2, prop 0..1
};

// Which stage first names a picture, and as what.
StageRole RoleOf(int number) {
    for (int s = 0; s < BattleStageBackground::StageCount; ++s) {
        const StageScenery& sc = *BattleStageBackground::Scenery(s);
        if (sc.strip == number) return {Role::Strip, s, 0};
        for (int i = 0; i < 3; ++i)
            if (sc.farLayers[i] == number) return {Role::Far, s, i};
        if (sc.sky == number) return {Role::Sky, s, 0};
        for (int i = 0; i < sc.propCount; ++i)
            if (sc.props[i] == number) return {Role::Prop, s, i};
    }
    return {};
}

struct Rgb {
    double r, g, b;
};

// A stage's own hue, spread around the colour wheel.
Rgb StageHue(int stage, double saturation, double value) {
    double h = std::fmod(stage * 0.618034, 1.0) * 6.0;
    int sector = static_cast<int>(h);
    double f = h - sector;
    double p = value * (1 - saturation), q = value * (1 - saturation * f),
           t = value * (1 - saturation * (1 - f));
    switch (sector % 6) {
        case 0:
            return {value, t, p};
        case 1:
            return {q, value, p};
        case 2:
            return {p, value, t};
        case 3:
            return {p, q, value};
        case 4:
            return {t, p, value};
        default:
            return {value, p, q};
    }
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint32_t Argb(const Rgb& c, int alpha = 255) {
    auto byte = [](double v) {
        v = v < 0 ? 0 : v > 1 ? 1 : v;
        return static_cast<std::uint32_t>(v * 255.0 + 0.5);
    };
    return static_cast<std::uint32_t>(alpha) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// A small repeatable hash for speckles.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

host::image::Picture Blank(int width, int height) {
    host::image::Picture p;
    p.width = width;
    p.height = height;
    p.argb.assign(static_cast<size_t>(width) * height, 0);
    return p;
}

// Two ridges that repeat across the width: the upper half the near hills (strip 0), the lower
// half the mountains behind them (strip 1); above a ridge the picture is clear.
host::image::Picture StripPicture(int stage) {
    constexpr int W = 128, Half = 32;
    host::image::Picture p = Blank(W, 2 * Half);
    const Rgb near = StageHue(stage, 0.45, 0.45),
              farther = Mix(StageHue(stage + 3, 0.35, 0.6), {0.7, 0.75, 0.85}, 0.4);
    for (int half = 0; half < 2; ++half) {
        for (int x = 0; x < W; ++x) {
            const double t = 2 * Pi * x / W;
            const double ridge =
                half == 0 ? 0.22 + 0.07 * std::sin(2 * t + stage) + 0.04 * std::sin(5 * t + 1)
                          : 0.42 + 0.14 * std::sin(3 * t + stage) + 0.06 * std::sin(7 * t + 2);
            for (int r = 0; r < Half; ++r) {
                const double height = (Half - 1 - r) / double(Half - 1);
                if (height > ridge) continue;
                const Rgb base = half == 0 ? near : farther;
                const Rgb c = Mix(base, {0, 0, 0}, 0.35 * (1 - height / ridge));
                p.argb[static_cast<size_t>(half * Half + r) * W + x] = Argb(c);
            }
        }
    }
    return p;
}

// A ground tile with speckles; the farther layers are paler.
host::image::Picture FarPicture(int stage, int layer) {
    constexpr int S = 32;
    host::image::Picture p = Blank(S, S);
    const Rgb ground = Mix(StageHue(stage + 1, 0.5, 0.5), {0.75, 0.78, 0.8}, 0.18 * (2 - layer));
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const std::uint32_t h = Hash(x, y, stage * 3 + layer) % 100;
            const double shade = h < 8 ? -0.12 : h > 94 ? 0.1 : 0.0;
            const double stripe = 0.04 * std::sin(2 * Pi * y / 8.0);
            p.argb[static_cast<size_t>(y) * S + x] =
                Argb(Mix(ground, {0, 0, 0}, -(shade + stripe)));
        }
    return p;
}

// A vertical gradient, deep at the top and pale at the horizon; only the lower half shows.
host::image::Picture SkyPicture(int stage) {
    constexpr int W = 32, H = 64;
    host::image::Picture p = Blank(W, H);
    const Rgb deep = Mix(StageHue(stage + 4, 0.6, 0.55), {0.15, 0.25, 0.6}, 0.5);
    const Rgb pale = Mix(deep, {0.95, 0.92, 0.85}, 0.75);
    for (int y = 0; y < H; ++y) {
        const double t = y < H / 2 ? 0.0 : (y - H / 2) / double(H / 2 - 1);
        const std::uint32_t c = Argb(Mix(deep, pale, t));
        for (int x = 0; x < W; ++x) p.argb[static_cast<size_t>(y) * W + x] = c;
    }
    return p;
}

// A tree on a clear field: a trunk and a round crown.
host::image::Picture PropPicture(int stage, int prop) {
    constexpr int S = 64;
    host::image::Picture p = Blank(S, S);
    const Rgb crown = StageHue(stage + 2 + prop, 0.6, 0.5), trunk = {0.35, 0.22, 0.12};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const double dx = x - 31.5, dy = y - 24.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            std::uint32_t& out = p.argb[static_cast<size_t>(y) * S + x];
            if (d < 20)
                out = Argb(Mix(crown, {0, 0, 0}, 0.3 * d / 20));
            else if (y >= 36 && x >= 28 && x < 36)
                out = Argb(trunk);
        }
    return p;
}

// The stand-in for a missing picture: a plain grey fade.
host::image::Picture StandInPicture() {
    constexpr int S = 64;
    host::image::Picture p = Blank(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            p.argb[static_cast<size_t>(y) * S + x] =
                Argb(Mix({0.3, 0.32, 0.36}, {0.6, 0.62, 0.66}, y / 63.0));
    return p;
}

}  // namespace

Bytes DemoStagePicture(int number) {
    if (number == BattleStageBackground::NoPicture)
        return host::image::Encode(StandInPicture(), host::image::FileKind::Png);
    const StageRole r = RoleOf(number);
    switch (r.role) {
        case Role::Strip:
            return host::image::Encode(StripPicture(r.stage), host::image::FileKind::Png);
        case Role::Far:
            return host::image::Encode(FarPicture(r.stage, r.index), host::image::FileKind::Png);
        case Role::Sky:
            return host::image::Encode(SkyPicture(r.stage), host::image::FileKind::Png);
        case Role::Prop:
            return host::image::Encode(PropPicture(r.stage, r.index), host::image::FileKind::Png);
        case Role::None:
            break;
    }
    return {};
}

void PutDemoStagePictures(ArchivePacker& packer) {
    for (int number = 294; number <= BattleStageBackground::NoPicture; ++number) {
        Bytes png = DemoStagePicture(number);
        if (!png.empty()) packer.Put(static_cast<std::int16_t>(number), std::move(png));
    }
}

}  // namespace devkit
