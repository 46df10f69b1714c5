#pragma once
#include <memory>

#include "host/gpu/Driver.h"

namespace host::gpu {

// The driver over SDL's display and OpenGL.
std::unique_ptr<Driver> CreateGlDriver();

}  // namespace host::gpu
