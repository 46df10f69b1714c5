// The overlay's captions: each kind's set-up and its appear, hold and leave steps.
#include <algorithm>
#include <cmath>

#include "battle/BattleOverlay.h"
#include "engine/TaskScheduler.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"

namespace {

// Coordinates are in a 640 x 480 space. CornerY works out as 480 - 88 - 20 = 372.
constexpr float ScreenWidth = 640, ScreenHeight = 480;
constexpr float SlideStep = 32;
constexpr float PlateY = 88, RowY = 108;
constexpr float CornerY = ScreenHeight - 88 - 20;
// Highlighted plates are tinted amber.
constexpr int HighlightRed = 255, HighlightGreen = 190, HighlightBlue = 70;
// The break-up spin of a banner, in degrees a frame.
constexpr float BreakUpTurn = 60.0f;

// Puts a shared element back to a known state, since an earlier caption may have left it tinted,
// scaled, faded or hidden. It also shows the element in white, so a caller that wants it hidden,
// tinted or transparent must say so after this call.
void StartElement(UiElement* e, float x, float y) {
    MoveElement(e, x, y);
    SetElementAlpha(e, 255, 0);
    SetElementColor(e, 255, 255, 255);
    ScaleElement(e, 1);
    ShowElement(e, 1);
    SetElementFilter(e, host::gpu::FilterLinear);
}

// The source rectangle of floating label row k.
FloatPoint FloatingRow(int k) {
    // Rows 0 to 2 lie in the left column at y 160, 180 and 200; rows 3 to 13 lie in the column at
    // x 128, from y 0 to 200. Row 5, for example, gives {128, 40}. Callers clamp k to 0..13 first.
    if (k < 3) return {0, static_cast<float>(160 + 20 * k)};
    return {128, static_cast<float>(20 * (k - 3))};
}

// Slides an element toward x; true on arrival.
bool SlideTo(UiElement* e, float target) {
    // The direction is worked out again on each call from the current x, so one helper serves both
    // entering and leaving on either side. The target loses its fraction in the cast to 16 bits.
    const bool forward = target >= e->x;
    return SlideElement(e, forward ? 1 : 0, static_cast<std::int16_t>(target), 0, SlideStep, 0,
                        0) != 0;
}

}  // namespace

// Runs one step of the current caption. The overlay is looked up by its task on each run and not
// kept as a pointer, so a caption whose overlay is no longer found ends itself. Marking it done
// before the kill makes a further run return at once.
void OverlayElementTaskProc() {
    OverlayElement* e = taskScheduler.CurrentData<OverlayElement>();
    if (!e || e->done) return;
    BattleOverlay* o = taskScheduler.Data<BattleOverlay>(e->overlayTask);
    if (!o || e->Step(*o)) {
        e->done = 1;
        taskScheduler.KillCurrent();
    }
}

// Prepares the overlay's shared elements for this caption; Step then moves them and relies on what
// is set here, such as startY, accumulator and the starting scales. For plates, row labels and the
// corner label, leave skips the set-up, so they slide out from where they stand with their picture
// and tint intact.
void OverlayElement::Setup(BattleOverlay& o) {
    switch (kind) {
        case KindSkillPlate: {
            if (leave) break;
            UiElement* s = &o.plates[side];
            // The side's previous picture is released before the next is loaded, and the slot is
            // set to -1 meanwhile. If no picture loads, the slot stays -1 and the same source
            // cannot be released twice.
            if (o.plateSources[side] >= 0) pictureCache.Release(o.plateSources[side]);
            o.plateSources[side] = -1;
            const std::int16_t picture = BattleOverlay::PlatePicture(row);
            const std::int16_t source = picture >= 0 ? pictureCache.LoadPicture(picture, -1) : -1;
            if (source >= 0) {
                LoadElementTexture(s, source, -1);
                o.plateSources[side] = source;
            }
            // Side 0 starts just past the left edge, side 1 just past the right, so the first
            // steps bring the plate into view.
            StartElement(s, side == 0 ? -s->width : ScreenWidth, PlateY);
            // Plate 0 and numbers past the table have no picture: nothing shows.
            if (source < 0) ShowElement(s, 0);
            // The tint has to follow StartElement, which resets the colour to white.
            if (flag) SetElementColor(s, HighlightRed, HighlightGreen, HighlightBlue);
            break;
        }
        case KindRowLabel: {
            if (leave) break;
            UiElement* r = &o.rows[side];
            // Rows are 20 pixels high in the picture, so row 3 starts at y 60. Clamping keeps a
            // row number outside 0..8 on the nearest label.
            SetElementSourceOffset(r, {0, static_cast<float>(20 * std::clamp<int>(row, 0, 8))});
            StartElement(r, side == 0 ? -r->width : ScreenWidth, RowY);
            break;
        }
        case KindCornerLabel:
            if (leave) break;
            SetElementSourceOffset(&o.corner,
                                   {0, static_cast<float>(20 * std::clamp<int>(row, 0, 7))});
            StartElement(&o.corner, ScreenWidth, CornerY);
            break;
        case KindFloatingLabel: {
            UiElement* f = &o.floats[index];
            SetElementSourceOffset(f, FloatingRow(std::clamp<int>(row, 0, 13)));
            // Rows up to 6 start at y and rise to y - 20; later rows start at y - 20 and sink to
            // y. Step makes the same test on row, so the two must change together.
            StartElement(f, x, row <= 6 ? y : y - 20);
            SetElementAlpha(f, 0, 0);
            accumulator = 0;
            // The shared cursor runs through 0..20 and wraps, which gives 21 places.
            o.floatCursor = static_cast<std::int16_t>(o.floatCursor >= 20 ? 0 : o.floatCursor + 1);
            break;
        }
        case KindPlateDrop:
            SetElementAlpha(&o.plates[side], 255, 0);
            SetElementAlpha(&o.rows[side], 255, 0);
            // The drop starts from wherever the plate and row label stand now; Step measures its
            // 200 pixel fall from these two heights.
            startY[0] = o.plates[side].y;
            startY[1] = o.rows[side].y;
            break;
        case KindBanner:
            // The pair starts 200 pixels either side of x at scale 6. Step closes the gap by 10 a
            // frame while shrinking by 0.2 to scale 2, so both movements take about 20 frames.
            o.banners[0].PlaceCentred(x - 200, y);
            o.banners[1].PlaceCentred(x + 200, y);
            for (PictureElement& b : o.banners) {
                b.SetAlpha(0, 0);
                b.Show(1);
                b.SetScale(6);
                b.SetRotation(0);
            }
            break;
        case KindPopWord:
            for (int i = 0; i < 2; ++i) {
                UiElement* w = &o.pops[i];
                // Adding half the size makes x, y the word's top left corner at scale 1, while the
                // scaling in Step works around the centre.
                PlaceElementCentred(w, x + w->width / 2, y + w->height / 2);
                SetElementColor(w, 255, 255, 255);
                ShowElement(w, 1);
                SetElementAlpha(w, 0, 12);
                ScaleElement(w, i == 0 ? 0.0f : 10.0f);
            }
            break;
        case KindStampWord:
            for (int i = 0; i < 2; ++i) {
                PictureElement& t = o.stamps[i];
                t.PlaceCentred(x, y);
                t.SetColor(255, 255, 255);
                // Step leaves the second stamp in additive blending, so normal blending is
                // restored here for the next use.
                t.SetBlendMode(host::gpu::BlendAlpha);
                t.Show(1);
                t.SetAlpha(0, 0);
                t.SetScale(i == 0 ? 5.0f : 10.0f);
            }
            break;
        case KindIconLabel: {
            UiElement* l = &o.labels[index];
            UiElement* i = &o.icons[index];
            MoveElement(l, 0, -48);
            // The caption's place goes into the origin, so the label's own y only runs between -48
            // and 0 and Step can use the same slide limits wherever the caption stands.
            SetElementOrigin(l, -x, -y);
            SetElementAlpha(l, 0, 10);
            ShowElement(l, 1);
            PlaceElementCentred(i, x + 31, y + 20);
            ScaleElement(i, 1);
            SetElementScaleStep(i, 0.08f);
            SetElementAlpha(i, 0, 10);
            ShowElement(i, 1);
            SetElementVelocity(l, 0, 2);
            SetElementVelocity(i, 0, 2);
            break;
        }
        default:
            break;
    }
}

// Advances the caption by one frame and returns true when it is over, upon which the task ends.
// Most kinds pass from Appear through Hold to Leave. In the multi-part phases, finished is counted
// afresh each frame and each part is stepped before the test, so a phase ends only on a frame
// where all its counted parts report completion.
bool OverlayElement::Step(BattleOverlay& o) {
    switch (kind) {
        case KindSkillPlate:
        case KindRowLabel: {
            UiElement* e = kind == KindSkillPlate ? &o.plates[side] : &o.rows[side];
            if (state == Appear) {
                const float target = kind == KindSkillPlate
                                         ? (side == 0 ? 0 : ScreenWidth - e->width)
                                         : (side == 0 ? 0 : ScreenWidth - 128);
                // Arrival ends the task but leaves the element visible. Taking it off the screen
                // is the work of a caption in another state than Appear, which slides it out and
                // hides it.
                return SlideTo(e, target);
            }
            if (!SlideTo(e, side == 0 ? -e->width : ScreenWidth)) return false;
            ShowElement(e, 0);
            return true;
        }
        case KindCornerLabel:
            if (state == Appear) return SlideTo(&o.corner, ScreenWidth - o.corner.width);
            if (!SlideTo(&o.corner, ScreenWidth)) return false;
            ShowElement(&o.corner, 0);
            return true;
        case KindFloatingLabel: {
            UiElement* f = &o.floats[index];
            if (state == Leave) {
                ShowElement(f, 0);
                return true;
            }
            // Half a pixel a frame covers the 20 pixels in 40 frames, so the label comes to rest
            // just as its fade-out begins.
            if (row <= 6)
                MoveElement(f, f->x, std::max(f->y - 0.5f, y - 20));
            else
                MoveElement(f, f->x, std::min(f->y + 0.5f, y));
            // Frames 0 to 19 write alpha 0, 12, 25 and so on up to 242, leaving the accumulator at
            // 255. It is untouched until frame 40, from where the fade-out writes 255 down to 12.
            // The accumulator is a float because the step of 12.75 would lose its fraction in the
            // 16-bit alpha.
            if (frame < 20) {
                SetElementAlpha(f, static_cast<std::int16_t>(accumulator), 0);
                accumulator += 12.75f;
            } else if (frame >= 40 && frame < 60) {
                SetElementAlpha(f, static_cast<std::int16_t>(accumulator), 0);
                accumulator -= 12.75f;
            }
            // After the sixtieth frame the state becomes Leave, and the next call hides the label
            // and ends the task.
            if (++frame >= 60) state = Leave;
            return false;
        }
        case KindPlateDrop: {
            UiElement* e[2] = {&o.plates[side], &o.rows[side]};
            bool all = true;
            for (int i = 0; i < 2; ++i) {
                // The fall takes 20 frames at 10 pixels each. Both elements are moved and faded on
                // every pass, and the task waits until both have landed and both fades are
                // complete.
                MoveElement(e[i], e[i]->x, std::min(e[i]->y + 10, startY[i] + 200));
                if (e[i]->y < startY[i] + 200) all = false;
                if (RampElementAlpha(e[i], -12, 0) == 0) all = false;
            }
            if (!all) return false;
            ShowElement(e[0], 0);
            ShowElement(e[1], 0);
            return true;
        }
        case KindBanner: {
            PictureElement& b0 = o.banners[0];
            PictureElement& b1 = o.banners[1];
            if (state == Appear) {
                int finished = 0;
                finished += b0.StepCentredPosition(10, 0, x, y) != 0;
                finished += b1.StepCentredPosition(-10, 0, x, y) != 0;
                finished += b0.StepAlpha(12, 255) != 0;
                finished += b1.StepAlpha(12, 255) != 0;
                finished += b0.StepScale(-0.2f, 2) != 0;
                finished += b1.StepScale(-0.2f, 2) != 0;
                if (finished == 6) state = Hold;
                return false;
            }
            if (state == Hold) {
                // A flagged banner holds for 10 frames before breaking up; a plain one holds for
                // 45 before fading.
                if (++frame >= (flag ? 10 : 45)) state = Leave;
                return false;
            }
            int finished = 0;
            if (!flag) {
                finished += b0.StepAlpha(-8, 0) != 0;
                finished += b1.StepAlpha(-12, 0) != 0;
                finished += b0.StepScale(1.0f / 15, 5) != 0;
                finished += b1.StepScale(0.2f, 6) != 0;
            } else {
                // The vertical step is the square of the distance from x divided by 40, so the
                // halves fall faster the further they fly apart: 40 pixels out gives 1, 120 gives
                // 9. Squaring also makes it positive on both sides. The distances are read before
                // this frame's move.
                const float d0 = (x - (b0.GetX() - b0.GetOriginX())) / 40;
                const float d1 = (x - (b1.GetX() - b1.GetOriginX())) / 40;
                finished += b0.StepCentredPosition(-12, d0 * d0, x - 300, y + 400) != 0;
                finished += b1.StepCentredPosition(12, d1 * d1, x + 300, y + 400) != 0;
                finished += b0.StepAlpha(-10, 0) != 0;
                finished += b1.StepAlpha(-10, 0) != 0;
                b0.RotateBy(BreakUpTurn);
                b1.RotateBy(BreakUpTurn);
            }
            // Both branches count four parts; the spin is left out, as it has no end of its own.
            if (finished < 4) return false;
            b0.Show(0);
            b1.Show(0);
            return true;
        }
        case KindPopWord: {
            UiElement* w0 = &o.pops[0];
            UiElement* w1 = &o.pops[1];
            if (state == Appear) {
                int finished = 0;
                // Word 0 grows from scale 0 and word 1 shrinks from 10 until both meet at 2. Word
                // 1 is then hidden for the hold.
                finished += RampElementScale(w0, 0.1f, 1, 2) != 0;
                finished += RampElementScale(w1, 0.5f, 0, 2) != 0;
                finished += FadeElement(w0, 1, 255) != 0;
                finished += FadeElement(w1, 1, 255) != 0;
                if (finished == 4) {
                    state = Hold;
                    ShowElement(w1, 0);
                }
                return false;
            }
            if (state == Hold) {
                if (++frame >= 20) {
                    state = Leave;
                    // Word 1 must be visible again here, as it swells back to scale 10 while
                    // fading out.
                    ShowElement(w1, 1);
                }
                return false;
            }
            int finished = 0;
            finished += RampElementScale(w0, 0.1f, 0, 0) != 0;
            finished += RampElementScale(w1, 0.5f, 1, 10) != 0;
            finished += FadeElement(w0, 0, 0) != 0;
            finished += FadeElement(w1, 0, 0) != 0;
            if (finished < 4) return false;
            ShowElement(w0, 0);
            ShowElement(w1, 0);
            return true;
        }
        case KindStampWord: {
            PictureElement& t0 = o.stamps[0];
            PictureElement& t1 = o.stamps[1];
            if (state == Appear) {
                int finished = 0;
                finished += t0.StepScale(-0.2f, 2) != 0;
                finished += t1.StepScale(-0.4f, 2) != 0;
                finished += t0.StepAlpha(12, 255) != 0;
                finished += t1.StepAlpha(10, 200) != 0;
                if (finished == 4) {
                    state = Hold;
                    // The second stamp waits hidden in additive blending, to return during the
                    // hold as a glow over the first.
                    t1.SetBlendMode(host::gpu::BlendAdditive);
                    t1.Show(0);
                }
                return false;
            }
            if (state == Hold) {
                ++frame;
                // The first nine frames only wait. From the tenth, the glow grows from scale 2 to
                // 10 while its alpha drops from 200 to 0, about 20 frames for each.
                if (frame < 10) return false;
                t1.Show(1);
                int finished = 0;
                finished += t1.StepScale(0.4f, 10) != 0;
                finished += t1.StepAlpha(-10, 0) != 0;
                if (finished == 2) {
                    state = Leave;
                    t1.Show(0);
                }
                return false;
            }
            int finished = 0;
            // The remaining stamp is stretched sideways and flattened to zero height while it
            // fades.
            finished += t0.StepScaleX(0.25f, 7) != 0;
            finished += t0.StepScaleY(-0.15f, 0) != 0;
            finished += t0.StepAlpha(-12, 0) != 0;
            if (finished < 3) return false;
            t0.Show(0);
            t1.Show(0);
            return true;
        }
        case KindIconLabel: {
            UiElement* l = &o.labels[index];
            UiElement* i = &o.icons[index];
            // The pulse runs in every state, before the state is examined.
            PulseElementScaleX(i);
            if (state == Appear) {
                int finished = 0;
                finished += FadeElement(l, 1, 255) != 0;
                finished += FadeElement(i, 1, 255) != 0;
                // The label comes down from y -48 to 0 at 2 pixels a frame, 24 frames in all;
                // leaving runs the same path back.
                finished += SlideElement(l, 1, 0, 0, 0, 2, 1) != 0;
                if (finished == 3) state = Hold;
                return false;
            }
            if (state == Hold) {
                if (++frame >= 40) state = Leave;
                return false;
            }
            int finished = 0;
            finished += FadeElement(l, 0, 0) != 0;
            finished += SlideElement(l, 0, 0, -48, 0, 2, 1) != 0;
            if (finished < 2) return false;
            ShowElement(l, 0);
            ShowElement(i, 0);
            return true;
        }
        default:
            // An unknown kind ends its task on the first step.
            return true;
    }
}
