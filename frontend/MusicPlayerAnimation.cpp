/*
 * Animates a small player from counters that are divided by a frame time to pick the picture
 * copied into a fixed sprite. Init must come first, since it loads the frames and builds those
 * sprites. The opening and closing steps share one pair of counters and the playing and stopping
 * steps share another counter, so a closing or stopping step starts from the value its partner
 * left. The notes run inside the playing step and keep their own index and phase.
 */
#include "frontend/MusicPlayerAnimation.h"

#include <cmath>

#include "engine/render/PictureCache.h"

const std::int16_t MusicPlayerAnimation::OpeningPictures[OpeningFrameCount] = {
    9794, 9795, 9796, 9797, 9798, 9799, 9821};
const std::int16_t MusicPlayerAnimation::PlayingPictures[PlayingFrameCount] = {
    9799, 9800, 9801, 9802, 9803, 9804, 9805};
const std::int16_t MusicPlayerAnimation::LeftPictures[SideFrameCount] = {9822, 9823, 9824, 9825};
const std::int16_t MusicPlayerAnimation::RightPictures[SideFrameCount] = {9826, 9827, 9828, 9829};
const std::int16_t MusicPlayerAnimation::NotePictures[NoteCount] = {9762, 9763, 9764, 9765};

namespace {

constexpr std::int16_t FirstUnusedPicture = 9807;
constexpr float SpriteSide = 128, NoteSide = 64;
constexpr float MainX = 85, MainY = 115;
constexpr float LeftX = 30, RightX = 103, SideY = 130;
constexpr float BaseU = 586, BaseV = 879, BaseWidth = 112, BaseHeight = 140, BaseX = 75,
                BaseY = 110;
// Notes are placed relative to the player's mouth.
constexpr float NoteOriginX = -123, NoteOriginY = -115;
constexpr std::int32_t MainFrameTime = 9, SideFrameTime = 6;
// The side sprites' counter: the first 18 frames unfold them, then they hold frame 3.
constexpr std::int32_t SideOpen = 18, SideHoldEnd = 23;
constexpr float NoteSwing = 20, NotePhaseStep = 0.0628f;
constexpr std::int16_t NoteFade = 3;

void BuildSprite(UiElement* e, std::int16_t picture, float x, float y) {
    CreateElement(e, picture, 0, 0, SpriteSide, SpriteSide, 0);
    MoveElement(e, x, y);
    ShowElement(e, 1);
}

}  // namespace

void MusicPlayerAnimation::Init(std::int16_t sheetTexture) {
    openingCounter_ = 0;
    sideCounter_ = 0;
    playingCounter_ = 0;
    currentNote_ = 0;
    notePhase_ = 0;
    for (int i = 0; i < OpeningFrameCount; ++i)
        LoadElementPicture(&openingFrames_[i], OpeningPictures[i]);
    for (int i = 0; i < PlayingFrameCount; ++i)
        LoadElementPicture(&playingFrames_[i], PlayingPictures[i]);
    for (int i = 0; i < UnusedFrameCount; ++i)
        LoadElementPicture(&unusedFrames_[i], static_cast<std::int16_t>(FirstUnusedPicture + i));
    for (int i = 0; i < SideFrameCount; ++i) {
        LoadElementPicture(&leftFrames_[i], LeftPictures[i]);
        LoadElementPicture(&rightFrames_[i], RightPictures[i]);
    }

    CreateElement(&base_, sheetTexture, BaseU, BaseV, BaseWidth, BaseHeight, 1);
    MoveElement(&base_, BaseX, BaseY);
    // The base stays hidden until StepOpening has ended and shows it.
    ShowElement(&base_, 0);
    BuildSprite(&mainSprite_, OpeningPictures[OpeningFrameCount - 1], MainX, MainY);
    BuildSprite(&leftSprite_, LeftPictures[0], LeftX, SideY);
    BuildSprite(&rightSprite_, RightPictures[0], RightX, SideY);
    for (int i = 0; i < NoteCount; ++i) {
        PictureElement& note = notes_[i];
        note.Init();
        note.SetTexture(pictureCache.LoadPictureToVram(NotePictures[i]));
        note.Build(0, 0, NoteSide, NoteSide);
        note.SetOrigin(NoteOriginX, NoteOriginY);
        ResetNote(note);
    }
}

void MusicPlayerAnimation::ShowMain(const UiElement& frame) {
    CopyElementPicture(&mainSprite_, &frame, 0);
    // The copy survives a device reset.
    pictureCache.SetRestoreSource(mainSprite_.vramTexture, frame.systemTexture);
}

void MusicPlayerAnimation::ShowSides(std::int32_t frame) {
    if (frame < 0 || frame >= SideFrameCount) return;
    CopyElementPicture(&leftSprite_, &leftFrames_[frame], 0);
    pictureCache.SetRestoreSource(leftSprite_.vramTexture, leftFrames_[frame].systemTexture);
    CopyElementPicture(&rightSprite_, &rightFrames_[frame], 0);
    pictureCache.SetRestoreSource(rightSprite_.vramTexture, rightFrames_[frame].systemTexture);
}

void MusicPlayerAnimation::ResetNote(PictureElement& note) {
    note.SetPosition(0, 0);
    note.Show(0);
    note.SetAlpha(255, 0);
}

std::int32_t MusicPlayerAnimation::StepOpening() {
    if (openingCounter_ < OpeningEnd) {
        // The sides count from 0 to 17 first, showing frames 0 to 2, while the main sprite waits.
        // After that the counter cycles through 18 to 23, which all divide by 6 to frame 3, so the
        // sides hold still while the main sprite goes through its 63 counts.
        if (sideCounter_ > SideHoldEnd) sideCounter_ = SideOpen;
        ShowSides(sideCounter_ / SideFrameTime);
        if (sideCounter_ >= SideOpen) {
            ShowMain(openingFrames_[openingCounter_ / MainFrameTime]);
            ++openingCounter_;
        }
        ++sideCounter_;
        return 0;
    }
    // StepClosing starts from these values: main frame 0 and fully unfolded sides.
    openingCounter_ = 0;
    sideCounter_ = SideOpen;
    ShowElement(&base_, 1);
    return -1;
}

std::int32_t MusicPlayerAnimation::StepClosing() {
    // The main sprite holds its last opening frame while the sides fold back.
    if (openingCounter_ >= OpeningEnd) openingCounter_ = ClosingHold;
    ShowMain(openingFrames_[openingCounter_ / MainFrameTime]);
    // Counts 54 to 62 all divide by 9 to frame 6, the last one, and 63 is put back to 54 above.
    // Meanwhile the sides count down from 18; the call after the one that showed count 0 finds -1
    // and ends the closing.
    if (openingCounter_ >= ClosingHold) {
        if (sideCounter_ < 0) {
            sideCounter_ = 0;
            return -1;
        }
        ShowSides(sideCounter_ / SideFrameTime);
        --sideCounter_;
    }
    ++openingCounter_;
    return 0;
}

std::int32_t MusicPlayerAnimation::StepPlaying() {
    if (playingCounter_ < 0 || playingCounter_ >= OpeningEnd) playingCounter_ = 0;
    ShowMain(playingFrames_[playingCounter_ / MainFrameTime]);
    // Frames 0 to 2 play once. At 63 the counter returns to 27, which is frame 3, so frames 3 to 6
    // repeat and the notes go on without a break.
    if (++playingCounter_ >= OpeningEnd) playingCounter_ = PlayingLoop;
    if (playingCounter_ >= PlayingLoop) StepNotes();
    return 0;
}

std::int32_t MusicPlayerAnimation::StepStopping() {
    // The playing counter is wound back by one a call: stopping at 40 shows frames 4 down to 0
    // over 40 calls, and the next call returns -1.
    if (playingCounter_ <= 0) return -1;
    notePhase_ = 0;
    // Only the current note can be visible, because StepNotes resets a note before it moves on to
    // the next.
    ResetNote(notes_[currentNote_]);
    if (playingCounter_ >= OpeningEnd) playingCounter_ = OpeningEnd - 1;
    ShowMain(playingFrames_[playingCounter_ / MainFrameTime]);
    --playingCounter_;
    return 0;
}

std::int32_t MusicPlayerAnimation::StepNotes() {
    PictureElement& note = notes_[currentNote_];
    note.Show(1);
    note.SetPosition(NoteSwing * std::sin(notePhase_), note.GetY());
    // A whole swing takes about 100 calls, so a note fades out before it completes one.
    notePhase_ += NotePhaseStep;
    note.StepPosition(0, -1, 0, NoteTop);
    // A full alpha of 255 lasts 85 calls at 3 a call, slightly longer than the 80 a rise to
    // NoteTop takes, so the fade decides when the next note starts.
    if (note.StepAlpha(-NoteFade, 0) != -1) return 0;
    ResetNote(note);
    currentNote_ = static_cast<std::int16_t>((currentNote_ + 1) % NoteCount);
    notes_[currentNote_].SetPosition(0, 0);
    notes_[currentNote_].Show(1);
    notePhase_ = 0;
    return -1;
}
