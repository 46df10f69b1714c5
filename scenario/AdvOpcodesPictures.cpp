// The ADV opcodes of portraits, name plates, pictures, camera, view, overlays and effects.
#include "scenario/AdvOpcodesPictures.h"

#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvScene.h"

namespace {

// Name plates exist for all 16 slots, portraits for the first four.
constexpr std::int16_t PlateSlots = AdvSaveBlock::PortraitSlotCount;
// Slots 5 to 16 of the script therefore have a name plate but no portrait, and the portrait
// opcodes ignore them.
constexpr std::int16_t PortraitSlots = AdvPortraits::PortraitCount;
// Colour operations of SET_COLOR_OPERATION: on darkens by the texture, off draws as usual.
constexpr std::int16_t ColorOpOn = host::gpu::ColorOpDiffuseMinusTexture;
constexpr std::int16_t ColorOpOff = host::gpu::ColorOpModulate;

// The result can be null, so the handlers test it before use and do nothing without a scene.
AdvScene* SceneOf(AdvInterpreter& s) {
    return AdvScene::Of(s);
}

// The 0-based slot of a 1-based slot operand, or -1 outside 0..count - 1.
std::int16_t Slot(std::int16_t operand, std::int16_t count) {
    // With a count of 4, operand 1 gives slot 0 and 4 gives slot 3, while 0 and 5 both give -1.
    // The subtraction is done in int, so the lowest operand does not wrap round.
    const int slot = operand - 1;
    return slot >= 0 && slot < count ? static_cast<std::int16_t>(slot) : std::int16_t{-1};
}

// The scene and a portrait slot, when the operand names one.
AdvScene* PortraitScene(AdvInterpreter& s, std::int16_t operand, std::int16_t& slot) {
    // `slot` is written before the test, so callers may pass it uninitialised. They must use it
    // only when the returned scene is not null.
    slot = Slot(operand, PortraitSlots);
    return slot < 0 ? nullptr : SceneOf(s);
}

// Scripts hold whole numbers only, so scales and zooms are written in thousandths: 1500 is 1.5 and
// -250 is -0.25. A 16-bit operand reaches about 32.767 at most.
float Thousandths(std::int16_t v) {
    return static_cast<float>(v) / 1000.0f;
}

// Keeps the low eight bits and does not clamp: 255 stays 255, 256 becomes 0 and -1 becomes 255.
std::uint8_t Byte(std::int16_t v) {
    return static_cast<std::uint8_t>(v & 0xff);
}

// The end of a timed opcode: wait for the effect (when the switch is on) and count it.
void Timed(AdvInterpreter& s, bool started) {
    // An effect that did not start has no end to report, so counting it would leave the script
    // waiting for nothing.
    if (started) s.BeginTimedEffect();
}

bool ReadSkipping() {
    return gameState.ReadSkip() != 0;
}

// During the read-text skip a transition only records its picture.
void ShowAtOnce(AdvScene& scene, std::int16_t isEventPicture, std::int16_t n) {
    // Only the value 1 selects an event picture; other values show `n` as an ordinary background.
    if (isEventPicture == 1)
        scene.Background().ShowEventPicture(n, 1);
    else
        scene.Background().ShowBackground(n);
}

}  // namespace

// The pattern of the portrait opcodes: op[0] is the 1-based slot and the rest go to the portraits.
// A slot outside 1 to 4 makes the record do nothing, and no effect is counted for it.
void AdvOpCameraToPortrait(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        Timed(s, scene->Portraits().FocusCameraOnPortrait(slot, op[1], op[2]));
}

void AdvOpSetCharacter(AdvInterpreter& s, const std::int16_t* op) {
    // Checked against all 16 plate slots, not the four portraits, so a character who is only named
    // and never drawn can be set.
    const std::int16_t slot = Slot(op[0], PlateSlots);
    AdvScene* scene = SceneOf(s);
    if (scene && slot >= 0) scene->Portraits().SetPortraitCharacter(slot, op[1]);
}

void AdvOpSetExpression(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitExpression(slot, op[1]);
}

void AdvOpShowBackground(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().ShowBackground(op[0]);
}

// Showing and hiding are the same call with 1 or 0. Neither is a timed effect, so the script goes
// straight on.
void AdvOpShowPortrait(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot)) scene->Portraits().ShowPortrait(slot, 1);
}

void AdvOpHidePortrait(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot)) scene->Portraits().ShowPortrait(slot, 0);
}

// The fade is counted as an effect only if the portraits report that it started.
void AdvOpFadeInPortrait(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        Timed(s, scene->Portraits().FadeInPortrait(slot, op[1]));
}

void AdvOpFadeOutPortrait(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        Timed(s, scene->Portraits().FadeOutPortrait(slot, op[1]));
}

void AdvOpFadeInBackground(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) Timed(s, scene->Background().FadeInBackground(op[0]));
}

void AdvOpFadeOutBackground(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) Timed(s, scene->Background().FadeOutBackground(op[0]));
}

void AdvOpSetSpeaker(AdvInterpreter& s, const std::int16_t* op) {
    // The speaker may be in a slot that has no portrait, so the wider plate range applies here as
    // well.
    const std::int16_t slot = Slot(op[0], PlateSlots);
    AdvScene* scene = SceneOf(s);
    if (scene && slot >= 0) scene->Portraits().SelectSpeaker(slot);
}

void AdvOpShowNamePlate(AdvInterpreter& s, const std::int16_t*) {
    if (AdvScene* scene = SceneOf(s)) scene->Portraits().ShowNamePlate();
}

void AdvOpHideNamePlates(AdvInterpreter& s, const std::int16_t*) {
    if (AdvScene* scene = SceneOf(s)) scene->Portraits().HideNamePlates();
}

void AdvOpSetPortraitPosition(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitPosition(slot, op[1], op[2]);
}

void AdvOpSetPortraitHeight(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitHeight(slot, op[1]);
}

void AdvOpPanCamera(AdvInterpreter& s, const std::int16_t* op) {
    // The last argument tells the two pan opcodes apart: 0 here, 1 for the relative pan.
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().PanCamera(op[0], op[1], op[2], 0));
}

// Scrolling is not counted as an effect, so the script runs on while it moves;
// AdvOpStopBackgroundMotion ends it.
void AdvOpScrollBackground(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().ScrollBackground(op[0], op[1]);
}

// The overlay number is passed on as written, without the subtraction of one that portrait slots
// get.
void AdvOpShowOverlay(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Overlays().Show(op[0], op[1]);
}

void AdvOpSetOverlayColor(AdvInterpreter& s, const std::int16_t* op) {
    // The colour parts are cut to a byte each, so values outside 0 to 255 wrap.
    if (AdvScene* scene = SceneOf(s))
        scene->Overlays().SetColor(op[0], Byte(op[1]), Byte(op[2]), Byte(op[3]));
}

void AdvOpSetOverlayAlpha(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Overlays().SetAlpha(op[0], Byte(op[1]));
}

void AdvOpSetOverlayBlend(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Overlays().SetBlend(op[0], op[1]);
}

// Unlike AdvOpSetOverlayAlpha, this hands the operands over whole, so a negative number is not
// turned into a byte.
void AdvOpStepOverlayAlpha(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) Timed(s, scene->Overlays().StepAlpha(op[0], op[1], op[2]));
}

void AdvOpStepPortraitMove(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        Timed(s, scene->Portraits().StepPortraitMove(slot, op[1], op[2], op[3]));
}

// Counted as an effect like the pans, so a script can wait for the camera to arrive.
void AdvOpStepCamera(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().MoveCameraBy(op[0], op[1], op[2]));
}

void AdvOpPlacePortraitInDepth(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().PlacePortraitInDepth(slot, op[1], op[2]);
}

void AdvOpSetSceneOffset(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().SetSceneOffset(op[0], op[1]);
}

// This movement is a timed effect, while AdvOpShakeScreen is not; the two are not interchangeable
// in a script that waits for effects.
void AdvOpVibrateCamera(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().VibrateCamera(op[0], op[1], op[2], op[3]));
}

void AdvOpPanCameraRelative(AdvInterpreter& s, const std::int16_t* op) {
    // Shares PanCamera with AdvOpPanCamera and differs only in the closing 1.
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().PanCamera(op[0], op[1], op[2], 1));
}

// Serves both the opcode that stops a scroll and the one that stops a sway, so either record ends
// whichever motion is running.
void AdvOpStopBackgroundMotion(AdvInterpreter& s, const std::int16_t*) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().StopBackgroundMotion();
}

// Like the scroll, the sway does not hold the script and goes on until the background motion is
// stopped.
void AdvOpSwayBackground(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        scene->Background().SwayBackground(op[0], op[1], op[2], op[3], op[4]);
}

// Gives the background and the portraits the same colour. The two opcodes below tint one of them
// alone.
void AdvOpTintAll(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) {
        scene->Background().TintBackground(Byte(op[0]), Byte(op[1]), Byte(op[2]));
        scene->Portraits().TintPortraits(Byte(op[0]), Byte(op[1]), Byte(op[2]));
    }
}

void AdvOpTintBackground(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        scene->Background().TintBackground(Byte(op[0]), Byte(op[1]), Byte(op[2]));
}

void AdvOpTintPortraits(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        scene->Portraits().TintPortraits(Byte(op[0]), Byte(op[1]), Byte(op[2]));
}

// Both overlay fades are timed effects, whereas setting the alpha or the colour takes hold without
// one.
void AdvOpFadeInOverlay(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) Timed(s, scene->Overlays().FadeIn(op[0], op[1], op[2]));
}

void AdvOpFadeOverlayTo(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) Timed(s, scene->Overlays().FadeTo(op[0], op[1], op[2]));
}

void AdvOpSetShear(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().SetShear(op[0]);
}

void AdvOpSetPortraitDepth(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitDepth(slot, op[1]);
}

// The picture number comes first here, whereas the transitions put the kind of picture before its
// number.
void AdvOpShowEventPicture(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().ShowEventPicture(op[0], op[1]);
}

void AdvOpDriftPortrait(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        Timed(s, scene->Portraits().DriftPortrait(slot, op[1], op[2], op[3], op[4]));
}

// op[0] tells whether the picture is an event picture and op[1] is its number. During the
// read-text skip these two are enough: the other operands are dropped and no effect is counted, so
// the script does not pause.
void AdvOpCrossfade(AdvInterpreter& s, const std::int16_t* op) {
    AdvScene* scene = SceneOf(s);
    if (!scene) return;
    if (ReadSkipping()) {
        ShowAtOnce(*scene, op[0], op[1]);
        return;
    }
    Timed(s, scene->Transitions().StartCrossfade(op[0], op[1], op[2], op[3], op[4], op[5], op[6]));
}

void AdvOpSetColorOperation(AdvInterpreter& s, const std::int16_t* op) {
    AdvScene* scene = SceneOf(s);
    if (!scene) return;
    // Any value but 0 switches the operation on.
    const std::int16_t code = op[1] != 0 ? ColorOpOn : ColorOpOff;
    // Here 0 is a valid target, the background's main layer, so it is handled before Slot would
    // reject it. 1 to 4 name portraits, and 5 or more changes nothing.
    if (op[0] == 0) {
        modelLayer.SetColorOp(scene->Background().MainLayer(), code);
        return;
    }
    const std::int16_t slot = Slot(op[0], PortraitSlots);
    // Only the portrait's main node is changed.
    if (slot >= 0) modelLayer.SetColorOp(scene->Portraits().Slot(slot).mainNode, code);
}

// The pulse is not counted as an effect, since it lasts until AdvOpStopOverlayPulse and a script
// waiting on it could not reach that record.
void AdvOpStartOverlayPulse(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Overlays().StartPulse(op[0], op[1], op[2], op[3]);
}

void AdvOpStopOverlayPulse(AdvInterpreter& s, const std::int16_t*) {
    if (AdvScene* scene = SceneOf(s)) scene->Overlays().StopPulse();
}

// The two factors are separate, so 1000 and 2000 ask for 1.0 and 2.0.
void AdvOpSetZoom(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        scene->Background().SetZoom(Thousandths(op[0]), Thousandths(op[1]));
}

// The operands are changes, not new values: -100 takes 0.1 off.
void AdvOpAddZoom(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        scene->Background().AddZoom(Thousandths(op[0]), Thousandths(op[1]));
}

// The origin is passed in whole units, unlike the scales, which are thousandths.
void AdvOpSetPortraitOrigin(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitOrigin(slot, op[1], op[2]);
}

void AdvOpSetPortraitScale(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitScale(slot, Thousandths(op[1]), Thousandths(op[2]));
}

void AdvOpAddPortraitScale(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().AddPortraitScale(slot, Thousandths(op[1]), Thousandths(op[2]));
}

// The angle goes on as the script gives it, with no division by 1000.
void AdvOpSetPortraitRotation(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitRotation(slot, op[1]);
}

void AdvOpAddPortraitRotation(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().AddPortraitRotation(slot, op[1]);
}

// Sets a value from 0 to 255 at once; AdvOpStepPortraitAlpha is the gradual form and takes its
// operands whole.
void AdvOpSetPortraitAlpha(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitAlpha(slot, Byte(op[1]));
}

void AdvOpStepPortraitAlpha(AdvInterpreter& s, const std::int16_t* op) {
    // The step counts itself and never holds the script.
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().StepPortraitAlpha(slot, op[1], op[2]);
}

// op[1] and op[2] are thousandths, but op[3] is passed as a plain number and must not be scaled.
void AdvOpStepPortraitScale(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        Timed(s, scene->Portraits().StepPortraitScale(slot, Thousandths(op[1]), Thousandths(op[2]),
                                                      op[3]));
}

// Only the first two operands are thousandths, as with the portrait scale step.
void AdvOpStepZoom(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().StepZoom(Thousandths(op[0]), Thousandths(op[1]), op[2]));
}

void AdvOpSetGhosts(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().SetSceneGhost(op[0]);
}

void AdvOpSetGhostOffset(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().SetSceneGhostOffset(op[0], op[1]);
}

void AdvOpAddGhostOffset(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().AddSceneGhostOffset(op[0], op[1]);
}

// The gradual form of the two opcodes above, and the only one of the three that counts as an
// effect.
void AdvOpStepGhostOffset(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().StepGhostOffset(op[0], op[1], op[2]));
}

// The operands are the view's top-left corner; AdvOpCentreCamera takes the centre instead.
void AdvOpSetCamera(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().SetCamera(op[0], op[1]);
}

// Half of a 640 by 480 view is taken off: a centre of 320, 240 gives the corner 0, 0, and 400, 300
// gives 80, 60.
void AdvOpCentreCamera(AdvInterpreter& s, const std::int16_t* op) {
    // The camera names the view's top-left corner; the script names its centre.
    if (AdvScene* scene = SceneOf(s))
        scene->Background().SetCamera(static_cast<float>(op[0] - 320),
                                      static_cast<float>(op[1] - 240));
}

void AdvOpSetSecondHalf(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetSecondHalf(slot, op[1], -1);
}

// The shake is not counted as an effect, so WAIT_EFFECTS does not wait for it on this handler's
// account; AdvOpStopShake can end it.
void AdvOpShakeScreen(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        scene->Background().ShakeScreen(op[0], op[1], op[2], op[3], op[4]);
}

void AdvOpStopShake(AdvInterpreter& s, const std::int16_t*) {
    if (AdvScene* scene = SceneOf(s)) scene->Background().StopShake();
}

// The wipe's type comes first, which moves the picture's kind and number to op[1] and op[2], one
// place later than in the crossfade and the clock wipe.
void AdvOpWipe(AdvInterpreter& s, const std::int16_t* op) {
    AdvScene* scene = SceneOf(s);
    if (!scene) return;
    if (ReadSkipping()) {
        ShowAtOnce(*scene, op[1], op[2]);
        return;
    }
    Timed(s,
          scene->Transitions().StartWipe(op[0], op[1], op[2], op[3], op[4], op[5], op[6], op[7]));
}

namespace {

// A wipe to black (or to background 0); the read-text skip fades the picture out in a frame.
void WipeTo(AdvInterpreter& s, std::int16_t type, std::int16_t frames) {
    // Shared by the two wipes that name no picture. They differ only in the type, so during the
    // read-text skip they do the same.
    AdvScene* scene = SceneOf(s);
    if (!scene) return;
    if (ReadSkipping()) {
        // Unlike ShowAtOnce, this one-frame fade is still a real effect and is counted, so the
        // script may wait for it to end.
        Timed(s, scene->Background().FadeOutBackground(1));
        return;
    }
    // The two zeros after the type stand for an ordinary background with number 0, in the operand
    // order of AdvOpWipe.
    Timed(s, scene->Transitions().StartWipe(type, 0, 0, frames, 0, 0, 0, 0));
}

}  // namespace

void AdvOpWipeToBlack(AdvInterpreter& s, const std::int16_t* op) {
    WipeTo(s, 2, op[0]);
}

// Has no type operand, so the picture's kind and number are op[0] and op[1]. As in the crossfade,
// the read-text skip shows the picture and drops the timing.
void AdvOpClockWipe(AdvInterpreter& s, const std::int16_t* op) {
    AdvScene* scene = SceneOf(s);
    if (!scene) return;
    if (ReadSkipping()) {
        ShowAtOnce(*scene, op[0], op[1]);
        return;
    }
    Timed(s, scene->Transitions().StartClockWipe(op[0], op[1], op[2], op[3], op[4], op[5], op[6]));
}

void AdvOpWipeToFirstBackground(AdvInterpreter& s, const std::int16_t* op) {
    WipeTo(s, 0, op[0]);
}

void AdvOpSetPortraitFilter(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitFilter(slot, op[1]);
}

// Takes no portrait slot: all five operands go to the background, and the move is a timed effect.
void AdvOpMoveInsets(AdvInterpreter& s, const std::int16_t* op) {
    if (AdvScene* scene = SceneOf(s))
        Timed(s, scene->Background().MoveInsets(op[0], op[1], op[2], op[3], op[4]));
}

// Follows the usual slot rule, and the blend value is passed on unchanged.
void AdvOpSetPortraitBlend(AdvInterpreter& s, const std::int16_t* op) {
    std::int16_t slot;
    if (AdvScene* scene = PortraitScene(s, op[0], slot))
        scene->Portraits().SetPortraitBlend(slot, op[1]);
}
