#pragma once
#include <cstdint>

#include "engine/platform/MoviePlayer.h"

// The movie's pictures go into the graphics device's back buffer.
class GraphicsDeviceFrameTarget : public MovieFrameTarget {
  public:
    bool LockForMovie(MovieImage& image, std::int32_t& format) override;
    void UnlockForMovie() override;

  private:
    bool locked_ = false;
};

extern GraphicsDeviceFrameTarget graphicsDeviceFrameTarget;
