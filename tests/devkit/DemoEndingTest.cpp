// The demo set's ending pictures: every picture the ending shows is there, at the size of the
// work texture it is copied into.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "host/image/ImageDecoder.h"

namespace {

// The ending's pictures by the work texture size they need.
std::map<int, int> EndingPictureSizes() {
    std::map<int, int> sizes;
    for (int n = 6015; n <= 6020; ++n) sizes[n] = 512;
    for (int n = 6062; n <= 6085; ++n) sizes[n] = 512;
    for (int n = 6021; n <= 6051; n += 3) sizes[n] = 1024;
    for (int n : {6014, 6058, 6059, 6061}) sizes[n] = 1024;
    return sizes;
}

// Drawn once for the tests of this file.
const std::map<int, devkit::Bytes>& Pictures() {
    static const std::map<int, devkit::Bytes> pictures = devkit::DemoEndingPictures();
    return pictures;
}

TEST(DemoEnding, EveryPictureIsThereAtItsWorkTextureSize) {
    const std::map<int, devkit::Bytes>& pictures = Pictures();
    ASSERT_FALSE(pictures.empty()) << "the game font";
    for (const auto& [number, size] : EndingPictureSizes()) {
        const auto it = pictures.find(number);
        ASSERT_NE(it, pictures.end()) << number;
        host::image::Picture p;
        ASSERT_TRUE(host::image::Decode(it->second.data(), it->second.size(), p)) << number;
        EXPECT_EQ(p.width, size) << number;
        EXPECT_EQ(p.height, size) << number;
    }
    EXPECT_EQ(pictures.size(), EndingPictureSizes().size()) << "no picture the ending never shows";
}

TEST(DemoEnding, TheStripThatTheWideStaffItemWrapsOntoIsEmpty) {
    // Staff item 7 reads 259 columns from x 256 of its 512 sheet; the 3 beyond the edge come
    // from the sheet's first columns, which stay clear beside it.
    const std::map<int, devkit::Bytes>& pictures = Pictures();
    ASSERT_TRUE(pictures.count(6082));
    host::image::Picture p;
    ASSERT_TRUE(host::image::Decode(pictures.at(6082).data(), pictures.at(6082).size(), p));
    int drawn = 0;
    for (int y = 0; y < 424; ++y)
        for (int x = 0; x < 3; ++x)
            drawn += (p.argb[static_cast<size_t>(y) * p.width + x] >> 24) != 0;
    EXPECT_EQ(drawn, 0);
    // The sheet does carry its names.
    int text = 0;
    for (std::uint32_t px : p.argb) text += (px >> 24) != 0;
    EXPECT_GT(text, 1000);
}

}  // namespace
