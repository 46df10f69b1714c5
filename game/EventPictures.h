#pragma once
#include <cstdint>

// The event pictures: shown by the story, kept as seen, and browsed in the gallery.
constexpr std::int16_t FirstEventPicture = 3687;
constexpr std::int16_t EventPictureCount = 389;
