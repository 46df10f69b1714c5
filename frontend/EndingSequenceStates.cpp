// The ending's states by number and what each shows: the chronology roll, the telops, the
// epilogues of the characters, the cast roll with the cast pictures, the staff roll, the
// monologue and the photo. Each state starts from nothing on its first frame.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/render/ModelLayer.h"
#include "frontend/EndingSequence.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"

namespace {

constexpr std::uint32_t None = EndingSequence::NoPicture;
constexpr float LargeTexture = 1024;

// The sprites of the initial table by role.
constexpr int BackgroundSprite = 0, StaffBackgroundSprite = 1, TelopSprite = 2, PhotoSprite = 3,
              FullSprite = 4, CaptionSprite = 5, NameCaptionSprite = 6, DetailSprite = 7,
              PhotoDetailSprite = 8, CastSpriteFirst = 9;
// Sprites 9 to 25 take one cast picture each and the scroll items begin at sprite 26, so a larger
// count would run into them. The set-up builds the same number of additive sprites.
constexpr std::uint32_t CastPictureCount = 17;
// These five layers show different parts of one picture, so ShowEpilogue requests the same picture
// number for all of them.
constexpr int EpilogueSprites[5] = {BackgroundSprite, FullSprite, CaptionSprite, NameCaptionSprite,
                                    DetailSprite};

// Cast picture k is 6062 + k, so the 17 of them take 6062 to 6078, right below the chronology's
// 6079.
constexpr std::uint16_t StaffBackgroundPicture = 6014, MonologuePicture = 6061,
                        CastPictureFirst = 6062, PhotoPicture = 6058, PhotoSecondPicture = 6059;
constexpr std::int16_t MonologueVoice = 2071;
constexpr std::int32_t MonologueVoiceAt = 2000;
constexpr std::int32_t VisibleHeight = 480;

// The chronology roll (gap, x, picture, width, height, texture x, texture y); the first and the
// last item are spacers.
constexpr EndingScrollItem ChronologyItems[] = {
    {0, 64, 6079, 0, 0, 0, 0},       {100, 64, 6079, 512, 512, 0, 0},
    {512, 64, 6080, 512, 512, 0, 0}, {512, 64, 6081, 512, 150, 0, 0},
    {150, 64, 6081, 0, 0, 0, 0},
};

// The three telops of the story's end: (time, picture, alpha).
constexpr EndingPictureAlphaKey TelopTrack[] = {
    {0, 6017, 0},      {1000, 6017, 0},    {1500, 6017, 255}, {3500, 6017, 255},
    {4400, 6017, 0},   {4500, 6018, 0},    {5500, 6018, 0},   {6000, 6018, 255},
    {7000, 6018, 255}, {7900, 6018, 0},    {8000, 6019, 0},   {8500, 6019, 0},
    {9000, 6019, 255}, {10000, 6019, 255}, {11900, 6019, 0},  {12000, 6019, 0},
};
// The cast telop fades in before the cast and out at its start.
constexpr EndingPictureAlphaKey CastTelopInTrack[] = {
    {0, 6020, 0}, {500, 6020, 0}, {1000, 6020, 255}};
// The fade-in track ends at 1000 ms, exactly the length of its state (158500 to 159500), so this
// one can take over at full alpha. From 4000 ms on no interval holds the time, and ShowTelop then
// gives the telop's textures back.
constexpr EndingPictureAlphaKey CastTelopOutTrack[] = {
    {0, 6020, 255}, {3000, 6020, 255}, {4000, 6020, 0}};

// The epilogue tracks, built from each scene's eight row times: every scene fades its picture
// in over the background, then its caption and its detail, and all out again.
struct EpilogueSceneTimes {
    std::uint32_t scene;
    // Milliseconds from the start of the state. They must rise along the row and from scene to
    // scene, because FindKeyframe searches the finished track by halving.
    std::uint32_t times[8];
};
// a1 (picture), a2 (caption), a3 (name caption), a4 (detail) of rows 1..8.
constexpr std::int32_t EpilogueRowAlphas[8][4] = {
    {0, 0, 0, 0},       {255, 0, 0, 0},     {255, 0, 0, 0},     {255, 25, 0, 0},
    {255, 255, 0, 230}, {255, 255, 0, 255}, {255, 255, 0, 255}, {0, 0, 0, 0},
};
// The last scene shows the heroine's name beside its caption.
constexpr std::uint32_t NamedScene = 9;
// The same values as the caption column of the common rows, so the name and the caption fade
// together.
constexpr std::int32_t NamedSceneA3[8] = {0, 0, 0, 25, 255, 255, 255, 0};

// Writes eight keys per scene and one closing key, so six scenes give 49 keys. The closing key is
// never shown as a scene: it ends the last interval and gives the grey that the background moves
// towards there.
template <std::size_t Scenes>
constexpr std::array<EndingEpilogueKey, Scenes * 8 + 1> EpilogueTrack(
    const EpilogueSceneTimes (&scenes)[Scenes], std::uint32_t endTime, std::int32_t endGrey) {
    std::array<EndingEpilogueKey, Scenes * 8 + 1> track{};
    std::size_t n = 0;
    for (const EpilogueSceneTimes& s : scenes) {
        for (int row = 0; row < 8; ++row) {
            EndingEpilogueKey& key = track[n];
            key.time = s.times[row];
            key.scene = s.scene;
            for (int a = 0; a < 4; ++a) key.alpha[a] = EpilogueRowAlphas[row][a];
            // Only the named scene gets a visible name caption; in the common rows this column is
            // 0 throughout.
            if (s.scene == NamedScene) key.alpha[2] = NamedSceneA3[row];
            // The track opens from black.
            key.grey = n == 0 ? 0 : 255;
            ++n;
        }
    }
    // The scene number is a step value taken from the earlier key, so the 0 here does not show.
    // With an end time of 73000 and an end grey of 0, the background goes from 255 at 71900 to
    // black at 73000.
    track[n] = {endTime, 0, {0, 0, 0, 0}, endGrey};
    return track;
}

constexpr EpilogueSceneTimes CharaSubsequent1Scenes[] = {
    {1, {0, 1000, 2000, 2100, 2900, 3000, 11000, 11900}},
    {2, {12000, 12900, 13900, 14100, 14900, 15000, 24000, 24900}},
    {3, {25000, 26000, 27000, 27100, 27900, 28000, 36000, 36900}},
    {4, {37000, 38000, 39000, 39100, 39900, 40000, 48000, 48900}},
    {5, {49000, 50000, 51000, 51100, 51900, 52000, 60000, 60900}},
    {6, {61000, 62000, 63000, 63100, 63900, 64000, 71000, 71900}},
};
constexpr EpilogueSceneTimes CharaSubsequent2Scenes[] = {
    {7, {0, 1000, 2000, 2100, 2900, 3000, 7000, 7900}},
    {8, {8000, 9000, 10000, 10100, 10900, 11000, 17000, 17900}},
    {9, {18000, 19000, 20000, 20100, 20900, 21000, 26000, 26900}},
};
// Each end time equals the length of its state: 158500 - 85500 = 73000 and 243500 - 216500 =
// 27000. The first track ends in black; the second stays white, which is the background the staff
// roll starts with.
constexpr auto CharaSubsequent1Track = EpilogueTrack(CharaSubsequent1Scenes, 73000, 0);
constexpr auto CharaSubsequent2Track = EpilogueTrack(CharaSubsequent2Scenes, 27000, 255);

// The cast pictures: picture k fades in from 4000 + 3000 k to 5000 + 3000 k, holds until
// 7000 + 3000 k and fades out until 8000 + 3000 k; even pictures in column A, odd ones in B.
// So each row starts one picture and ends the fade-out of the one before it in the other
// column.
constexpr int CastTrackLength = 1 + 2 * static_cast<int>(CastPictureCount) + 2;
// For k = 1 the rows are {7000, 0, 255, 1, 0} and {8000, 0, 0, 1, 255}: picture 0 fades out in A
// while picture 1 fades in in B. Column A changes to picture 2 only at 10000, when its alpha has
// long been 0, so no change of picture is seen.
constexpr std::array<EndingTwoPictureKey, CastTrackLength> CastPictureTrack() {
    std::array<EndingTwoPictureKey, CastTrackLength> track{};
    track[0] = {0, None, 0, None, 0};
    int n = 1;
    for (std::uint32_t k = 0; k < CastPictureCount; ++k) {
        const std::uint32_t start = 4000 + 3000 * k;
        const std::uint32_t before = k == 0 ? None : k - 1;
        // This picture's column, and the other one with the picture before it.
        auto row = [k, before](std::uint32_t time, std::int32_t alpha, std::int32_t otherAlpha) {
            // The column follows the parity of k, and so does the sprite's place: the set-up puts
            // even cast sprites at x -50 and odd ones at x 50.
            return k % 2 == 0 ? EndingTwoPictureKey{time, k, alpha, before, otherAlpha}
                              : EndingTwoPictureKey{time, before, otherAlpha, k, alpha};
        };
        // The first picture has none before it, so the other column starts at 0 instead of fading
        // out from 255.
        track[n++] = row(start, 0, before == None ? 0 : 255);
        track[n++] = row(start + 1000, 255, 0);
    }
    // These two rows put the last picture in column A, which holds because 16 is even; an odd last
    // picture would need column B. It holds until 55000 and is gone at 56000, one second before
    // the state ends.
    const std::uint32_t last = CastPictureCount - 1;
    track[n++] = {7000 + 3000 * last, last, 255, None, 0};
    track[n++] = {8000 + 3000 * last, last, 0, None, 0};
    return track;
}
constexpr auto CastTrack = CastPictureTrack();

// The cast roll: 25 names of 196 x 70 at x 400, seven to a column of the two name sheets.
constexpr int CastItemCount = 25;
// Names 0 to 13 come from the first sheet and 14 to 24 from the second. Name 9 has column 1 and k
// 2, so its rectangle starts at (196, 140); name 16 has column 0 and k 2 on the second sheet and
// starts at (0, 140).
constexpr std::array<EndingScrollItem, CastItemCount> CastRollItems() {
    std::array<EndingScrollItem, CastItemCount> items{};
    for (int i = 0; i < CastItemCount; ++i) {
        const int sheet = i < 14 ? 6015 : 6016;
        const int column = (i % 14) / 7, k = (i % 14) % 7;
        items[i] = {i == 0 ? 0 : 100, 400, sheet, 196, 70, 196 * column, 70 * k};
    }
    return items;
}
constexpr auto CastItems = CastRollItems();
// The roll takes 55000 of the state's 57000 ms, so Cast holds the names still for the last two
// seconds.
constexpr std::uint32_t CastRollMs = 55000, CastLeadInMs = 5000;

// The staff roll (gap, x, picture, width, height, texture x, texture y). Item 7 reaches 3
// pixels past its 512 sheet; the sheets leave that strip empty.
constexpr EndingScrollItem StaffItems[] = {
    {0, 40, 6085, 256, 92, 0, 420},     {412, 40, 6082, 256, 80, 0, 0},
    {190, 40, 6082, 256, 80, 0, 80},    {190, 40, 6082, 256, 80, 0, 160},
    {190, 40, 6082, 256, 80, 0, 240},   {190, 40, 6082, 256, 108, 0, 320},
    {218, 40, 6082, 256, 80, 0, 428},   {90, 40, 6082, 259, 424, 256, 0},
    {474, 40, 6083, 256, 114, 0, 0},    {164, 40, 6082, 256, 80, 256, 424},
    {190, 40, 6083, 256, 266, 0, 114},  {376, 40, 6083, 256, 80, 0, 380},
    {130, 40, 6083, 256, 80, 256, 0},   {130, 40, 6083, 256, 80, 256, 80},
    {130, 40, 6085, 430, 210, 0, 0},    {260, 40, 6085, 430, 210, 0, 210},
    {260, 40, 6083, 256, 80, 256, 160}, {190, 40, 6083, 256, 240, 256, 240},
    {350, 40, 6084, 316, 352, 0, 160},  {472, 40, 6084, 256, 80, 0, 0},
    {300, 40, 6084, 256, 80, 256, 0},   {400, 40, 6084, 256, 80, 256, 80},
};
// The state lasts 65500 ms, half a second longer than the roll.
constexpr std::uint32_t StaffRollMs = 65000, StaffLeadInMs = 5000;
// The staff background rises by this much over the state; both fades take this long.
constexpr std::int64_t StaffBackgroundRise = 544;
constexpr std::int32_t StaffFadeMs = 3000;

// The photo: (time, alpha of the first layer, of the second, of its detail).
constexpr EndingThreeAlphaKey PhotoTrack[] = {
    {0, {0, 0, 0}},        {1000, {0, 0, 0}},      {2000, {255, 0, 0}},
    {3000, {255, 0, 0}},   {4000, {255, 255, 0}},  {5000, {0, 255, 0}},
    {6000, {0, 255, 255}}, {10000, {0, 255, 255}}, {15000, {0, 0, 0}},
};

// Takes the array by reference so that its length is part of the type; a plain pointer does not
// compile here. A track can therefore grow without a separate count to keep in step.
template <class Key, std::size_t N>
constexpr int Count(const Key (&)[N]) {
    return static_cast<int>(N);
}

// An epilogue scene: its picture and where its caption lies in it and on the screen.
struct EpilogueScene {
    // Stays at None for a scene number that has no epilogue, which ShowEpilogue takes as
    // background only.
    std::uint16_t picture = None;
    float captionHeight = 50;
    float captionY = 134;
};

// The heroines' epilogues by heroine index; scenes 1..4 leave out the heroine's own.
constexpr std::uint16_t HeroineEpilogues[5] = {6021, 6024, 6027, 6030, 6033};
// The one epilogue whose caption runs to two lines.
constexpr std::uint16_t TallCaptionEpilogue = 6033;

// For heroine 1, scenes 1 to 4 give 6021, 6027, 6030 and 6033: her own 6024 is passed over and the
// later ones move up. Scene 0, which a track value has when no interval holds the time, yields no
// picture.
EpilogueScene EpilogueSceneOf(std::uint32_t scene, std::uint32_t heroine, std::uint8_t survive) {
    EpilogueScene s;
    if (scene >= 1 && scene <= 4) {
        std::uint32_t k = 0;
        for (std::uint32_t i = 0; i < 5; ++i) {
            if (i == heroine) continue;
            // k counts only the heroines that were not passed over. For scene 2 and heroine 0,
            // index 1 makes it 1 and index 2 makes it 2, so 6027 is chosen.
            if (++k == scene) {
                s.picture = HeroineEpilogues[i];
                break;
            }
        }
        // Tested by picture and not by scene number, because this epilogue is scene 4 for heroines
        // 0 to 3 and does not appear at all for heroine 4.
        if (s.picture == TallCaptionEpilogue) s.captionHeight = 90;
        return s;
    }
    switch (scene) {
        case 5:
            s.picture = 6036;
            break;
        case 6:
            s.picture = 6039;
            break;
        case 7:
            // The survive flag is 1 when game flag 2 was clear at the start of the ending.
            s.picture = survive == 1 ? 6042 : 6045;
            s.captionHeight = 90;
            s.captionY = 100;
            break;
        case 8:
            s.picture = 6048;
            s.captionHeight = 90;
            s.captionY = 100;
            break;
        case NamedScene:
            s.picture = 6051;
            s.captionY = 100;
            break;
        default:
            break;
    }
    return s;
}

}  // namespace

// SetState indexes this table with the state number, so the order must match the numbers in the
// timeline. Update calls the chosen function once per frame and does not use its result.
const EndingSequence::StateFunction EndingSequence::StateFunctions[StateCount] = {
    &EndingSequence::Initial,
    &EndingSequence::Chronology,
    &EndingSequence::Telop,
    &EndingSequence::CharaSubsequent1,
    &EndingSequence::CastTelop,
    &EndingSequence::Cast,
    &EndingSequence::CharaSubsequent2,
    &EndingSequence::Staff,
    &EndingSequence::SelviMonologue,
    &EndingSequence::Photo,
    &EndingSequence::Exit,
};

// The timeline begins with state 1 at time 0, so the first update already leaves this state.
bool EndingSequence::Initial() {
    return true;
}

// Runs every frame, but touches textures only when the picture changes or the sprite has no work
// slot; otherwise only the alpha is set.
void EndingSequence::ShowTelop(const EndingPictureAlphaKey& value) {
    EndingSprite& telop = sprites[TelopSprite];
    if (value.picture == NoPicture) {
        // The slot test makes the release happen once; later frames without a picture only hide
        // the node.
        if (telop.workSlot) {
            RequestRelease(TelopSprite, true, true);
            ReleaseTextures();
            modelLayer.SetTexture(telop.node, -1);
        }
        modelLayer.Hide(telop.node);
        return;
    }
    // The picture number alone is not enough: the sprite can still carry the right number while it
    // holds no work texture.
    if (!telop.workSlot || telop.picture != value.picture) {
        RequestImage(TelopSprite, static_cast<std::uint16_t>(value.picture), true, true);
        LoadTextures();
        modelLayer.SetTexture(telop.node, telop.vramTexture);
    }
    modelLayer.SetAlpha(telop.node, value.alpha);
    modelLayer.Show(telop.node);
}

// Called each frame with the track's current value. Textures are requested and the caption quads
// rebuilt only when the scene's picture changes; colours and alphas are set every time.
void EndingSequence::ShowEpilogue(const EndingEpilogueKey& value) {
    const EpilogueScene scene = EpilogueSceneOf(value.scene, heroine, survive);
    const std::int16_t background = sprites[BackgroundSprite].node;
    const int grey = value.grey;
    if (scene.picture == NoPicture) {
        // The background is in this list too, so it is hidden with the rest and must be shown
        // again below.
        for (int s : EpilogueSprites) modelLayer.Hide(sprites[s].node);
        modelLayer.SetColor(background, grey, grey, grey);
        modelLayer.SetAlpha(background, 255);
        modelLayer.Show(background);
        return;
    }
    bool requested = false;
    for (int s : EpilogueSprites) {
        // A sprite that already has this picture in a work texture is left alone, so within a
        // scene nothing is requested.
        if (sprites[s].vramTexture >= 0 && sprites[s].picture == scene.picture) continue;
        RequestImage(s, scene.picture, true, true);
        requested = true;
    }
    // After a failed load the layers keep their old settings for this frame, and the next frame
    // requests again for the sprites that still lack the picture.
    if (requested && !LoadTextures()) return;
    for (int s : EpilogueSprites) modelLayer.SetTexture(sprites[s].node, sprites[s].vramTexture);
    // The caption's height and y differ between scenes, so its quad is rebuilt with each new
    // picture. The caption strip starts at y 512 of the texture.
    if (requested) {
        BuildSprite(CaptionSprite, {19, scene.captionY}, {0, 512}, {400, scene.captionHeight},
                    {LargeTexture, LargeTexture}, White);
        // The names lie in strips of 50 below the caption strip: heroine 2 takes the one at 562 +
        // 100 = 662. Other scenes can leave this quad as it was, since their name alpha is 0.
        if (value.scene == NamedScene) {
            BuildSprite(NameCaptionSprite, {19, 146}, {0, 562 + 50 * static_cast<float>(heroine)},
                        {400, 50}, {LargeTexture, LargeTexture}, White);
        }
    }
    // The background stays opaque and only its grey changes, so the picture above it fades in from
    // and out to that grey.
    modelLayer.SetColor(background, grey, grey, grey);
    modelLayer.SetAlpha(background, 255);
    modelLayer.SetAlpha(sprites[FullSprite].node, value.alpha[0]);
    modelLayer.SetAlpha(sprites[CaptionSprite].node, value.alpha[1]);
    modelLayer.SetAlpha(sprites[NameCaptionSprite].node, value.alpha[2]);
    modelLayer.SetAlpha(sprites[DetailSprite].node, value.alpha[3]);
    for (int s : EpilogueSprites) modelLayer.Show(sprites[s].node);
}

bool EndingSequence::Chronology() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
        // 72000 ms is the whole length of this state, so the roll ends as the telops begin. There
        // is no lead-in.
        SetupScroll(ChronologyItems, Count(ChronologyItems), VisibleHeight, 72000, 0);
        BuildScrollItems(ChronologyItems, Count(ChronologyItems), 512, false);
    }
    StepScroll(timeInState);
    return true;
}

bool EndingSequence::Telop() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
    }
    // The track ends at 12000 ms but the state lasts 13500, so for the last second and a half
    // there is no telop.
    ShowTelop(TrackValue(TelopTrack, Count(TelopTrack), timeInState));
    return true;
}

bool EndingSequence::CharaSubsequent1() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
    }
    ShowEpilogue(TrackValue(CharaSubsequent1Track.data(),
                            static_cast<int>(CharaSubsequent1Track.size()), timeInState));
    return true;
}

bool EndingSequence::CastTelop() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
    }
    ShowTelop(TrackValue(CastTelopInTrack, Count(CastTelopInTrack), timeInState));
    return true;
}

// Called every frame for column A and for column B, with the column's own variable as current. It
// acts only when the number changes, and records None as well, so that Cast then skips the alpha.
void EndingSequence::SwitchCastPicture(std::uint32_t& current, std::uint32_t next) {
    if (next == current) return;
    // "None" names no sprite.
    if (current < CastPictureCount) {
        const int old = CastSpriteFirst + static_cast<int>(current);
        // Only the video copy goes; the system copy loaded on entry stays. Releasing before the
        // new request lets the freed work texture serve the next picture, since there are just
        // four of size 512 and the name sheets use some too.
        RequestRelease(old, true, false);
        ReleaseTextures();
        // The work texture may now be lent to another picture, so this node must stop referring to
        // it.
        modelLayer.SetTexture(sprites[old].node, -1);
        modelLayer.Hide(sprites[old].node);
    }
    current = next;
    if (next < CastPictureCount) {
        const int now = CastSpriteFirst + static_cast<int>(next);
        // No system copy is requested, because Cast loaded all seventeen on its first frame.
        RequestImage(now, static_cast<std::uint16_t>(CastPictureFirst + next), true, false);
        LoadTextures();
        modelLayer.SetTexture(sprites[now].node, sprites[now].vramTexture);
        modelLayer.Show(sprites[now].node);
    }
}

bool EndingSequence::Cast() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
        // The cast pictures wait in system memory; only the two on the screen take video
        // copies.
        for (std::uint32_t k = 0; k < CastPictureCount; ++k)
            RequestImage(CastSpriteFirst + static_cast<int>(k),
                         static_cast<std::uint16_t>(CastPictureFirst + k), false, true);
        LoadTextures();
        // Cleared so that the first picture of each column counts as a change and gets its video
        // copy.
        castPictureA = castPictureB = None;
        BuildScrollItems(CastItems.data(), CastItemCount, 512, true);
        SetupScroll(CastItems.data(), CastItemCount, VisibleHeight, CastRollMs, CastLeadInMs);
    }
    const std::int32_t t = timeInState;

    // The roll: every name keeps its picture while it passes.
    const double rolled = static_cast<double>(scroll.totalDistance) *
                          std::min<std::int32_t>(t, static_cast<std::int32_t>(CastRollMs)) /
                          CastRollMs;
    // The first name starts half the lead-in distance below the visible bottom: a lead-in of 200
    // would put it at y 580 at time 0. The value falls as the roll advances, which moves the names
    // up.
    std::int32_t y =
        static_cast<std::int32_t>(VisibleHeight - (rolled - scroll.leadInDistance / 2));
    for (std::uint32_t i = 0; i < scroll.itemCount; ++i) {
        const EndingScrollItem& item = scroll.items[i];
        // Gaps add up from item to item, so name 3 lies 300 below name 0.
        y += item.gap;
        modelLayer.SetPosition(sprites[FirstScrollSprite + static_cast<int>(i)].node,
                               static_cast<float>(item.x), static_cast<float>(y), 0);
    }

    // The cast pictures, two at a time.
    const EndingTwoPictureKey cast =
        TrackValue(CastTrack.data(), static_cast<int>(CastTrack.size()), t);
    // Both switches come before the alphas, because the sprite index below is taken from the
    // updated variables.
    SwitchCastPicture(castPictureA, cast.pictureA);
    SwitchCastPicture(castPictureB, cast.pictureB);
    // None is 0xffff and would index far past the end of the sprites.
    if (castPictureA < CastPictureCount)
        modelLayer.SetAlpha(sprites[CastSpriteFirst + castPictureA].node, cast.alphaA);
    if (castPictureB < CastPictureCount)
        modelLayer.SetAlpha(sprites[CastSpriteFirst + castPictureB].node, cast.alphaB);

    ShowTelop(TrackValue(CastTelopOutTrack, Count(CastTelopOutTrack), t));
    return true;
}

bool EndingSequence::CharaSubsequent2() {
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
    }
    ShowEpilogue(TrackValue(CharaSubsequent2Track.data(),
                            static_cast<int>(CharaSubsequent2Track.size()), timeInState));
    return true;
}

bool EndingSequence::Staff() {
    EndingSprite& background = sprites[StaffBackgroundSprite];
    EndingSprite& last = sprites[FullSprite];
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
        // The lead-in is part of the set-up here; StepScroll then places the items on every frame.
        SetupScroll(StaffItems, Count(StaffItems), VisibleHeight, StaffRollMs, StaffLeadInMs);
        RequestImage(StaffBackgroundSprite, StaffBackgroundPicture, true, true);
        // Loaded into system memory at the start, so that the fade at the end only needs the video
        // copy.
        RequestImage(FullSprite, MonologuePicture, false, true);
        LoadTextures();
        // Sprite 0 is the plain coloured quad. In white it continues the end of the second
        // epilogue track, and the staff background fades in over it.
        const std::int16_t white = sprites[BackgroundSprite].node;
        modelLayer.SetColor(white, 255, 255, 255);
        modelLayer.SetAlpha(white, 255);
        modelLayer.Show(white);
        modelLayer.SetTexture(background.node, background.vramTexture);
        modelLayer.SetAlpha(background.node, 255);
        modelLayer.SetFilter(background.node, host::gpu::FilterLinear);
        modelLayer.Show(background.node);
        BuildScrollItems(StaffItems, Count(StaffItems), 512, false);
    }
    StepScroll(timeInState);

    // Keeps the divisor above zero; a state's duration can be 0, as it is for the last one.
    const std::int32_t total = std::max<std::int32_t>(stateDuration, 1);
    const std::int32_t a = std::min(timeInState, total);
    float position[3] = {0, 0, 0};
    modelLayer.GetPosition(position, background.node);
    // The picture is 1024 high and the screen 480, so a rise of 544 brings its lower edge to the
    // bottom of the screen. Halfway, at 32750 of 65500 ms, it has risen 272. The division is in
    // whole pixels.
    const auto rise = static_cast<float>(a * StaffBackgroundRise / total);
    modelLayer.SetPosition(background.node, position[0], -rise, position[2]);
    // At 1500 ms the alpha is 1500 * 255 / 3000 = 127; from 3000 ms on it is full.
    modelLayer.SetAlpha(background.node, a < StaffFadeMs ? a * 255 / StaffFadeMs : 255);

    // The monologue's picture comes up under the roll's end.
    if (a > total - StaffFadeMs) {
        // The video copy is made on the first frame of the fade; once the sprite has it, later
        // frames only change the alpha.
        if (last.vramTexture < 0) {
            RequestImage(FullSprite, MonologuePicture, true, false);
            LoadTextures();
            modelLayer.SetTexture(last.node, last.vramTexture);
        }
        // With 1500 ms left the alpha is 255 - 127 = 128, and it reaches 255 as the state ends,
        // where the monologue starts with the same picture at full alpha.
        modelLayer.SetAlpha(last.node, 255 - (total - a) * 255 / StaffFadeMs);
        modelLayer.Show(last.node);
    } else {
        modelLayer.SetAlpha(last.node, 0);
    }
    return true;
}

bool EndingSequence::SelviMonologue() {
    EndingSprite& picture = sprites[FullSprite];
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
        RequestImage(FullSprite, MonologuePicture, true, true);
        LoadTextures();
        modelLayer.SetTexture(picture.node, picture.vramTexture);
        modelLayer.Show(picture.node);
    }
    const std::int32_t t = timeInState, total = stateDuration;
    // A frame need not fall exactly on 2000 ms, so any later time triggers the voice and the flag
    // keeps it to a single play. Init resets the flag along with the whole object.
    if (t >= MonologueVoiceAt && !voicePlayed) {
        gameState.PlayVoice(MonologueVoice, 1);
        voicePlayed = 1;
    }
    // Full until the last second, then down to black or whatever lies behind: in this state of
    // 7000 ms, 6500 gives 500 * 255 / 1000 = 127.
    modelLayer.SetAlpha(picture.node, t > total - 1000 ? (total - t) * 255 / 1000 : 255);
    return true;
}

bool EndingSequence::Photo() {
    // The order matches the three alphas of the photo track: first layer, second layer, detail.
    static constexpr int Layers[3] = {PhotoSprite, FullSprite, PhotoDetailSprite};
    if (IsStateEntered()) {
        ReleaseAll();
        HideAll();
        RequestImage(PhotoSprite, PhotoPicture, true, true);
        RequestImage(FullSprite, PhotoSecondPicture, true, true);
        // The detail sprite shows another part of the second photo, so it asks for the same
        // picture as the full sprite.
        RequestImage(PhotoDetailSprite, PhotoSecondPicture, true, true);
        LoadTextures();
        for (int s : Layers) {
            modelLayer.SetTexture(sprites[s].node, sprites[s].vramTexture);
            modelLayer.Show(sprites[s].node);
        }
    }
    // The second photo is fully up at 4000 ms before the first begins to fade, so the background
    // does not show through between them. The track ends at 15000 ms; for the remaining 3000 of
    // the state every alpha is 0.
    const EndingThreeAlphaKey alphas = TrackValue(PhotoTrack, Count(PhotoTrack), timeInState);
    for (int i = 0; i < 3; ++i) modelLayer.SetAlpha(sprites[Layers[i]].node, alphas.alpha[i]);
    return true;
}
