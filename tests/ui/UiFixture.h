#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>

#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"
#include "ui/PanelManager.h"

// The pictures the UI loads by number, as solid colours, in one data folder for the whole run.
inline TestData& UiTestData() {
    static TestData data([] {
        std::map<int, TestData::Solid> pictures;
        pictures[PanelManager::FramePicture] = {128, 128, 0xFF808080u};
        pictures[PanelManager::BackgroundPicture] = {32, 32, 0xFF202040u};
        for (int n = 8333; n <= 8383; ++n) pictures[n] = {32, 32, 0xFFFFFFFFu};
        for (int n : {170, 171, 175, 176, 177, 178, 179, 180, 182, 183, 184, 185})
            pictures[n] = {256, 256, 0xFF000000u | static_cast<std::uint32_t>(n)};
        pictures[500] = {64, 64, 0xFF00FF00u};
        pictures[501] = {64, 64, 0xFF0000FFu};
        pictures[502] = {128, 128, 0xFFFF0000u};
        return pictures;
    }());
    return data;
}

// The drawing layer on the recording device with a fresh panel manager, as at a scene entry.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        ASSERT_TRUE(UiTestData().Ok()) << UiTestData().Error();
        UiTestData().Publish();
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        StartDrawingLayer(&device);
        modelLayer.hooks.currentScene = [] { return std::int16_t{5}; };
        panelManager.Init();
    }
    void TearDown() override {
        StopDrawingLayer();
        for (const auto& box : host::TakeRecordedBoxes())
            ADD_FAILURE() << "message box: " << box.text;
    }
    // Screen vertex i of a node's quad after the last render: x, y (vertex order left-bottom,
    // left-top, right-bottom, right-top).
    static std::pair<float, float> Corner(std::int16_t node, int i) {
        const void* data = meshManager.SlotOf(modelLayer.GetVertexBuffer(node))->data;
        float xy[2];
        std::memcpy(xy, static_cast<const char*>(data) + i * 28, 8);
        return {xy[0], xy[1]};
    }
    // Texture coordinates of vertex i.
    static std::pair<float, float> Uv(std::int16_t node, int i) {
        const void* data = meshManager.SlotOf(modelLayer.GetVertexBuffer(node))->data;
        float uv[2];
        std::memcpy(uv, static_cast<const char*>(data) + i * 28 + 20, 8);
        return {uv[0], uv[1]};
    }
    // Where a node's top-left corner is drawn without scale and rotation.
    static std::pair<float, float> TopLeft(std::int16_t node) {
        const DisplayNode* n = modelLayer.NodeFromId(node);
        return {n->posX - n->originX, n->posY - n->originY};
    }
    static std::pair<float, float> Size(std::int16_t node) {
        const DisplayNode* n = modelLayer.NodeFromId(node);
        return {n->width, n->height};
    }
    static bool Visible(std::int16_t node) { return modelLayer.NodeFromId(node)->visible != 0; }
    static std::int16_t LastOf2DRoot() {
        return modelLayer.NodeFromId(ModelLayer::Root2D)->lastChild->id;
    }

    host::gpu::RecordingDevice device;
};

// First pixel of a texture of the cache, as ARGB.
inline std::uint32_t FirstPixel(host::gpu::RecordingDevice& device, std::int16_t texture) {
    const auto* pixels = device.TexturePixels(pictureCache.TextureOf(texture));
    if (!pixels || pixels->empty()) return 0;
    return host::gpu::ReadPixel(pictureCache.SlotOf(texture)->format, pixels->data());
}
