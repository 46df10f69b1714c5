// The per-frame ramps of UI elements: each moves a value by its step, sets it exactly to its
// limit when it gets there and reports that with -1.
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "ui/PanelManager.h"
#include "ui/UiElement.h"

namespace {

// Labels take a separate route: StepElementWidth sends them no model layer size, and
// PulseElementScaleX scales them through the panel manager.
bool IsLabel(const UiElement* e) {
    return e->labelKind == 1;
}

// Reached when at or beyond the limit in the direction of travel.
bool Reached(float value, float limit, bool forward) {
    return forward ? value >= limit : value <= limit;
}

void ApplyPosition(UiElement* e) {
    MoveElement(e, e->x, e->y);
}

void ApplyAlpha(UiElement* e) {
    SetElementAlpha(e, e->alpha, e->alphaStep);
}

}  // namespace

// Velocity keeps its sign in both directions; going back subtracts it. Both coordinates move, and
// nothing is clamped here, so callers with a limit correct the position afterwards.
void StepElementVelocity(UiElement* e, std::int32_t forward) {
    if (!e) return;
    if (forward) {
        e->x += e->velocityX;
        e->y += e->velocityY;
    } else {
        e->x -= e->velocityX;
        e->y -= e->velocityY;
    }
    ApplyPosition(e);
}

// Both coordinates move, but only the one chosen by axis is tested and clamped. With x 98, dx 5
// and limitX 100 going forward, x becomes 103, is set to 100 and the call returns -1. An axis
// other than 0, -1 or 1 still changes x and y, but neither moves the node nor reports an end.
std::int16_t SlideElement(UiElement* e, std::int32_t forward, std::int16_t limitX,
                          std::int16_t limitY, float dx, float dy, std::int32_t axis) {
    if (!e) return 0;
    if (forward) {
        e->x += dx;
        e->y += dy;
    } else {
        e->x -= dx;
        e->y -= dy;
    }
    std::int16_t result = 0;
    switch (axis) {
        case 0:
        case -1:
            if (Reached(e->x, limitX, forward != 0)) {
                e->x = limitX;
                result = -1;
            }
            if (axis == 0) ApplyPosition(e);  // -1 keeps the node where it was
            break;
        case 1:
            if (Reached(e->y, limitY, forward != 0)) {
                e->y = limitY;
                result = -1;
            }
            ApplyPosition(e);
            break;
        default:
            break;
    }
    return result;
}

std::int16_t StepElementWidth(UiElement* e, float step, std::int32_t axis, std::int16_t widthLimit,
                              std::int16_t /*heightLimit*/, std::int32_t grow) {
    if (!e) return 0;
    std::int16_t result = 0;
    if (axis == 0) {
        e->width += grow ? step : -step;
        if (Reached(e->width, widthLimit, grow != 0)) {
            e->width = widthLimit;
            result = -1;
        }
    }
    // Sent for every axis value, so a call with a non-zero axis still passes on the current size.
    if (!IsLabel(e)) modelLayer.SetSize(e->id, e->width, e->height);
    return result;
}

std::int16_t AccelerateElement(UiElement* e, float ax, float /*ay*/, float targetX,
                               float /*targetY*/, std::int32_t type, std::int32_t forward) {
    if (!e || (type != 0 && type != 4)) return 0;
    // The move uses the velocity from before this frame's acceleration: from rest at x 0 with ax
    // 2, x runs 0, 2, 6. velocityY also shifts y, which has no limit here.
    StepElementVelocity(e, forward);
    e->velocityX += ax;
    if (Reached(e->x, targetX, forward != 0)) {
        e->x = targetX;
        ApplyPosition(e);
        return -1;
    }
    return 0;
}

// The end comes when the velocity runs out, not when a position is reached, and the coordinate is
// then set to 0 from wherever it is. For a smooth stop the start must match the braking distance:
// going back from x 6 with velocity 3 and ax 1, x runs 3, 1, 0.
std::int16_t StepElementMotion(UiElement* e, float ax, float ay, std::int32_t type,
                               std::int32_t forward) {
    if (!e) return 0;
    // Once finished, the element stays put and every call returns -1 until motionDone is cleared.
    if (e->motionDone) return -1;
    StepElementVelocity(e, forward);
    switch (type) {
        case 0:
        case 4:
            e->velocityX -= ax;
            if (e->velocityX <= 0) {
                e->velocityX = 0;
                e->x = 0;
                ApplyPosition(e);
                e->motionDone = 1;
                return -1;
            }
            // Going back, x can pass 0 while velocity is left; it is held at 0 and the motion goes
            // on until the velocity is spent.
            if (!forward && e->x < 0) {
                e->x = 0;
                ApplyPosition(e);
            }
            break;
        case 1:
        case 5:
            e->velocityY -= ay;
            if (e->velocityY <= 0) {
                e->velocityY = 0;
                e->y = 0;
                ApplyPosition(e);
                e->motionDone = 1;
                return -1;
            }
            break;
        default:
            break;  // 2 and 3 only move
    }
    return 0;
}

// alphaStep must be positive for both directions, since fading out subtracts it. Clamping comes
// before ApplyAlpha, so an overshoot such as 250 + 10 against a maximum of 255 is sent as 255.
std::int16_t FadeElement(UiElement* e, std::int32_t in, std::int16_t maximum) {
    if (!e) return 0;
    std::int16_t result = 0;
    if (in) {
        e->alpha = static_cast<std::int16_t>(e->alpha + e->alphaStep);
        if (e->alpha >= maximum) {
            e->alpha = maximum;
            result = -1;
        }
    } else {
        e->alpha = static_cast<std::int16_t>(e->alpha - e->alphaStep);
        if (e->alpha <= 0) {
            e->alpha = 0;
            result = -1;
        }
    }
    ApplyAlpha(e);
    return result;
}

std::int16_t RampElementAlpha(UiElement* e, std::int16_t delta, std::int16_t target) {
    if (!e) return 0;
    e->alpha = static_cast<std::int16_t>(e->alpha + delta);
    std::int16_t result = 0;
    // The sign of delta gives the direction, and a delta of 0 counts as downward. From 40 with
    // delta -15 and target 30, alpha becomes 25 and is set to 30.
    if (Reached(e->alpha, target, delta > 0)) {
        e->alpha = target;
        result = -1;
    }
    ApplyAlpha(e);
    return result;
}

void PulseElementAlpha(UiElement* e, std::int16_t maximum) {
    if (!e) return;
    // The step is subtracted, so a positive alphaStep darkens and a negative one brightens. Alpha
    // 10 with step 20 stops at 0 and turns the step to -20, so the next call gives 20.
    e->alpha = static_cast<std::int16_t>(e->alpha - e->alphaStep);
    if (e->alpha <= 0) {
        e->alpha = 0;
        e->alphaStep = static_cast<std::int16_t>(-e->alphaStep);
    }
    // maximum must be above 0, or both tests succeed in one call and the second flip undoes the
    // first.
    if (e->alpha >= maximum) {
        e->alpha = maximum;
        e->alphaStep = static_cast<std::int16_t>(-e->alphaStep);
    }
    ApplyAlpha(e);
}

std::int16_t RampElementScale(UiElement* e, float step, std::int32_t grow, float target) {
    if (!e) return 0;
    // The limit is reported one call after it was reached.
    if (Reached(e->scale, target, grow != 0)) {
        e->scale = target;
        e->scaleDone = 1;
        return -1;
    }
    // From scale 0.5 with step 0.25 and target 1, two calls give 0.75 and 1 and return 0; the
    // third returns -1.
    e->scale += grow ? step : -step;
    if (Reached(e->scale, target, grow != 0)) e->scale = target;
    // PulseElementScaleX reads this field, so a pulse that follows takes over the step.
    e->scaleStep = step;
    ScaleElement(e, e->scale);
    return 0;
}

void PulseElementScaleX(UiElement* e) {
    if (!e) return;
    e->scale -= e->scaleStep;
    if (e->scale <= 0) {
        e->scale = 0;
        e->scaleStep = -e->scaleStep;
    }
    if (e->scale >= 1) {
        e->scale = 1;
        e->scaleStep = -e->scaleStep;
    }
    if (IsLabel(e)) {
        panelManager.SetDigitLabelScale(e->id, e->scale, e->scale);
    } else {
        modelLayer.SetScale(e->id, e->scale, 1, e->scale);
    }
}

std::int16_t ScrollElementUv(UiElement* e, float step, std::int32_t forward, float limit,
                             float limitY, std::int32_t type) {
    if (!e) return 0;
    const bool ahead = forward != 0;
    std::int16_t result = 0;
    if (type == 0 || type == 1) {
        float& value = type == 0 ? e->textureX : e->textureY;
        const float stop = type == 0 ? limit : limitY;
        // Tested before stepping, so -1 comes one call after the stop was reached. The step below
        // then overshoots again and is pulled back, leaving the value at the stop.
        if (Reached(value, stop, ahead)) {
            value = stop;
            result = -1;
        }
        value += ahead ? step : -step;
        if (Reached(value, stop, ahead)) value = stop;
        // A window of the element's whole size, or the whole texture when it is not larger.
        const float right =
            e->wholeWidth < e->textureWidth ? e->textureX + e->wholeWidth : e->wholeWidth;
        const float bottom =
            e->wholeHeight < e->textureHeight ? e->textureY + e->wholeHeight : e->wholeHeight;
        SetElementUvRect(e, e->textureX, e->textureY, right, bottom);
        return result;
    }
    // Here step is not used: the width must be changed elsewhere, as StepElementWidth does, and
    // this only clamps it when growing and shows the result.
    if (type == 2) {
        // The window's right edge.
        if (ahead) {
            if (e->width >= limit) {
                e->width = limit;
                result = -1;
            }
        } else if (e->width <= limit) {
            return -1;
        }
        SetElementUvRect(e, e->textureX, e->textureY, e->width, e->height);
        return result;
    }
    return 0;
}
