/*
 * Defines the shared drawing-device pointer, which starts out null.
 */
#include "engine/render/RenderDevice.h"

host::gpu::Device* renderDevice = nullptr;
