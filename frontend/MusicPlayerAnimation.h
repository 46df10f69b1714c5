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

    const UiElement& Base() const { return base_; }
    const PictureElement& Note(int i) const { return notes_[i]; }
    std::int32_t OpeningCounter() const { return openingCounter_; }
    std::int32_t SideCounter() const { return sideCounter_; }
    std::int32_t PlayingCounter() const { return playingCounter_; }
    std::int16_t CurrentNote() const { return currentNote_; }

  private:
    // The current note rises and fades; at its end the next one starts.
    std::int32_t StepNotes();
    void ShowMain(const UiElement& frame);
    void ShowSides(std::int32_t frame);
    void ResetNote(PictureElement& note);

    UiElement mainSprite_;
    UiElement leftSprite_;
    UiElement rightSprite_;
    UiElement base_;
    UiElement openingFrames_[OpeningFrameCount];
    UiElement playingFrames_[PlayingFrameCount];
    // Loaded with the rest; nothing shows them.
    UiElement unusedFrames_[UnusedFrameCount];
    UiElement leftFrames_[SideFrameCount];
    UiElement rightFrames_[SideFrameCount];
    PictureElement notes_[NoteCount];
    std::int32_t openingCounter_ = 0;
    std::int32_t sideCounter_ = 0;
    std::int32_t playingCounter_ = 0;
    std::int16_t currentNote_ = 0;
    float notePhase_ = 0;
};
