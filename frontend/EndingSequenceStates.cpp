// The ending's states by number. State 0 waits for the first update and state 10 hands over to
// the story; the pictures of the states in between come with their own content, and until then
// each shows a card on the telop sprite for its span of the timeline.
#include <algorithm>

#include "engine/render/ModelLayer.h"
#include "frontend/EndingSequence.h"

namespace {

// The cards: the telop pictures in turn.
constexpr std::uint16_t CardFirstPicture = 6017;
constexpr int CardCount = 4;
constexpr int TelopSprite = 2;

}  // namespace

const EndingSequence::StateFunction EndingSequence::StateFunctions[StateCount] = {
    &EndingSequence::StateNone,        &EndingSequence::StatePlaceholder,
    &EndingSequence::StatePlaceholder, &EndingSequence::StatePlaceholder,
    &EndingSequence::StatePlaceholder, &EndingSequence::StatePlaceholder,
    &EndingSequence::StatePlaceholder, &EndingSequence::StatePlaceholder,
    &EndingSequence::StatePlaceholder, &EndingSequence::StatePlaceholder,
    &EndingSequence::StateExit,
};

bool EndingSequence::StateNone() {
    return true;
}

bool EndingSequence::StatePlaceholder() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
    }
    // The card fades in over the state's first second and out over its last.
    const std::uint32_t picture = CardFirstPicture + (state - 1) % CardCount;
    const std::uint32_t end = stateDuration > 0 ? static_cast<std::uint32_t>(stateDuration) : 1;
    const std::uint32_t fade = std::min<std::uint32_t>(1000, end / 2);
    const EndingPictureAlphaKey track[4] = {
        {0, picture, 0}, {fade, picture, 255}, {end - fade, picture, 255}, {end, picture, 0}};
    const EndingPictureAlphaKey value = TrackValue(track, 4, timeInState);
    EndingSprite& telop = sprites[TelopSprite];
    if (value.picture == NoPicture) {
        modelLayer.Hide(telop.node);
        return true;
    }
    if (!telop.workSlot || telop.picture != value.picture) {
        RequestImage(TelopSprite, static_cast<std::uint16_t>(value.picture), true, true);
        LoadTextures();
        modelLayer.SetTexture(telop.node, telop.vramTexture);
    }
    modelLayer.SetAlpha(telop.node, value.alpha);
    modelLayer.Show(telop.node);
    return true;
}
