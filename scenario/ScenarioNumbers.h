#pragma once
#include <cstdint>

// Numbers the story scene shares with the strategy map, which shows the same message frame and
// portraits and runs the same map-script zooms.
constexpr std::int16_t FrameSheetPicture = 23668;  // the message frame's pieces
constexpr float FrameSheetSide = 64;
constexpr int PortraitSide = 512;              // a portrait's square texture
constexpr std::int16_t FrameSlideFrames = 15;  // the message frame slides in or out
constexpr std::int16_t FarZoom = 1;  // the zoom a camera move onto a node asks for: the far one
