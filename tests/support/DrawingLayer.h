#pragma once
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"

// Brings the drawing layer up on a device, as program start and a scene start do, and takes it
// down again; for tests and benchmarks that draw without the game object.
inline void StartDrawingLayer(host::gpu::Device* device) {
    renderDevice = device;
    taskScheduler.Init();
    taskScheduler.Reset();
    meshManager.ClearFixed();
    meshManager.Init();
    indexBufferPool.ClearFixed();
    indexBufferPool.Init();
    pictureCache.ClearFixed();
    pictureCache.Init();
    modelLayer.ResetIds();
    modelLayer.Init();
    camera.Reset();
    camera.ApplyShake();
}

inline void StopDrawingLayer() {
    taskScheduler.RemoveAll();
    modelLayer.ReleaseAll();
    meshManager.ReleaseAll();
    meshManager.ReleaseFixed();
    indexBufferPool.ReleaseAll();
    indexBufferPool.ReleaseFixed();
    pictureCache.ReleaseAll();
    pictureCache.ReleaseFixed();
    renderDevice = nullptr;
}
