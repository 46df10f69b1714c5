#pragma once

namespace host::gpu {
class Device;
}

// The drawing device, published once at start-up from the graphics device; the drawing layer
// issues every device call through it. A device reset keeps the same object, so the pointer
// stays valid until the platform objects are released. Null while there is none: every user
// tests it.
extern host::gpu::Device* renderDevice;
