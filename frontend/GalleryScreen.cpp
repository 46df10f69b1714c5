/*
 * Runs a gallery in which the player browses categories of thumbnails and opens pictures already
 * seen at full screen. Update reads the mouse and calls one handler chosen by state_; handlers
 * move fades or scrolls one step per call and change state_ once these have stopped. Headers,
 * thumbnails and viewer sprites come in pairs whose shown and other indices swap, so new content
 * is prepared in the half not in use. The viewer draws into the frame's own sheet texture, which
 * must be copied back from its restore source before the frame reappears. Init has to run before
 * the first Update.
 */
#include "frontend/GalleryScreen.h"

#include <iterator>
#include <new>
#include <utility>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "ui/PanelManager.h"

namespace {

// Per item: picture width, height, picture count, thumbnail, pictures in viewing order.
// clang-format off
constexpr GalleryItem Category0[] = {
    {640, 480, 1, 3574, {3687, -1}},
    {640, 480, 2, 3575, {3688, 3689, -1}},
    {640, 480, 1, 3576, {3690, -1}},
    {640, 480, 1, 3577, {3691, -1}},
    {640, 480, 5, 3578, {3692, 3693, 3694, 3695, 3696, -1}},
    {640, 480, 3, 3579, {3697, 3698, 3699, -1}},
    {640, 480, 1, 3580, {3700, -1}},
    {640, 480, 1, 3581, {3701, -1}},
    {640, 480, 4, 3582, {3702, 3703, 3704, 3705, -1}},
    {640, 480, 8, 3583, {3706, 3707, 3708, 3709, 3710, 3711, 3712, 3713, -1}},
    {640, 480, 6, 3584, {3714, 3715, 3716, 3717, 3718, 3719, -1}},
    {640, 480, 1, 3585, {3721, -1}},
    {640, 480, 1, 3586, {3722, -1}},
    {640, 480, 5, 3587, {3723, 3724, 3725, 3726, 3727, -1}},
    {640, 480, 1, 3588, {3729, -1}},
    {640, 480, 6, 3589, {3730, 3731, 3732, 3734, 3735, 3736, -1}},
    {640, 480, 7, 3590, {3737, 3738, 3739, 3740, 3741, 3742, 3743, -1}},
    {960, 480, 1, 3596, {3756, -1}},
};
constexpr GalleryItem Category1[] = {
    {640, 480, 1, 3591, {3744, -1}},
    {640, 480, 1, 3592, {3745, -1}},
    {640, 480, 1, 3593, {3746, -1}},
    {640, 480, 4, 3594, {3747, 3748, 3749, 3750, -1}},
    {640, 480, 5, 3595, {3751, 3752, 3753, 3754, 3755, -1}},
    {640, 480, 4, 3597, {3757, 3758, 3759, 3760, -1}},
    {640, 480, 1, 3598, {3761, -1}},
    {640, 480, 4, 3599, {3762, 3763, 3764, 3765, -1}},
    {640, 480, 6, 3600, {3766, 3767, 3768, 3769, 3770, 3771, -1}},
    {640, 480, 1, 3601, {3772, -1}},
    {640, 480, 1, 3602, {3773, -1}},
    {640, 480, 1, 3603, {3774, -1}},
    {640, 480, 6, 3604, {3775, 3776, 3777, 3778, 3779, 3780, -1}},
    {640, 480, 5, 3605, {3781, 3782, 3783, 3784, 3785, -1}},
};
constexpr GalleryItem Category2[] = {
    {640, 480, 1, 3606, {3786, -1}},
    {640, 480, 1, 3607, {3787, -1}},
    {640, 480, 1, 3608, {3788, -1}},
    {640, 480, 4, 3609, {3789, 3790, 3791, 3792, -1}},
    {640, 480, 2, 3610, {3793, 3794, -1}},
    {640, 480, 1, 3611, {3795, -1}},
    {640, 480, 5, 3612, {3796, 3797, 3798, 3799, 3800, -1}},
    {640, 480, 6, 3613, {3801, 3802, 3803, 3804, 3805, 3806, -1}},
    {640, 480, 3, 3614, {3808, 3809, 3810, -1}},
    {640, 480, 1, 3615, {3811, -1}},
    {640, 480, 6, 3616, {3812, 3813, 3814, 3815, 3816, 3817, -1}},
    {640, 480, 9, 3617, {3818, 3819, 3820, 3821, 3822, 3823, 3824, 3825, 3826, -1}},
    {640, 480, 9, 3618, {3827, 3828, 3829, 3830, 3831, 3832, 3833, 3834, 3835, -1}},
};
// The 640 by 853 entry is taller than the screen, so a click in the viewer first scrolls it by 853
// - 480 = 373 pixels.
constexpr GalleryItem Category3[] = {
    {640, 480, 1, 3619, {3836, -1}},
    {640, 480, 1, 3620, {3837, -1}},
    {640, 480, 3, 3621, {3838, 3839, 3840, -1}},
    {640, 480, 2, 3622, {3841, 3842, -1}},
    {640, 480, 2, 3623, {3843, 3844, -1}},
    {640, 480, 4, 3624, {3845, 3846, 3847, 3848, -1}},
    {640, 480, 2, 3625, {3849, 3850, -1}},
    {640, 480, 2, 3626, {3851, 3852, -1}},
    {640, 480, 7, 3627, {3853, 3854, 3855, 3856, 3857, 3858, 3859, -1}},
    {640, 480, 4, 3628, {3860, 3861, 3862, 3863, -1}},
    {640, 853, 1, 3629, {3864, -1}},
    {640, 480, 3, 3630, {3865, 3866, 3867, -1}},
    {640, 480, 8, 3631, {3868, 3869, 3870, 3871, 3872, 3873, 3874, 3875, -1}},
    {640, 480, 1, 3652, {3931, -1}},
};
constexpr GalleryItem Category4[] = {
    {640, 480, 2, 3632, {3876, 3877, -1}},
    {640, 480, 1, 3633, {3878, -1}},
    {640, 480, 1, 3634, {3879, -1}},
    {640, 480, 1, 3635, {3880, -1}},
    {640, 480, 1, 3636, {3881, -1}},
    {640, 480, 2, 3637, {3882, 3883, -1}},
    {640, 480, 3, 3638, {3884, 3885, 3886, -1}},
    {640, 480, 1, 3639, {3887, -1}},
    {640, 480, 7, 3640, {3888, 3889, 3890, 3891, 3892, 3893, 3894, -1}},
    {640, 480, 7, 3641, {3895, 3896, 3897, 3898, 3899, 3900, 3901, -1}},
    {640, 480, 2, 3642, {3902, 3903, -1}},
    {640, 480, 1, 3643, {3904, -1}},
    {640, 480, 2, 3644, {3905, 3906, -1}},
    {640, 480, 9, 3645, {3907, 3908, 3909, 3910, 3911, 3912, 3913, 3914, 3915, -1}},
    {640, 480, 6, 3646, {3916, 3917, 3918, 3919, 3920, 3921, -1}},
};
// The size applies to the whole item: each of the three pictures in the 640 by 900 entry is
// scrolled by 420 before a click leads on to the next.
constexpr GalleryItem Category5[] = {
    {640, 480, 3, 3647, {3922, 3923, 3924, -1}},
    {640, 480, 3, 3648, {3925, 3926, 3927, -1}},
    {640, 480, 1, 3649, {3928, -1}},
    {640, 480, 1, 3650, {3929, -1}},
    {640, 480, 1, 3651, {3930, -1}},
    {640, 480, 1, 3653, {3932, -1}},
    {640, 480, 1, 3654, {3933, -1}},
    {640, 480, 5, 3655, {3934, 3935, 3936, 3937, 3938, -1}},
    {640, 480, 6, 3656, {3939, 3940, 3941, 3942, 3943, 3944, -1}},
    {640, 480, 12, 3657, {3945, 3946, 3947, 3948, 3949, 3950, 3951, 3952, 3953, 3954, 3955, 3956, -1}},
    {640, 900, 3, 3658, {3958, 3959, 3960, -1}},
};
// With 26 items this is the one table that is given two pages below.
constexpr GalleryItem Category6[] = {
    {640, 480, 1, 3659, {3962, -1}},
    {640, 480, 1, 3660, {3963, -1}},
    {640, 480, 4, 3661, {3964, 3965, 3966, 3967, -1}},
    {640, 480, 6, 3662, {3968, 3969, 3970, 3971, 3972, 3973, -1}},
    {640, 480, 6, 3663, {3974, 3975, 3976, 3977, 3978, 3979, -1}},
    {640, 480, 1, 3664, {3980, -1}},
    {640, 480, 1, 3665, {3981, -1}},
    {640, 480, 3, 3666, {3982, 3983, 3984, -1}},
    {640, 480, 2, 3667, {3985, 3986, -1}},
    {640, 480, 6, 3668, {3987, 3988, 3989, 3990, 3991, 3992, -1}},
    {640, 480, 1, 3669, {3993, -1}},
    {640, 480, 1, 3670, {3994, -1}},
    {640, 480, 9, 3671, {3995, 3996, 3997, 3998, 3999, 4000, 4001, 4002, 4003, -1}},
    {640, 480, 1, 3672, {4004, -1}},
    {640, 480, 1, 3673, {4005, -1}},
    {640, 480, 6, 3674, {4007, 4008, 4009, 4010, 4011, 4012, -1}},
    {640, 480, 3, 3675, {4018, 4019, 4020, -1}},
    {640, 480, 2, 3676, {4021, 4022, -1}},
    {640, 480, 2, 3677, {4025, 4026, -1}},
    {640, 480, 2, 3678, {4029, 4030, -1}},
    {640, 480, 9, 3679, {4031, 4032, 4033, 4034, 4035, 4036, 4038, 4039, 4040, -1}},
    {640, 480, 2, 3680, {4041, 4042, -1}},
    {640, 480, 6, 3681, {4044, 4045, 4046, 4047, 4048, 4050, -1}},
    {640, 480, 13, 3682, {4051, 4052, 4053, 4054, 4055, 4056, 4057, 4058, 4059, 4061, 4062, 4063, 4064, -1}},
    {640, 480, 6, 3683, {4065, 4066, 4067, 4068, 4069, 4070, -1}},
    {640, 480, 5, 3684, {4071, 4072, 4073, 4074, 4075, -1}},
};
// clang-format on

}  // namespace

// std::size keeps each item count in step with its table, but the page count is entered by hand.
// It has to cover the items at PageSize per page, or those past the last page can't be reached.
// The paging code expects one or two pages.
const GalleryCategory GalleryScreen::Categories[CategoryCount] = {
    {static_cast<std::int16_t>(std::size(Category0)), 1, Category0},
    {static_cast<std::int16_t>(std::size(Category1)), 1, Category1},
    {static_cast<std::int16_t>(std::size(Category2)), 1, Category2},
    {static_cast<std::int16_t>(std::size(Category3)), 1, Category3},
    {static_cast<std::int16_t>(std::size(Category4)), 1, Category4},
    {static_cast<std::int16_t>(std::size(Category5)), 1, Category5},
    {static_cast<std::int16_t>(std::size(Category6)), 2, Category6},
};

namespace {

// A full fade takes 255 / 5 = 51 steps. Both directions use the same step, so the two halves of a
// crossfade end together.
constexpr std::int16_t FadeStep = 5;
constexpr float ScaleStep = 0.1f;
constexpr float ScrollStep = 5;
constexpr float ScreenWidth = 640, ScreenHeight = 480;
// The viewer's texture has to hold the largest entries, 960 by 480 and 640 by 900. Loaded pictures
// are set to the sides of the texture they are copied into.
constexpr std::int16_t TextureSide = 1024, ThumbSide = 64;
constexpr int Dimmed = 160, Lit = 255, HoverTint = 200;
constexpr std::int16_t NumeralFont = 1;

// Where the sheet's pieces lie (x, y, width, height) and where they stand on screen.
struct Piece {
    float u, v, width, height, x, y;
};
constexpr Piece BackgroundPiece{0, 0, 640, 480, 0, 0};
constexpr Piece PanelPiece{214, 485, 376, 472, 228, 0};
constexpr Piece BackPiece{0, 582, 58, 34, 54, 388};
constexpr Piece PreviousPiece{142, 510, 24, 30, 470, 400};
constexpr Piece NextPiece{142, 480, 24, 30, 540, 400};
// The lit arrows lie 24 pixels to the right of the plain ones on the sheet and share their screen
// positions, so showing one covers the plain arrow exactly.
constexpr Piece PreviousLitPiece{166, 510, 24, 30, 470, 400};
constexpr Piece NextLitPiece{166, 480, 24, 30, 540, 400};
// TabSpacing serves both the sheet and the screen: tab 2 is cut from v = 80 and stands at y = 77 +
// 80 = 157.
constexpr float TabU = 640, TabWidth = 130, TabHeight = 36, TabX = 52, TabY = 77, TabSpacing = 40;
constexpr float TitleU = 640, TitleWidth = 162, TitleHeight = 26, TitleX = 335, TitleY = 56;
constexpr float PercentX = 387, PercentY = 405;
constexpr float PageNumberX = 506, PageCountX = 533, PageY = 407;

// Slots run left to right in rows of four: slot 5 is column 1, row 1, at x = 345, y = 153.
float ThumbX(int k) {
    return 268.0f + 77.0f * static_cast<float>(k % 4);
}
// Rows are 58 apart while thumbnails are 64 high, so neighbouring rows overlap by 6 pixels. Where
// two unlocked ones overlap, Browsing takes the lower slot because it tests slots in order.
float ThumbY(int k) {
    return 95.0f + 58.0f * static_cast<float>(k / 4);
}

void BuildPiece(PictureElement& e, std::int16_t sheet, const Piece& p) {
    e.SetTexture(sheet);
    e.Build(p.u, p.v, p.width, p.height);
    e.SetPosition(p.x, p.y);
}

// Numerals start hidden and transparent; ShowCategory gives them a value and shows them, and the
// fades bring them in.
void BuildNumber(PictureElement& e, float x, float y) {
    e.CreateNumber(0);
    e.SetPosition(x, y);
    e.SetAlpha(0, 0);
    e.Show(0);
}

// One fade step towards 255 or 0; true once it has stopped.
bool Fade(PictureElement& e, bool in) {
    // StepAlpha's -1 means the target has been reached, which the handlers use as their signal to
    // change state.
    return e.StepAlpha(in ? FadeStep : -FadeStep, in ? 255 : 0) == -1;
}

// Guards each use of a category number as an index into Categories or TitleV.
bool ValidCategory(std::int16_t c) {
    return c >= 0 && c < GalleryScreen::CategoryCount;
}

}  // namespace

// The first picture alone decides whether an item is unlocked; later ones may still be unseen, and
// the viewer stops before the first of those. A seen mark is the picture number less
// FirstEventPicture, with negative results taken as mark 0.
std::int32_t GalleryScreen::IsItemUnlocked(const GalleryItem& item) {
    const std::int16_t first = item.pictures[0];
    if (first < 0) return 0;
    const int mark = first - FirstEventPicture;
    return gameState.EventPictureSeen(static_cast<std::int16_t>(mark < 0 ? 0 : mark)) ? 1 : 0;
}

// The share of unlocked items, not of single pictures, with the fraction cut off: 5 of 14 items is
// 35.7 and gives 35. An invalid or empty category gives 0, which also avoids dividing by zero.
std::int32_t GalleryScreen::CategoryPercent(std::int16_t c) {
    if (!ValidCategory(c)) return 0;
    const GalleryCategory& cat = Categories[c];
    if (cat.count <= 0) return 0;
    int unlocked = 0;
    for (int i = 0; i < cat.count; ++i) unlocked += IsItemUnlocked(cat.items[i]);
    float percent = static_cast<float>(unlocked) / static_cast<float>(cat.count) * 100.0f;
    if (percent > 100) percent = 100;
    return static_cast<std::int32_t>(percent);
}

void GalleryThumbnail::Fill(std::int16_t item, const GalleryItem& entry,
                            std::int16_t lockedTexture) {
    // The shared locked picture is never held, so it is never released here.
    if (held_ >= 0) pictureCache.Release(held_);
    // Cleared before the branch so that a slot turning locked doesn't release the same picture
    // again on its next Fill.
    held_ = -1;
    if (GalleryScreen::IsItemUnlocked(entry)) {
        const std::int16_t picture = pictureCache.LoadPicture(entry.thumbnail, -1);
        pictureCache.SetWidth(picture, ThumbSide);
        pictureCache.SetHeight(picture, ThumbSide);
        CopyTexture(picture);
        // The handle is kept because this thumbnail has to release the picture when it is next
        // filled.
        held_ = picture;
        SetColor(Dimmed, Dimmed, Dimmed);
        unlocked_ = 1;
    } else {
        CopyTexture(lockedTexture);
        SetColor(Lit, Lit, Lit);
        unlocked_ = 0;
    }
    Show(1);
    used_ = 1;
    item_ = item;
}

// Leaves held_ as it is: the picture stays loaded until the next Fill of this slot releases it.
// Browsing skips the slot because it is no longer in use.
void GalleryThumbnail::Clear() {
    Show(0);
    unlocked_ = 0;
    used_ = 0;
}

// Gives null when the category or the item is out of range, so callers must test the result.
const GalleryItem* GalleryScreen::CurrentItem() const {
    if (!ValidCategory(category_)) return nullptr;
    const GalleryCategory& cat = Categories[category_];
    if (viewer_.item < 0 || viewer_.item >= cat.count) return nullptr;
    return &cat.items[viewer_.item];
}

// Builds every element once, then fills the first category. Later changes only swap, refill, fade
// and show these elements, so the textures must be loaded before the pieces that use them.
void GalleryScreen::Init() {
    gameState.PlayBgm(0, 0, 0);
    panelManager.SetDefaultFont(NumeralFont);
    // -1 marks an empty slot; ReleasePictures treats 0 and above as a loaded picture.
    for (std::int16_t& slot : viewer_.loaded) slot = -1;
    leaving_ = 0;
    viewer_.position = 0;
    state_ = StateOpening;
    category_ = 0;
    pointedThumbnail_ = 0;
    viewer_.item = 0;
    viewer_.lastPosition = 0;
    viewer_.scrolled = 0;
    pages_.page = 1;
    // Each shown and other pair must hold 0 and 1 in some order. Headers and thumbnails have
    // separate pairs because a page turn swaps just the thumbnails.
    headers_.shown = 0;
    headers_.other = 1;
    pages_.shown = 0;
    pages_.other = 1;
    viewer_.shown = 0;
    viewer_.other = 1;

    Textures& t = textures_;
    t.sheet = LoadScreenSheet(SheetPicture);
    // Kept because the viewer overwrites the sheet's texture; CloseViewer copies it back from this
    // source.
    t.sheetSource = pictureCache.GetRestoreSource(t.sheet);
    t.locked = pictureCache.LoadPicture(LockedPicture, -1);
    t.blank = pictureCache.CreateBlankVram(TextureSide, TextureSide, -1);
    t.blankSource = pictureCache.GetRestoreSource(t.blank);

    FramePieces& f = frame_;
    BuildPiece(f.background, t.sheet, BackgroundPiece);
    BuildPiece(f.panel, t.sheet, PanelPiece);
    BuildPiece(f.previousArrow, t.sheet, PreviousPiece);
    BuildPiece(f.nextArrow, t.sheet, NextPiece);
    // These are visible from the start but fully transparent; Opening fades them up to 255.
    for (PictureElement* e : {&f.background, &f.panel, &f.previousArrow, &f.nextArrow}) {
        e->SetAlpha(0, FadeStep);
        e->Show(1);
    }
    // The highlights take no part in the fades. Browsing switches them on and off with Show alone.
    BuildPiece(f.backHighlight, t.sheet, BackPiece);
    BuildPiece(f.previousHighlight, t.sheet, PreviousLitPiece);
    BuildPiece(f.nextHighlight, t.sheet, NextLitPiece);
    for (PictureElement* e : {&f.backHighlight, &f.previousHighlight, &f.nextHighlight}) e->Show(0);

    for (int i = 0; i < CategoryCount; ++i) {
        const Piece tab{TabU, TabSpacing * static_cast<float>(i),       TabWidth, TabHeight,
                        TabX, TabY + TabSpacing * static_cast<float>(i)};
        BuildPiece(f.tabLamps[i], t.sheet, tab);
        f.tabLamps[i].SetAlpha(0, FadeStep);
        // Lamps of the other categories are built and faded too, but stay hidden until
        // SelectCategory shows them.
        f.tabLamps[i].Show(i == category_ ? 1 : 0);
        BuildPiece(f.hoverLamps[i], t.sheet, tab);
        f.hoverLamps[i].SetColor(HoverTint, HoverTint, HoverTint);
        f.hoverLamps[i].Show(0);
    }
    HeaderSets& h = headers_;
    for (PictureElement& title : h.titles) {
        BuildPiece(title, t.sheet,
                   Piece{TitleU, TitleV[0], TitleWidth, TitleHeight, TitleX, TitleY});
        title.SetAlpha(0, 0);
        title.Show(0);
    }
    for (auto& set : pages_.sets) {
        for (int k = 0; k < PageSize; ++k) {
            GalleryThumbnail& thumb = set[k];
            // Each thumbnail gets a texture of its own, into which Fill copies either its picture
            // or the locked one.
            thumb.CreateBlankTexture(ThumbSide, ThumbSide);
            thumb.Build(0, 0, ThumbSide, ThumbSide);
            thumb.SetPosition(ThumbX(k), ThumbY(k));
            thumb.SetAlpha(0, 0);
            thumb.Show(0);
        }
    }
    for (int s = 0; s < 2; ++s) {
        BuildNumber(h.percentages[s], PercentX, PercentY);
        BuildNumber(h.pageNumbers[s], PageNumberX, PageY);
        BuildNumber(h.pageCounts[s], PageCountX, PageY);
    }
    // The viewer borrows the sheet's and the blank texture as its double buffer.
    PictureElement* sprites = viewer_.sprites;
    // Sprite 0 draws from the sheet and sprite 1 from the blank texture. CloseViewer and
    // NextPictureFade tell them apart by comparing the texture with the sheet.
    const std::int16_t viewerTextures[2] = {t.sheet, t.blank};
    for (int v = 0; v < 2; ++v) {
        sprites[v].SetTexture(viewerTextures[v]);
        sprites[v].Build(0, 0, ScreenWidth, ScreenHeight);
        sprites[v].PlaceCentred(0, 0);
        sprites[v].Show(0);
    }
    // Sprite 0 stays opaque while sprite 1 does the fading. Sprite 1 also starts at scale 0,
    // because the first picture goes to it and grows from nothing.
    sprites[0].SetAlpha(255, 0);
    sprites[1].SetScale(0);
    sprites[1].SetAlpha(0, 0);

    // Comes last because it fills elements built above and needs the locked texture.
    ShowCategory(0, 0, 0);
}

// h selects the header set and t the thumbnail set. They are passed separately since they can
// differ: after one page turn the thumbnails show set 1 while the headers still show set 0.
void GalleryScreen::ShowCategory(std::int16_t c, std::int16_t h, std::int16_t t) {
    if (!ValidCategory(c) || h < 0 || h > 1 || t < 0 || t > 1) return;
    HeaderSets& headers = headers_;
    headers.titles[h].SetSourceOffset(FloatPoint{TitleU, TitleV[c]});
    headers.titles[h].Show(1);
    FillThumbnails(c, Categories[c].count, t, 0);
    headers.pageCounts[h].SetNumber(Categories[c].pages);
    headers.pageNumbers[h].SetNumber(1);
    headers.percentages[h].SetNumber(CategoryPercent(c));
    for (PictureElement* e :
         {&headers.pageCounts[h], &headers.pageNumbers[h], &headers.percentages[h]})
        e->Show(1);
    pages_.page = 1;
}

// Slot k receives item first + k, and count is the number of items left from first on. With 14
// items and first at 0, slots 14 and up are cleared, which removes what an earlier category left
// there.
void GalleryScreen::FillThumbnails(std::int16_t c, std::int16_t count, std::int16_t t,
                                   std::int16_t first) {
    if (!ValidCategory(c) || t < 0 || t > 1) return;
    const GalleryCategory& cat = Categories[c];
    for (int k = 0; k < PageSize; ++k) {
        GalleryThumbnail& thumb = pages_.sets[t][k];
        const int item = first + k;
        // Only items the category holds are shown, whatever count the caller gives.
        if (k >= count || item < 0 || item >= cat.count)
            thumb.Clear();
        else
            thumb.Fill(static_cast<std::int16_t>(item), cat.items[item], textures_.locked);
    }
}

void GalleryScreen::Update() {
    gameState.GetMousePosition(mouseX_, mouseY_);
    // Once the next scene has been requested no handler runs, so a further click can't request it
    // again or start a fade.
    if (leaving_) return;
    // One handler per state (plain functions: tables of member pointers trip the bounds
    // checker).
    using Handler = void (*)(GalleryScreen&);
    // Indexed by state_, so the order here must match the values of the State constants; a new
    // state needs its handler at the same position.
    static constexpr Handler Handlers[] = {
        [](GalleryScreen& s) { s.Opening(); },         [](GalleryScreen& s) { s.Browsing(); },
        [](GalleryScreen& s) { s.CategoryChange(); },  [](GalleryScreen& s) { s.ViewerOpening(); },
        [](GalleryScreen& s) { s.Viewing(); },         [](GalleryScreen& s) { s.ViewerClosing(); },
        [](GalleryScreen& s) { s.NextPictureFade(); }, [](GalleryScreen& s) { s.PageChange(); },
        [](GalleryScreen& s) { s.ScrollingOut(); },    [](GalleryScreen& s) { s.Scrolled(); },
        [](GalleryScreen& s) { s.ScrollingBack(); },
    };
    if (state_ >= 0 && state_ < static_cast<std::int16_t>(std::size(Handlers)))
        Handlers[state_](*this);
}

// Moves the frame and the shown headers one step, and returns true when all have stopped.
// Thumbnails are left out, so callers fade them separately.
bool GalleryScreen::FadeFrame(bool in) {
    const std::int16_t h = headers_.shown;
    bool done = true;
    for (PictureElement* e : {&frame_.background, &frame_.panel, &frame_.previousArrow,
                              &frame_.nextArrow, &headers_.titles[h], &headers_.pageNumbers[h],
                              &headers_.pageCounts[h], &headers_.percentages[h]})
        done = Fade(*e, in) && done;
    // Fade stands before && so that it runs for every element even after one has reported false.
    // Hidden lamps fade along with the rest and are therefore at full strength when their category
    // is selected.
    for (PictureElement& e : frame_.tabLamps) done = Fade(e, in) && done;
    return done;
}

bool GalleryScreen::FadeThumbnails(std::int16_t set, bool in) {
    if (set < 0 || set > 1) return true;
    bool done = true;
    for (GalleryThumbnail& t : pages_.sets[set]) done = Fade(t, in) && done;
    return done;
}

// Alpha and scale step together but end apart: the scale needs about 10 steps and the alpha 51, so
// the picture reaches full size early and goes on fading.
bool GalleryScreen::FadeViewer(PictureElement& v, bool in) {
    const bool faded = Fade(v, in);
    const bool scaled = v.StepScale(in ? ScaleStep : -ScaleStep, in ? 1.0f : 0.0f) == -1;
    return faded && scaled;
}

// Shows only the current category's lamp and the thumbnails in use; showing all of them would
// light every tab and bring back cleared slots.
void GalleryScreen::ShowFrame(std::int32_t shown) {
    const std::int16_t h = headers_.shown;
    for (PictureElement* e :
         {&frame_.background, &frame_.panel, &frame_.previousArrow, &frame_.nextArrow,
          &headers_.titles[h], &headers_.pageNumbers[h], &headers_.pageCounts[h],
          &headers_.percentages[h], &frame_.tabLamps[category_]})
        e->Show(shown);
    for (GalleryThumbnail& t : pages_.sets[pages_.shown])
        if (t.Used()) t.Show(shown);
}

// Both fades are called on each pass, since the frame's result is stored before the thumbnails are
// tested.
void GalleryScreen::Opening() {
    const bool frame = FadeFrame(true);
    if (FadeThumbnails(pages_.shown, true) && frame) state_ = StateBrowsing;
}

void GalleryScreen::Leave() {
    gameState.RequestScene(SceneTitle, 1);
    leaving_ = 1;
}

// Each pass first switches all highlights off, then lights whatever the mouse is on. Regions are
// tested in a fixed order, tabs, thumbnails, arrows, then back, and the first hit ends the pass,
// so one click triggers one action.
void GalleryScreen::Browsing() {
    FramePieces& f = frame_;
    for (PictureElement* e : {&f.backHighlight, &f.previousHighlight, &f.nextHighlight}) e->Show(0);
    for (PictureElement& e : f.hoverLamps) e.Show(0);
    for (GalleryThumbnail& t : pages_.sets[pages_.shown]) t.SetColor(Dimmed, Dimmed, Dimmed);
    if (gameState.IsButtonClicked(MouseRight)) {
        Leave();
        return;
    }
    for (int i = 0; i < CategoryCount; ++i) {
        // Most lamps are hidden at this point, so this relies on HitTest answering for elements
        // that aren't shown.
        if (!f.tabLamps[i].HitTest(mouseX_, mouseY_)) continue;
        f.hoverLamps[i].Show(1);
        // A click on the current tab is ignored: the crossfade would otherwise run from a category
        // to itself.
        if (i != category_ && gameState.IsButtonClicked(MouseLeft))
            SelectCategory(static_cast<std::int16_t>(i));
        return;
    }
    for (int k = 0; k < PageSize; ++k) {
        GalleryThumbnail& t = pages_.sets[pages_.shown][k];
        // Empty and locked slots are passed over, so they neither light up nor open.
        if (!t.Used() || !t.Unlocked() || !t.HitTest(mouseX_, mouseY_)) continue;
        t.SetColor(Lit, Lit, Lit);
        pointedThumbnail_ = static_cast<std::int16_t>(k);
        if (gameState.IsButtonClicked(MouseLeft)) {
            viewer_.item = t.Item();
            // The viewing position is 0 here, set by Init or by ReleasePictures when the viewer
            // last closed, so this loads the item's first picture.
            LoadNextPicture(viewer_.item);
            state_ = StateViewerOpening;
        }
        return;
    }
    const std::int16_t pages = ValidCategory(category_) ? Categories[category_].pages : 1;
    const std::int16_t page = pages_.page;
    // An arrow with no page to turn to stays unlit but still ends the pass.
    if (f.previousArrow.HitTest(mouseX_, mouseY_)) {
        if (pages > 1 && page >= 2) {
            f.previousHighlight.Show(1);
            if (gameState.IsButtonClicked(MouseLeft)) TurnPage(0);
        }
        return;
    }
    if (f.nextArrow.HitTest(mouseX_, mouseY_)) {
        if (pages == 2 && page == 1) {
            f.nextHighlight.Show(1);
            if (gameState.IsButtonClicked(MouseLeft)) TurnPage(1);
        }
        return;
    }
    // The back button has no plain piece of its own, so the highlight, hidden above, doubles as
    // its hit area.
    if (f.backHighlight.HitTest(mouseX_, mouseY_)) {
        f.backHighlight.Show(1);
        if (gameState.IsButtonClicked(MouseLeft)) Leave();
    }
}

// The old lamp must be hidden before category_ changes, as category_ is the record of which one is
// lit. The new content goes into the other sets, which CategoryChange then fades in.
void GalleryScreen::SelectCategory(std::int16_t c) {
    if (!ValidCategory(c)) return;
    frame_.tabLamps[category_].Show(0);
    ShowCategory(c, headers_.other, pages_.other);
    category_ = c;
    frame_.tabLamps[c].Show(1);
    state_ = StateCategoryChange;
}

// Crossfades headers and thumbnails, and swaps the indices only when every fade has stopped. Until
// then shown means the outgoing category.
void GalleryScreen::CategoryChange() {
    HeaderSets& h = headers_;
    bool done = FadeThumbnails(pages_.shown, false);
    done = FadeThumbnails(pages_.other, true) && done;
    for (PictureElement* group : {h.titles, h.pageNumbers, h.pageCounts, h.percentages}) {
        done = Fade(group[h.shown], false) && done;
        done = Fade(group[h.other], true) && done;
    }
    if (!done) return;
    for (PictureElement* group : {h.titles, h.pageNumbers, h.pageCounts, h.percentages})
        group[h.shown].Show(0);
    for (GalleryThumbnail& t : pages_.sets[pages_.shown])
        if (t.Used()) t.Show(0);
    std::swap(h.shown, h.other);
    std::swap(pages_.shown, pages_.other);
    state_ = StateBrowsing;
}

// Fills the other thumbnail set and swaps at once, so in PageChange shown already means the
// incoming page. The headers stay, apart from the page number.
void GalleryScreen::TurnPage(std::int32_t forward) {
    if (!ValidCategory(category_)) return;
    const GalleryCategory& cat = Categories[category_];
    std::int16_t& page = pages_.page;
    if (forward ? page >= cat.pages : page <= 1) return;
    // With at most two pages, the other page is the only target: from page 1 of 2 this gives (2 -
    // 1) * PageSize, and from page 2 it gives 0.
    const int first = (cat.pages - page) * PageSize;
    FillThumbnails(category_, static_cast<std::int16_t>(cat.count - first), pages_.other,
                   static_cast<std::int16_t>(first));
    if (forward) {
        if (page < cat.pages) ++page;
    } else if (page > 1) {
        --page;
    }
    std::swap(pages_.shown, pages_.other);
    headers_.pageNumbers[headers_.shown].SetNumber(page);
    state_ = StatePageChange;
}

// The reverse of CategoryChange: the sets were swapped before the fade, so shown comes in and
// other goes out.
void GalleryScreen::PageChange() {
    const bool in = FadeThumbnails(pages_.shown, true);
    if (FadeThumbnails(pages_.other, false) && in) state_ = StateBrowsing;
}

// Looks at the picture at viewer_.position, the one to come rather than the one on screen. Ranges
// are checked before the table is read, and a position past the list counts as its end. Viewing
// closes on both PictureEnd and PictureUnseen.
GalleryScreen::NextPicture GalleryScreen::IsNextPictureSeen(std::int16_t c) const {
    if (!ValidCategory(c)) return PictureEnd;
    const GalleryCategory& cat = Categories[c];
    const std::int16_t item = viewer_.item, position = viewer_.position;
    if (item < 0 || item >= cat.count) return PictureEnd;
    if (position < 0 || position >= MaxPictures) return PictureEnd;
    const std::int16_t picture = cat.items[item].pictures[position];
    if (picture == -1) return PictureEnd;
    const int mark = picture - FirstEventPicture;
    if (mark >= 0 && gameState.EventPictureSeen(static_cast<std::int16_t>(mark)))
        return PictureSeen;
    return PictureUnseen;
}

// Loads into the sprite not on show, then swaps. For pictures 3688 and 3689, the first call uses
// sprite 1 and leaves position at 1, the second uses sprite 0 and leaves it at 2, where the -1
// makes the next click close the viewer. If the next picture isn't seen, nothing but the item
// changes.
void GalleryScreen::LoadNextPicture(std::int16_t item) {
    Viewer& v = viewer_;
    v.item = item;
    if (IsNextPictureSeen(category_) != PictureSeen) return;
    const std::int16_t p = v.position;
    const std::int16_t picture = Categories[category_].items[item].pictures[p];
    // Each position has its own slot, and its picture stays loaded until ReleasePictures runs at
    // closing.
    pictureCache.Release(v.loaded[p]);
    v.loaded[p] = pictureCache.LoadPicture(picture, -1);
    pictureCache.SetWidth(v.loaded[p], TextureSide);
    pictureCache.SetHeight(v.loaded[p], TextureSide);
    v.sprites[v.other].CopyTexture(v.loaded[p]);
    v.sprites[v.other].Show(1);
    v.lastPosition = p;
    v.position = static_cast<std::int16_t>(p + 1);
    std::swap(v.shown, v.other);
}

// Thumbnails aren't faded here; ShowFrame hides them together with the frame once the picture has
// fully appeared. After that the sheet's texture is free to take the second picture.
void GalleryScreen::ViewerOpening() {
    const bool open = FadeViewer(viewer_.sprites[viewer_.shown], true);
    if (!(FadeFrame(false) && open)) return;
    ShowFrame(0);
    state_ = StateViewing;
}

// A right click closes at once. A left click scrolls an oversized picture first, then goes to the
// next seen picture, and closes when there is none.
void GalleryScreen::Viewing() {
    if (gameState.IsButtonClicked(MouseRight)) {
        CloseViewer();
        return;
    }
    if (!gameState.IsButtonClicked(MouseLeft)) return;
    const GalleryItem* item = CurrentItem();
    if (item && (item->width > ScreenWidth || item->height > ScreenHeight) &&
        viewer_.scrolled == 0) {
        state_ = StateScrollingOut;
    } else if (IsNextPictureSeen(category_) == PictureSeen) {
        LoadNextPicture(viewer_.item);
        // Lets the next picture of an oversized item be scrolled in its turn.
        viewer_.scrolled = 0;
        state_ = StateNextPicture;
    } else {
        CloseViewer();
    }
}

void GalleryScreen::CloseViewer() {
    Viewer& v = viewer_;
    if (v.sprites[v.shown].VramTexture() == textures_.sheet) {
        // The frame needs the sheet back: the picture moves to the blank texture first.
        PictureElement& other = v.sprites[v.other];
        // Must happen before the sheet is copied back below, which overwrites the picture in the
        // shown sprite's texture.
        other.CopyTexture(v.sprites[v.shown].SystemTexture());
        // NextPictureFade left this sprite at alpha 0, so without the reset the moved picture
        // would be invisible.
        other.ResetLook();
        other.Show(1);
        v.sprites[v.shown].Show(0);
        std::swap(v.shown, v.other);
    }
    // Has to come before ShowFrame, or the frame pieces would be cut from the viewed picture.
    pictureCache.CopyTexture(textures_.sheet, textures_.sheetSource);
    ShowFrame(1);
    state_ = StateViewerClosing;
}

// Shrinks and fades the picture while the frame returns, then puts the viewer back as Init left
// it.
void GalleryScreen::ViewerClosing() {
    Viewer& v = viewer_;
    bool done = FadeViewer(v.sprites[v.shown], false);
    done = FadeFrame(true) && done;
    done = FadeThumbnails(pages_.shown, true) && done;
    if (!done) return;
    v.sprites[0].Show(0);
    v.sprites[1].Show(0);
    pictureCache.CopyTexture(textures_.sheet, textures_.sheetSource);
    pictureCache.CopyTexture(textures_.blank, textures_.blankSource);
    ReleasePictures();
    state_ = StateBrowsing;
    // The next first picture must go to sprite 1 and the blank texture, because the frame still
    // draws from the sheet while the viewer opens.
    v.shown = 0;
    v.other = 1;
    v.sprites[0].ResetLook();
    v.sprites[1].SetScale(0);
    v.sprites[1].SetAlpha(0, 0);
    v.scrolled = 0;
}

void GalleryScreen::NextPictureFade() {
    Viewer& v = viewer_;
    // Only sprite 1 changes alpha. If the new picture is on the sheet's sprite, the old one above
    // it fades out to reveal it; otherwise the new one fades in over the old. This depends on
    // sprite 1 being drawn on top.
    const bool done = v.sprites[v.shown].VramTexture() == textures_.sheet
                          ? Fade(v.sprites[v.other], false)
                          : Fade(v.sprites[v.shown], true);
    if (!done) return;
    v.sprites[v.other].Show(0);
    state_ = StateViewing;
}

// Moves the source area 5 pixels per call, to the far edge or back to 0. Height is tested first,
// so a picture larger both ways would scroll only vertically. A 960 wide picture travels 320
// pixels in 64 steps. With no item it reports done, so the state moves on.
bool GalleryScreen::ScrollViewer(bool out) {
    const GalleryItem* item = CurrentItem();
    if (!item) return true;
    PictureElement& v = viewer_.sprites[viewer_.shown];
    const float step = out ? ScrollStep : -ScrollStep;
    if (item->height > ScreenHeight)
        return v.ScrollSource(0, step, 0,
                              out ? static_cast<float>(item->height) - ScreenHeight : 0) == -1;
    if (item->width > ScreenWidth)
        return v.ScrollSource(step, 0, out ? static_cast<float>(item->width) - ScreenWidth : 0,
                              0) == -1;
    return true;
}

void GalleryScreen::ScrollingOut() {
    if (!ScrollViewer(true)) return;
    viewer_.scrolled = 0;
    state_ = StateScrolled;
}

// Either button scrolls back. Viewing is reached again only through ScrollingBack, so the source
// offset is 0 before another picture loads or the viewer closes.
void GalleryScreen::Scrolled() {
    const bool left = gameState.IsButtonClicked(MouseLeft) != 0;
    const bool right = gameState.IsButtonClicked(MouseRight) != 0;
    if (left || right) state_ = StateScrollingBack;
}

void GalleryScreen::ScrollingBack() {
    if (!ScrollViewer(false)) return;
    // Tells Viewing that this picture has had its scroll, so the next left click moves on instead
    // of repeating it.
    viewer_.scrolled = 1;
    state_ = StateViewing;
}

// Empties the slots as it goes, so a second call releases nothing twice, and resets position so
// that the next item opens at its first picture.
void GalleryScreen::ReleasePictures() {
    for (std::int16_t& slot : viewer_.loaded) {
        if (slot >= 0) pictureCache.Release(slot);
        slot = -1;
    }
    viewer_.position = 0;
}

// Does nothing when the current task has no screen data.
void GalleryScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<GalleryScreen>()) screen->Update();
}

// A negative id means no task was created, and the scene then isn't set up. Init is called here
// because Update relies on the state and textures it prepares.
void StartGalleryScene() {
    const std::int16_t id = taskScheduler.CreateTask<GalleryScreen>(GalleryScreenTaskProc);
    if (id < 0) return;
    auto* screen = taskScheduler.Data<GalleryScreen>(id);
    screen->Init();
}
