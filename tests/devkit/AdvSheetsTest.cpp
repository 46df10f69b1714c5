#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageDecoder.h"

namespace {

using host::image::Picture;

// Decodes a sheet; with ZERITHL_DUMP_SHEETS set to a folder the file is also written there to
// be looked at.
Picture Decoded(const devkit::Bytes& png, const char* name) {
    Picture p;
    EXPECT_TRUE(host::image::Decode(png.data(), png.size(), p)) << name;
    if (const char* folder = std::getenv("ZERITHL_DUMP_SHEETS")) {
        std::string path = std::string(folder) + "/" + name + ".png";
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    return p;
}

std::uint32_t At(const Picture& p, int x, int y) {
    return p.argb[static_cast<size_t>(y) * p.width + x];
}
int Alpha(std::uint32_t argb) {
    return static_cast<int>(argb >> 24);
}
int Brightness(std::uint32_t argb) {
    return static_cast<int>((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF));
}

// The largest alpha and the count of near-white, near-opaque pixels in a rectangle.
struct RectInk {
    int maxAlpha = 0, white = 0;
};
RectInk InkIn(const Picture& p, int x, int y, int w, int h) {
    RectInk ink;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const std::uint32_t c = At(p, i, j);
            ink.maxAlpha = std::max(ink.maxAlpha, Alpha(c));
            if (Alpha(c) >= 200 && Brightness(c) >= 3 * 220) ++ink.white;
        }
    return ink;
}

}  // namespace

TEST(AdvSheets, FrameCornersMeetTheirEdgesAndStayClearInside) {
    const Picture p = Decoded(devkit::AdvFrameSheet(), "frame-sheet");
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 64);

    // Each edge piece repeats one line along its length, and that line is the corner's where
    // the corner runs straight into it, with the same thickness and offset.
    for (int along = 0; along < 15; ++along) {
        for (int depth = 0; depth < 4; ++depth) {
            SCOPED_TRACE(testing::Message() << "along " << along << " depth " << depth);
            EXPECT_EQ(At(p, 38 + along, depth), At(p, 18, depth));  // top edge, top-left
            EXPECT_EQ(At(p, 38 + along, 7 - depth),
                      At(p, 18, 37 - depth));                           // bottom edge, bottom-left
            EXPECT_EQ(At(p, 38 + depth, 8 + along), At(p, depth, 18));  // left edge, top-left
            EXPECT_EQ(At(p, 45 - depth, 8 + along),
                      At(p, 37 - depth, 18));  // right edge, top-right
        }
    }
    // The line is opaque and light near the outer sides of every corner...
    struct Probe {
        int x, y;
    };
    for (Probe probe : {Probe{1, 12}, Probe{12, 1}, Probe{1, 25}, Probe{12, 36}, Probe{36, 12},
                        Probe{25, 1}, Probe{36, 25}, Probe{25, 36}}) {
        const std::uint32_t c = At(p, probe.x, probe.y);
        EXPECT_EQ(Alpha(c), 255) << probe.x << "," << probe.y;
        EXPECT_GE(Brightness(c), 3 * 180) << probe.x << "," << probe.y;
    }
    // ...rounded off at the outermost point, and clear inside, where the scene's fill shows.
    for (Probe probe : {Probe{0, 0}, Probe{0, 37}, Probe{37, 0}, Probe{37, 37}, Probe{10, 10},
                        Probe{10, 27}, Probe{27, 10}, Probe{27, 27}, Probe{50, 30}, Probe{63, 63}})
        EXPECT_EQ(At(p, probe.x, probe.y), 0u) << probe.x << "," << probe.y;
}

TEST(AdvSheets, InterfacePiecesAreDrawnWhereTheSceneCutsThem) {
    const devkit::Bytes png = devkit::AdvInterfaceSheet();
    ASSERT_FALSE(png.empty());
    const Picture p = Decoded(png, "interface-sheet");
    ASSERT_EQ(p.width, 256);
    ASSERT_EQ(p.height, 256);

    // The menu labels carry white text, and keep a clear margin on the 90 x 20 edges.
    for (int labelY : {0, 20, 40, 60, 80, 100, 150, 170, 190}) {
        SCOPED_TRACE(labelY);
        EXPECT_GE(InkIn(p, 0, labelY, 90, 20).white, 20);
        EXPECT_EQ(InkIn(p, 0, labelY, 1, 20).maxAlpha, 0);
        EXPECT_EQ(InkIn(p, 89, labelY, 1, 20).maxAlpha, 0);
    }
    // Buttons with captions: a filled button with white text, brighter under the pointer.
    struct Button {
        int x, y, hoverX, hoverY, w, h, fillX, fillY;
    };
    for (Button b :
         {Button{0, 120, 0, 136, 33, 15, 2, 12}, Button{33, 120, 33, 136, 33, 15, 2, 12},
          Button{66, 120, 66, 136, 33, 15, 2, 12}, Button{90, 0, 142, 0, 52, 22, 10, 18},
          Button{90, 22, 142, 22, 52, 22, 10, 18}, Button{90, 44, 142, 44, 52, 22, 10, 18}}) {
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y);
        EXPECT_GE(InkIn(p, b.x, b.y, b.w, b.h).white, 5);
        EXPECT_GE(InkIn(p, b.hoverX, b.hoverY, b.w, b.h).white, 5);
        const std::uint32_t normal = At(p, b.x + b.fillX, b.y + b.fillY);
        const std::uint32_t hover = At(p, b.hoverX + b.fillX, b.hoverY + b.fillY);
        EXPECT_GE(Alpha(normal), 200);
        EXPECT_GT(Brightness(hover), Brightness(normal) + 100);
    }
    // The scroll buttons fill the places the hover images cover, in both groups.
    for (Button b :
         {Button{91, 71, 105, 66, 13, 13, 1, 1}, Button{91, 88, 105, 79, 13, 9, 1, 1},
          Button{119, 73, 133, 79, 13, 9, 1, 1}, Button{119, 86, 133, 66, 13, 13, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y);
        EXPECT_GE(InkIn(p, b.x, b.y, b.w, b.h).white, 4);  // the arrow heads
        EXPECT_GE(Alpha(At(p, b.x + b.fillX, b.y + b.fillY)), 200);
        EXPECT_GT(Brightness(At(p, b.hoverX + b.fillX, b.hoverY + b.fillY)),
                  Brightness(At(p, b.x + b.fillX, b.y + b.fillY)) + 100);
    }
    // The scroll thumb: opaque across its body, and its middle is one row repeated.
    for (int y = 66; y < 84; ++y)
        for (int x = 152; x < 156; ++x) EXPECT_EQ(Alpha(At(p, x, y)), 255) << x << "," << y;
    for (int y = 71; y < 79; ++y)
        for (int x = 147; x < 161; ++x) EXPECT_EQ(Alpha(At(p, x, y)), 255) << x << "," << y;
    for (int y = 73; y < 78; ++y)
        for (int x = 146; x < 162; ++x) EXPECT_EQ(At(p, x, y), At(p, x, 72)) << x << "," << y;
    // The menu rows: translucent bars, the hover one brighter.
    const std::uint32_t row = At(p, 150, 242), rowHover = At(p, 50, 242);
    EXPECT_GT(Alpha(row), 0);
    EXPECT_LT(Alpha(row), 255);
    EXPECT_GT(Alpha(rowHover), 0);
    EXPECT_GT(Brightness(rowHover), Brightness(row) + 200);
    // Clear where nothing is cut.
    EXPECT_EQ(InkIn(p, 200, 0, 56, 220).maxAlpha, 0);
    EXPECT_EQ(InkIn(p, 100, 110, 100, 110).maxAlpha, 0);
}

TEST(AdvSheets, TextIsLaidOverWhatIsThere) {
    Picture p;
    p.width = 48;
    p.height = 16;
    p.argb.assign(48 * 16, 0xFF2040A0u);
    ASSERT_TRUE(devkit::DrawText(p, "AUTO", 14, 2, 1, 0xFFFFFFFFu));
    int white = 0, mixed = 0;
    for (std::uint32_t c : p.argb) {
        EXPECT_EQ(Alpha(c), 255);
        if (c == 0xFFFFFFFFu)
            ++white;
        else if (c != 0xFF2040A0u)
            ++mixed;
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(mixed, 0);  // the glyphs' smooth edges

    // On a clear field the text keeps its own colour, its coverage in the alpha.
    p.argb.assign(48 * 16, 0);
    ASSERT_TRUE(devkit::DrawText(p, "AUTO", 14, 2, 1, 0xFFFFE080u));
    int partial = 0;
    for (std::uint32_t c : p.argb) {
        if (c == 0) continue;
        EXPECT_EQ(c & 0xFFFFFFu, 0xFFE080u);
        if (Alpha(c) < 255) ++partial;
    }
    EXPECT_GT(partial, 0);
}
