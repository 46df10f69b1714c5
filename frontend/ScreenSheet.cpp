/*
 * Loads a sheet picture into video memory, records a fixed size for it and can wrap it in a shown
 * background sprite.
 */
#include "frontend/ScreenSheet.h"

#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"

namespace {

constexpr std::int16_t ScreenSheetSide = 1024;

}  // namespace

std::int16_t LoadScreenSheet(std::int16_t picture) {
    const std::int16_t texture = pictureCache.LoadPictureToVram(picture);
    for (std::int16_t t : {texture, pictureCache.GetRestoreSource(texture)}) {
        pictureCache.SetWidth(t, ScreenSheetSide);
        pictureCache.SetHeight(t, ScreenSheetSide);
    }
    return texture;
}

std::int16_t NewScreenBackdrop(std::int16_t picture) {
    // The sheet is loaded and resized before the sprite is made from its texture.
    const std::int16_t node = modelLayer.NewSpriteFromTexture(LoadScreenSheet(picture));
    modelLayer.SetBackground(node, 1);
    modelLayer.Show(node);
    return node;
}
