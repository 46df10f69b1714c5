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

constexpr std::int16_t FadeStep = 5;
constexpr float ScaleStep = 0.1f;
constexpr float ScrollStep = 5;
constexpr float ScreenWidth = 640, ScreenHeight = 480;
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
constexpr Piece PreviousLitPiece{166, 510, 24, 30, 470, 400};
constexpr Piece NextLitPiece{166, 480, 24, 30, 540, 400};
constexpr float TabU = 640, TabWidth = 130, TabHeight = 36, TabX = 52, TabY = 77, TabSpacing = 40;
constexpr float TitleU = 640, TitleWidth = 162, TitleHeight = 26, TitleX = 335, TitleY = 56;
constexpr float PercentX = 387, PercentY = 405;
constexpr float PageNumberX = 506, PageCountX = 533, PageY = 407;

float ThumbX(int k) {
    return 268.0f + 77.0f * static_cast<float>(k % 4);
}
float ThumbY(int k) {
    return 95.0f + 58.0f * static_cast<float>(k / 4);
}

void BuildPiece(PictureElement& e, std::int16_t sheet, const Piece& p) {
    e.SetTexture(sheet);
    e.Build(p.u, p.v, p.width, p.height);
    e.SetPosition(p.x, p.y);
}

void BuildNumber(PictureElement& e, float x, float y) {
    e.CreateNumber(0);
    e.SetPosition(x, y);
    e.SetAlpha(0, 0);
    e.Show(0);
}

// One fade step towards 255 or 0; true once it has stopped.
bool Fade(PictureElement& e, bool in) {
    return e.StepAlpha(in ? FadeStep : -FadeStep, in ? 255 : 0) == -1;
}

bool ValidCategory(std::int16_t c) {
    return c >= 0 && c < GalleryScreen::CategoryCount;
}

}  // namespace

std::int32_t GalleryScreen::IsItemUnlocked(const GalleryItem& item) {
    const std::int16_t first = item.pictures[0];
    if (first < 0) return 0;
    const int mark = first - FirstEventPicture;
    return gameState.EventPictureSeen(static_cast<std::int16_t>(mark < 0 ? 0 : mark)) ? 1 : 0;
}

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

const GalleryItem* GalleryScreen::CurrentItem() const {
    if (!ValidCategory(category)) return nullptr;
    const GalleryCategory& cat = Categories[category];
    if (currentItem < 0 || currentItem >= cat.count) return nullptr;
    return &cat.items[currentItem];
}

void GalleryScreen::Init() {
    gameState.PlayBgm(0, 0, 0);
    panelManager.SetDefaultFont(NumeralFont);
    for (std::int16_t& slot : loaded) slot = -1;
    leaving = 0;
    position = 0;
    state = StateOpening;
    category = 0;
    pointedThumbnail = 0;
    currentItem = 0;
    lastPosition = 0;
    scrolled = 0;
    page = 1;
    headerSet = 0;
    otherHeaderSet = 1;
    thumbnailSet = 0;
    otherThumbnailSet = 1;
    viewer = 0;
    otherViewer = 1;

    sheetTexture = LoadScreenSheet(SheetPicture);
    sheetSource = pictureCache.GetRestoreSource(sheetTexture);
    lockedTexture = pictureCache.LoadPicture(LockedPicture, -1);
    blankTexture = pictureCache.CreateBlankVram(TextureSide, TextureSide, -1);
    blankSource = pictureCache.GetRestoreSource(blankTexture);

    BuildPiece(background, sheetTexture, BackgroundPiece);
    BuildPiece(panel, sheetTexture, PanelPiece);
    BuildPiece(previousArrow, sheetTexture, PreviousPiece);
    BuildPiece(nextArrow, sheetTexture, NextPiece);
    for (PictureElement* e : {&background, &panel, &previousArrow, &nextArrow}) {
        e->SetAlpha(0, FadeStep);
        e->Show(1);
    }
    BuildPiece(backHighlight, sheetTexture, BackPiece);
    BuildPiece(previousHighlight, sheetTexture, PreviousLitPiece);
    BuildPiece(nextHighlight, sheetTexture, NextLitPiece);
    for (PictureElement* e : {&backHighlight, &previousHighlight, &nextHighlight}) e->Show(0);

    for (int i = 0; i < CategoryCount; ++i) {
        const Piece tab{TabU, TabSpacing * static_cast<float>(i),       TabWidth, TabHeight,
                        TabX, TabY + TabSpacing * static_cast<float>(i)};
        BuildPiece(tabLamps[i], sheetTexture, tab);
        tabLamps[i].SetAlpha(0, FadeStep);
        tabLamps[i].Show(i == category ? 1 : 0);
        BuildPiece(hoverLamps[i], sheetTexture, tab);
        hoverLamps[i].SetColor(HoverTint, HoverTint, HoverTint);
        hoverLamps[i].Show(0);
    }
    for (int h = 0; h < 2; ++h) {
        BuildPiece(titles[h], sheetTexture,
                   Piece{TitleU, TitleV[0], TitleWidth, TitleHeight, TitleX, TitleY});
        titles[h].SetAlpha(0, 0);
        titles[h].Show(0);
    }
    for (auto& set : thumbnails) {
        for (int k = 0; k < PageSize; ++k) {
            GalleryThumbnail& t = set[k];
            t.CreateBlankTexture(ThumbSide, ThumbSide);
            t.Build(0, 0, ThumbSide, ThumbSide);
            t.SetPosition(ThumbX(k), ThumbY(k));
            t.SetAlpha(0, 0);
            t.Show(0);
        }
    }
    for (int h = 0; h < 2; ++h) {
        BuildNumber(percentages[h], PercentX, PercentY);
        BuildNumber(pageNumbers[h], PageNumberX, PageY);
        BuildNumber(pageCounts[h], PageCountX, PageY);
    }
    // The viewer borrows the sheet's and the blank texture as its double buffer.
    const std::int16_t viewerTextures[2] = {sheetTexture, blankTexture};
    for (int v = 0; v < 2; ++v) {
        viewers[v].SetTexture(viewerTextures[v]);
        viewers[v].Build(0, 0, ScreenWidth, ScreenHeight);
        viewers[v].PlaceCentred(0, 0);
        viewers[v].Show(0);
    }
    viewers[0].SetAlpha(255, 0);
    viewers[1].SetScale(0);
    viewers[1].SetAlpha(0, 0);

    ShowCategory(0, 0, 0);
}

void GalleryScreen::ShowCategory(std::int16_t c, std::int16_t h, std::int16_t t) {
    if (!ValidCategory(c) || h < 0 || h > 1 || t < 0 || t > 1) return;
    titles[h].SetSourceOffset(FloatPoint{TitleU, TitleV[c]});
    titles[h].Show(1);
    FillThumbnails(c, Categories[c].count, t, 0);
    pageCounts[h].SetNumber(Categories[c].pages);
    pageNumbers[h].SetNumber(1);
    percentages[h].SetNumber(CategoryPercent(c));
    for (PictureElement* e : {&pageCounts[h], &pageNumbers[h], &percentages[h]}) e->Show(1);
    page = 1;
}

void GalleryScreen::FillThumbnails(std::int16_t c, std::int16_t count, std::int16_t t,
                                   std::int16_t first) {
    if (!ValidCategory(c) || t < 0 || t > 1) return;
    const GalleryCategory& cat = Categories[c];
    for (int k = 0; k < PageSize; ++k) {
        GalleryThumbnail& thumb = thumbnails[t][k];
        const int item = first + k;
        // Only items the category holds are shown, whatever count the caller gives.
        if (k >= count || item < 0 || item >= cat.count) {
            thumb.Show(0);
            thumb.unlocked = 0;
            thumb.used = 0;
            continue;
        }
        // The shared locked picture is never held, so it is never released here.
        if (thumb.held >= 0) pictureCache.Release(thumb.held);
        thumb.held = -1;
        const GalleryItem& entry = cat.items[item];
        if (IsItemUnlocked(entry)) {
            const std::int16_t picture = pictureCache.LoadPicture(entry.thumbnail, -1);
            pictureCache.SetWidth(picture, ThumbSide);
            pictureCache.SetHeight(picture, ThumbSide);
            thumb.CopyTexture(picture);
            thumb.held = picture;
            thumb.SetColor(Dimmed, Dimmed, Dimmed);
            thumb.unlocked = 1;
        } else {
            thumb.CopyTexture(lockedTexture);
            thumb.SetColor(Lit, Lit, Lit);
            thumb.unlocked = 0;
        }
        thumb.Show(1);
        thumb.used = 1;
        thumb.item = static_cast<std::int16_t>(item);
    }
}

void GalleryScreen::Update() {
    gameState.GetMousePosition(mouseX, mouseY);
    if (leaving) return;
    // One handler per state (plain functions: tables of member pointers trip the bounds
    // checker).
    using Handler = void (*)(GalleryScreen&);
    static constexpr Handler Handlers[] = {
        [](GalleryScreen& s) { s.Opening(); },         [](GalleryScreen& s) { s.Browsing(); },
        [](GalleryScreen& s) { s.CategoryChange(); },  [](GalleryScreen& s) { s.ViewerOpening(); },
        [](GalleryScreen& s) { s.Viewing(); },         [](GalleryScreen& s) { s.ViewerClosing(); },
        [](GalleryScreen& s) { s.NextPictureFade(); }, [](GalleryScreen& s) { s.PageChange(); },
        [](GalleryScreen& s) { s.ScrollingOut(); },    [](GalleryScreen& s) { s.Scrolled(); },
        [](GalleryScreen& s) { s.ScrollingBack(); },
    };
    if (state >= 0 && state < static_cast<std::int16_t>(std::size(Handlers)))
        Handlers[state](*this);
}

bool GalleryScreen::FadeFrame(bool in) {
    bool done = true;
    for (PictureElement* e :
         {&background, &panel, &previousArrow, &nextArrow, &titles[headerSet],
          &pageNumbers[headerSet], &pageCounts[headerSet], &percentages[headerSet]})
        done = Fade(*e, in) && done;
    for (PictureElement& e : tabLamps) done = Fade(e, in) && done;
    return done;
}

bool GalleryScreen::FadeThumbnails(std::int16_t set, bool in) {
    if (set < 0 || set > 1) return true;
    bool done = true;
    for (GalleryThumbnail& t : thumbnails[set]) done = Fade(t, in) && done;
    return done;
}

bool GalleryScreen::FadeViewer(PictureElement& v, bool in) {
    const bool faded = Fade(v, in);
    const bool scaled = v.StepScale(in ? ScaleStep : -ScaleStep, in ? 1.0f : 0.0f) == -1;
    return faded && scaled;
}

void GalleryScreen::ShowFrame(std::int32_t shown) {
    for (PictureElement* e : {&background, &panel, &previousArrow, &nextArrow, &titles[headerSet],
                              &pageNumbers[headerSet], &pageCounts[headerSet],
                              &percentages[headerSet], &tabLamps[category]})
        e->Show(shown);
    for (GalleryThumbnail& t : thumbnails[thumbnailSet])
        if (t.used) t.Show(shown);
}

void GalleryScreen::Opening() {
    const bool frame = FadeFrame(true);
    if (FadeThumbnails(thumbnailSet, true) && frame) state = StateBrowsing;
}

void GalleryScreen::Leave() {
    gameState.RequestScene(SceneTitle, 1);
    leaving = 1;
}

void GalleryScreen::Browsing() {
    for (PictureElement* e : {&backHighlight, &previousHighlight, &nextHighlight}) e->Show(0);
    for (PictureElement& e : hoverLamps) e.Show(0);
    for (GalleryThumbnail& t : thumbnails[thumbnailSet]) t.SetColor(Dimmed, Dimmed, Dimmed);
    if (gameState.IsButtonClicked(MouseRight)) {
        Leave();
        return;
    }
    for (int i = 0; i < CategoryCount; ++i) {
        if (!tabLamps[i].HitTest(mouseX, mouseY)) continue;
        hoverLamps[i].Show(1);
        if (i != category && gameState.IsButtonClicked(MouseLeft))
            SelectCategory(static_cast<std::int16_t>(i));
        return;
    }
    for (int k = 0; k < PageSize; ++k) {
        GalleryThumbnail& t = thumbnails[thumbnailSet][k];
        if (!t.used || !t.unlocked || !t.HitTest(mouseX, mouseY)) continue;
        t.SetColor(Lit, Lit, Lit);
        pointedThumbnail = static_cast<std::int16_t>(k);
        if (gameState.IsButtonClicked(MouseLeft)) {
            currentItem = t.item;
            LoadNextPicture(currentItem);
            state = StateViewerOpening;
        }
        return;
    }
    const std::int16_t pages = ValidCategory(category) ? Categories[category].pages : 1;
    if (previousArrow.HitTest(mouseX, mouseY)) {
        if (pages > 1 && page >= 2) {
            previousHighlight.Show(1);
            if (gameState.IsButtonClicked(MouseLeft)) TurnPage(0);
        }
        return;
    }
    if (nextArrow.HitTest(mouseX, mouseY)) {
        if (pages == 2 && page == 1) {
            nextHighlight.Show(1);
            if (gameState.IsButtonClicked(MouseLeft)) TurnPage(1);
        }
        return;
    }
    if (backHighlight.HitTest(mouseX, mouseY)) {
        backHighlight.Show(1);
        if (gameState.IsButtonClicked(MouseLeft)) Leave();
    }
}

void GalleryScreen::SelectCategory(std::int16_t c) {
    if (!ValidCategory(c)) return;
    tabLamps[category].Show(0);
    ShowCategory(c, otherHeaderSet, otherThumbnailSet);
    category = c;
    tabLamps[c].Show(1);
    state = StateCategoryChange;
}

void GalleryScreen::CategoryChange() {
    bool done = FadeThumbnails(thumbnailSet, false);
    done = FadeThumbnails(otherThumbnailSet, true) && done;
    for (PictureElement* group : {titles, pageNumbers, pageCounts, percentages}) {
        done = Fade(group[headerSet], false) && done;
        done = Fade(group[otherHeaderSet], true) && done;
    }
    if (!done) return;
    for (PictureElement* group : {titles, pageNumbers, pageCounts, percentages})
        group[headerSet].Show(0);
    for (GalleryThumbnail& t : thumbnails[thumbnailSet])
        if (t.used) t.Show(0);
    std::swap(headerSet, otherHeaderSet);
    std::swap(thumbnailSet, otherThumbnailSet);
    state = StateBrowsing;
}

void GalleryScreen::TurnPage(std::int32_t forward) {
    if (!ValidCategory(category)) return;
    const GalleryCategory& cat = Categories[category];
    if (forward ? page >= cat.pages : page <= 1) return;
    const int first = (cat.pages - page) * PageSize;
    FillThumbnails(category, static_cast<std::int16_t>(cat.count - first), otherThumbnailSet,
                   static_cast<std::int16_t>(first));
    if (forward) {
        if (page < cat.pages) ++page;
    } else if (page > 1) {
        --page;
    }
    std::swap(thumbnailSet, otherThumbnailSet);
    pageNumbers[headerSet].SetNumber(page);
    state = StatePageChange;
}

void GalleryScreen::PageChange() {
    const bool in = FadeThumbnails(thumbnailSet, true);
    if (FadeThumbnails(otherThumbnailSet, false) && in) state = StateBrowsing;
}

GalleryScreen::NextPicture GalleryScreen::IsNextPictureSeen(std::int16_t c) const {
    if (!ValidCategory(c)) return PictureEnd;
    const GalleryCategory& cat = Categories[c];
    if (currentItem < 0 || currentItem >= cat.count) return PictureEnd;
    if (position < 0 || position >= MaxPictures) return PictureEnd;
    const std::int16_t picture = cat.items[currentItem].pictures[position];
    if (picture == -1) return PictureEnd;
    const int mark = picture - FirstEventPicture;
    if (mark >= 0 && gameState.EventPictureSeen(static_cast<std::int16_t>(mark)))
        return PictureSeen;
    return PictureUnseen;
}

void GalleryScreen::LoadNextPicture(std::int16_t item) {
    currentItem = item;
    if (IsNextPictureSeen(category) != PictureSeen) return;
    const std::int16_t p = position;
    const std::int16_t picture = Categories[category].items[item].pictures[p];
    pictureCache.Release(loaded[p]);
    loaded[p] = pictureCache.LoadPicture(picture, -1);
    pictureCache.SetWidth(loaded[p], TextureSide);
    pictureCache.SetHeight(loaded[p], TextureSide);
    viewers[otherViewer].CopyTexture(loaded[p]);
    viewers[otherViewer].Show(1);
    lastPosition = p;
    position = static_cast<std::int16_t>(p + 1);
    std::swap(viewer, otherViewer);
}

void GalleryScreen::ViewerOpening() {
    const bool open = FadeViewer(viewers[viewer], true);
    if (!(FadeFrame(false) && open)) return;
    ShowFrame(0);
    state = StateViewing;
}

void GalleryScreen::Viewing() {
    if (gameState.IsButtonClicked(MouseRight)) {
        CloseViewer();
        return;
    }
    if (!gameState.IsButtonClicked(MouseLeft)) return;
    const GalleryItem* item = CurrentItem();
    if (item && (item->width > ScreenWidth || item->height > ScreenHeight) && scrolled == 0) {
        state = StateScrollingOut;
    } else if (IsNextPictureSeen(category) == PictureSeen) {
        LoadNextPicture(currentItem);
        scrolled = 0;
        state = StateNextPicture;
    } else {
        CloseViewer();
    }
}

void GalleryScreen::CloseViewer() {
    if (viewers[viewer].VramTexture() == sheetTexture) {
        // The frame needs the sheet back: the picture moves to the blank texture first.
        PictureElement& other = viewers[otherViewer];
        other.CopyTexture(viewers[viewer].SystemTexture());
        other.ResetLook();
        other.Show(1);
        viewers[viewer].Show(0);
        std::swap(viewer, otherViewer);
    }
    pictureCache.CopyTexture(sheetTexture, sheetSource);
    ShowFrame(1);
    state = StateViewerClosing;
}

void GalleryScreen::ViewerClosing() {
    bool done = FadeViewer(viewers[viewer], false);
    done = FadeFrame(true) && done;
    done = FadeThumbnails(thumbnailSet, true) && done;
    if (!done) return;
    viewers[0].Show(0);
    viewers[1].Show(0);
    pictureCache.CopyTexture(sheetTexture, sheetSource);
    pictureCache.CopyTexture(blankTexture, blankSource);
    ReleasePictures();
    state = StateBrowsing;
    viewer = 0;
    otherViewer = 1;
    viewers[0].ResetLook();
    viewers[1].SetScale(0);
    viewers[1].SetAlpha(0, 0);
    scrolled = 0;
}

void GalleryScreen::NextPictureFade() {
    const bool done = viewers[viewer].VramTexture() == sheetTexture
                          ? Fade(viewers[otherViewer], false)
                          : Fade(viewers[viewer], true);
    if (!done) return;
    viewers[otherViewer].Show(0);
    state = StateViewing;
}

bool GalleryScreen::ScrollViewer(bool out) {
    const GalleryItem* item = CurrentItem();
    if (!item) return true;
    PictureElement& v = viewers[viewer];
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
    scrolled = 0;
    state = StateScrolled;
}

void GalleryScreen::Scrolled() {
    const bool left = gameState.IsButtonClicked(MouseLeft) != 0;
    const bool right = gameState.IsButtonClicked(MouseRight) != 0;
    if (left || right) state = StateScrollingBack;
}

void GalleryScreen::ScrollingBack() {
    if (!ScrollViewer(false)) return;
    scrolled = 1;
    state = StateViewing;
}

void GalleryScreen::ReleasePictures() {
    for (std::int16_t& slot : loaded) {
        if (slot >= 0) pictureCache.Release(slot);
        slot = -1;
    }
    position = 0;
}

void GalleryScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<GalleryScreen>()) screen->Update();
}

void StartGalleryScene() {
    const std::int16_t id = taskScheduler.CreateTask<GalleryScreen>(GalleryScreenTaskProc);
    if (id < 0) return;
    auto* screen = taskScheduler.Data<GalleryScreen>(id);
    screen->Init();
}
