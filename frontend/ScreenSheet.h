#pragma once
#include <cstdint>

// The front-end screens draw rectangles of one sheet picture each, laid out in the top-left of
// a 1024 x 1024 picture: the sheet goes into video memory with its recorded size (and its
// restore source's) set to 1024 x 1024. The video texture, or -1.
std::int16_t LoadScreenSheet(std::int16_t picture);
// A sprite of a whole screen sheet in the background pass, shown.
std::int16_t NewScreenBackdrop(std::int16_t picture);
