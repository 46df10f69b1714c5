#pragma once

// What a picture loader reports about the image it decoded.
struct ImageInfo {
    int width = 0;
    int height = 0;
};
