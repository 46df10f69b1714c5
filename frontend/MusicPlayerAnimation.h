#pragma once
#include <cstdint>

#include "ui/PictureElement.h"
#include "ui/UiElement.h"

// The music room's small animated player: a main sprite that opens and spins while a track
// plays, two side sprites that unfold, a base shown once the player is open, and four notes
// that rise in turn. Frames are system-memory pictures copied into the shown sprites' video
// textures. Each step is one call a frame and returns -1 when done, else 0.
class MusicPlayerAnimation {
  public:
    static constexpr int OpeningFrameCount = 7;
    static constexpr int PlayingFrameCount = 7;
    static constexpr int UnusedFrameCount = 13;
    static constexpr int SideFrameCount = 4;
    static constexpr int NoteCount = 4;
    static const std::int16_t OpeningPictures[OpeningFrameCount];
    static const std::int16_t PlayingPictures[PlayingFrameCount];
    static const std::int16_t LeftPictures[SideFrameCount];
    static const std::int16_t RightPictures[SideFrameCount];
    static const std::int16_t NotePictures[NoteCount];
    // Counter values of the opening: its length and where the closing holds the last frame.
    static constexpr std::int32_t OpeningEnd = 63;
    static constexpr std::int32_t ClosingHold = 54;
    static constexpr std::int32_t PlayingLoop = 27;
    static constexpr float NoteTop = -80;

    // Loads the frames and builds the sprites, the base (a rectangle of the sheet) and the
    // hidden notes.
    void Init(std::int16_t sheetTexture);
    std::int32_t StepOpening();
    std::int32_t StepClosing();
    std::int32_t StepPlaying();
    std::int32_t StepStopping();
    std::int32_t StepNotes();

    UiElement mainSprite;
    UiElement leftSprite;
    UiElement rightSprite;
    UiElement base;
    UiElement openingFrames[OpeningFrameCount];
    UiElement playingFrames[PlayingFrameCount];
    // Loaded with the rest; nothing shows them.
    UiElement unusedFrames[UnusedFrameCount];
    UiElement leftFrames[SideFrameCount];
    UiElement rightFrames[SideFrameCount];
    PictureElement notes[NoteCount];
    std::int32_t openingCounter = 0;
    std::int32_t sideCounter = 0;
    std::int32_t playingCounter = 0;
    std::int16_t currentNote = 0;
    float notePhase = 0;

  private:
    void ShowMain(const UiElement& frame);
    void ShowSides(std::int32_t frame);
    void ResetNote(PictureElement& note);
};
