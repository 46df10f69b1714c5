#pragma once
#include <cstdint>
#include <span>

#include "engine/render/Geometry.h"

// One of the six shared work textures ("worx"): a blank video texture of the slot's size made at
// the start, lent to whichever picture owns it.
struct EndingWorkTexture {
    std::uint32_t owner = 0xffff;     // picture number, 0xffff when free
    std::int16_t texture = -1;        // the video texture
    std::int16_t restoreSource = -1;  // its own blank restore source, given back when freed
};

// One displayable picture layer of the ending.
struct EndingSprite {
    std::uint16_t picture = 0xffff;
    std::int16_t vramTexture = -1;  // the texture of its work slot
    std::int16_t vertexBuffer = -1;
    std::int16_t node = -1;       // -1 until built
    std::uint32_t requests = 0;   // EndingSequence::Request* bits
    std::uint32_t sizeClass = 0;  // 512 or 1024: the work slot size it needs
    EndingWorkTexture* workSlot = nullptr;
    std::int16_t systemTexture = -1;
};

// One item of a scroll table: its y below the previous item's, its place and its rectangle.
struct EndingScrollItem {
    std::int32_t gap, x, picture, width, height, textureX, textureY;
};

// Keyframe records: the time in ms from the start of the state comes first, then the step
// values (taken from the earlier keyframe), then the interpolated ones.
struct EndingTimelineEntry {
    std::uint32_t time;  // start of the state
    std::uint32_t state;
    const char* name;
};
struct EndingPictureAlphaKey {
    std::uint32_t time;
    std::uint32_t picture;
    std::int32_t alpha;
};
struct EndingEpilogueKey {
    std::uint32_t time;
    std::uint32_t scene;
    std::int32_t alpha[4];
    std::int32_t grey;
};
struct EndingThreeAlphaKey {
    std::uint32_t time;
    std::int32_t alpha[3];
};
struct EndingTwoPictureKey {
    std::uint32_t time;
    std::uint32_t pictureA;
    std::int32_t alphaA;
    std::uint32_t pictureB;
    std::int32_t alphaB;
};

// The ending (scene 13): a fixed sequence of picture states over one music track, timed in
// milliseconds of the system clock rather than in frames, that hands over to the story with the
// ending's script. The states share six work textures: a picture is loaded once into system
// memory and once into a work texture however many sprites show it.
class EndingSequence {
  public:
    static constexpr int SpriteCount = 56;
    static constexpr int WorkTextureCount = 6;
    static constexpr int StateCount = 11;
    static constexpr int TimelineLength = 10;
    static constexpr int FirstScrollSprite = 26;
    static constexpr std::uint16_t NoPicture = 0xffff;
    static constexpr std::uint32_t EnteredFlag = 0x1;
    // The quads' vertex colour.
    static constexpr std::uint32_t White = 0xffffff;
    // Request bits of a sprite.
    static constexpr std::uint32_t RequestVram = 0x1;
    static constexpr std::uint32_t RequestSystem = 0x2;
    static constexpr std::uint32_t ReleaseVram = 0x4;
    static constexpr std::uint32_t ReleaseSystem = 0x8;

    // The timeline: each state's start time, number and name.
    static const EndingTimelineEntry Timeline[TimelineLength];

    // Scroll tracks: items rolling upwards through a visible height over a duration.
    struct ScrollTrack {
        std::int32_t totalDistance = 0;
        std::int32_t leadInDistance = 0;
        std::uint32_t duration = 0;
        float speed = 0;
        std::uint32_t itemCount = 0;
        std::int32_t visibleHeight = 0;
        const EndingScrollItem* items = nullptr;
    };

    void Init(std::uint32_t heroine, std::uint8_t survive);
    // Once per frame (the task procedure).
    void Update();
    // False for a state above 10.
    bool SetState(std::uint32_t state);
    bool IsStateEntered() const { return (flags & EnteredFlag) != 0; }

    std::uint32_t State() const { return state; }
    // Milliseconds since the start, and since the start of the current state.
    std::int32_t Elapsed() const { return elapsed; }
    std::int32_t TimeInState() const { return timeInState; }
    // 0 for the last state.
    std::int32_t StateDuration() const { return stateDuration; }
    std::uint32_t Heroine() const { return heroine; }
    std::uint8_t Survive() const { return survive; }
    std::span<const EndingSprite, SpriteCount> Sprites() const { return sprites; }
    std::span<const EndingWorkTexture, WorkTextureCount> WorkTextures() const {
        return workTextures;
    }
    const ScrollTrack& Scroll() const { return scroll; }

    void RequestImage(int sprite, std::uint16_t picture, bool intoVram, bool intoSystem);
    void RequestRelease(int sprite, bool vram, bool system);
    // False when a picture or a work texture cannot be had; what was done so far stays.
    bool LoadTextures();
    void ReleaseTextures();
    void ReleaseAll();
    EndingWorkTexture* FindFreeWorkTexture(std::uint32_t size);

    // The interval [time(k), time(k + 1)) that holds t, or -1 (none before the first keyframe
    // and from the last one on).
    template <class Key>
    static int FindKeyframe(const Key* table, int count, std::int32_t t);
    static double Lerp(double a, double b, double t) { return a + b * t; }
    // A track's value at t: step values from the earlier keyframe, the others interpolated and
    // truncated; every picture 0xffff and every value 0 when no interval holds t.
    static EndingPictureAlphaKey TrackValue(const EndingPictureAlphaKey* track, int count,
                                            std::int32_t t);
    static EndingEpilogueKey TrackValue(const EndingEpilogueKey* track, int count, std::int32_t t);
    static EndingThreeAlphaKey TrackValue(const EndingThreeAlphaKey* track, int count,
                                          std::int32_t t);
    static EndingTwoPictureKey TrackValue(const EndingTwoPictureKey* track, int count,
                                          std::int32_t t);

    void SetupScroll(const EndingScrollItem* items, std::uint32_t count, std::int32_t visibleHeight,
                     std::uint32_t durationMs, std::uint32_t leadInMs);
    void BuildScrollItems(const EndingScrollItem* items, std::uint32_t count,
                          std::int32_t textureSize, bool intoVram);
    // The scroll track's items placed for a time in their state.
    void StepScroll(std::int32_t t);

  private:
    using StateFunction = bool (EndingSequence::*)();
    // The states by number 0..10.
    static const StateFunction StateFunctions[StateCount];

    void BuildSprite(int sprite, const FloatPoint& position, const FloatPoint& texturePoint,
                     const FloatPoint& size, const FloatPoint& textureSize, std::uint32_t colour);
    void HideAll();
    void FreeWorkTexture(EndingWorkTexture* slot);
    EndingSprite* Sprite(int sprite) {
        return sprite >= 0 && sprite < SpriteCount ? &sprites[sprite] : nullptr;
    }

    // The states by their timeline names; state 0 waits for the first update.
    bool Initial();
    bool Chronology();
    bool Telop();
    bool CharaSubsequent1();
    bool CastTelop();
    bool Cast();
    bool CharaSubsequent2();
    bool Staff();
    bool SelviMonologue();
    bool Photo();
    bool Exit();

    // The telop sprite shows a telop track's value: a picture at an alpha, or nothing.
    void ShowTelop(const EndingPictureAlphaKey& value);
    // The epilogue sprites show an epilogue track's value: the scene's picture, its caption and
    // detail at their alphas over the background in grey.
    void ShowEpilogue(const EndingEpilogueKey& value);
    // The picture of the current cast pictures A and B changes: the old one's sprite gives up
    // its video copy, the new one takes one.
    void SwitchCastPicture(std::uint32_t& current, std::uint32_t next);
    // Sprite i gives up its slot and system texture before loading a picture of its own.
    void DropTextures(int i);
    bool UsedByOtherSprite(const EndingWorkTexture* slot, std::int16_t systemTexture, int except,
                           bool onlySettled) const;

    std::uint32_t state = 0;
    StateFunction stateFunction = nullptr;
    std::uint32_t lastReading = 0;
    std::int32_t timeInState = 0;
    std::int32_t stateDuration = 0;  // 0 for the last
    std::int32_t elapsed = 0;
    std::uint32_t flags = 0;
    EndingWorkTexture workTextures[WorkTextureCount];
    EndingSprite sprites[SpriteCount];
    std::uint32_t heroine = 0;
    std::uint8_t survive = 0;
    ScrollTrack scroll;
    // Image set-up of the current picture.
    float imageX = 0, imageY = 0, imageTextureX = 0, imageTextureY = 0, imageWidth = 0,
          imageHeight = 0;
    std::uint32_t castPictureA = 0xffff;
    std::uint32_t castPictureB = 0xffff;
    std::uint8_t voicePlayed = 0;
};

// The ending's scene start (scene 13) and its task.
void StartEndingScene();
void EndingSequenceTaskProc();

template <class Key>
int EndingSequence::FindKeyframe(const Key* table, int count, std::int32_t t) {
    if (!table || count <= 1) return -1;
    auto time = [table](int k) { return static_cast<std::int32_t>(table[k].time); };
    int lo = 0, hi = count - 2;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (t < time(mid + 1)) {
            if (t >= time(mid)) return mid;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return time(lo) <= t && t < time(lo + 1) ? lo : -1;
}
