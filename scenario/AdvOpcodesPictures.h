/*
 * Gives the presentation opcodes one common function shape, so that a caller can run each of them
 * through the same kind of function pointer. A handler receives the interpreter it works for and a
 * read-only pointer to its operands in script order. Nothing is returned, so an outcome can only
 * show in the state of the interpreter, the scene or other shared objects. The pointer carries no
 * length, which means the caller must supply as many words as the handler reads.
 */
#pragma once
#include <cstdint>

// A forward declaration is enough here because the interpreter is only passed by reference. A
// source that calls its members needs the full class from scenario/AdvInterpreter.h.
class AdvInterpreter;

// The ADV opcodes that drive the story scene's presentation: portraits and name plates,
// backgrounds and event pictures with their transitions, the camera and view, the colour
// overlays and the timed effects. They translate operands (1-based slots, thousandths, colour
// bytes) and call the scene's presentation operations. Slots outside their range are ignored.
void AdvOpCameraToPortrait(AdvInterpreter& s, const std::int16_t* op);
// Slot operands count from 1: slot 1 is index 0 of a zero-based table, and an operand of 0 lies
// outside the range and is ignored like one that is too high.
void AdvOpSetCharacter(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetExpression(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShowBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShowPortrait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpHidePortrait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFadeInPortrait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFadeOutPortrait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFadeInBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFadeOutBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetSpeaker(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShowNamePlate(AdvInterpreter& s, const std::int16_t* op);
void AdvOpHideNamePlates(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitPosition(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitHeight(AdvInterpreter& s, const std::int16_t* op);
void AdvOpPanCamera(AdvInterpreter& s, const std::int16_t* op);
void AdvOpScrollBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShowOverlay(AdvInterpreter& s, const std::int16_t* op);
// A colour byte fits an int16 with its value intact: 255 stays 255, where a signed 8-bit operand
// would turn it into -1.
void AdvOpSetOverlayColor(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetOverlayAlpha(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetOverlayBlend(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepOverlayAlpha(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepPortraitMove(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepCamera(AdvInterpreter& s, const std::int16_t* op);
// Operands are known by their position alone. Inserting or swapping one in a handler changes the
// meaning of scripts already written for it.
void AdvOpPlacePortraitInDepth(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetSceneOffset(AdvInterpreter& s, const std::int16_t* op);
void AdvOpVibrateCamera(AdvInterpreter& s, const std::int16_t* op);
void AdvOpPanCameraRelative(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStopBackgroundMotion(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSwayBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpTintAll(AdvInterpreter& s, const std::int16_t* op);
void AdvOpTintBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpTintPortraits(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFadeInOverlay(AdvInterpreter& s, const std::int16_t* op);
void AdvOpFadeOverlayTo(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetShear(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitDepth(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShowEventPicture(AdvInterpreter& s, const std::int16_t* op);
void AdvOpDriftPortrait(AdvInterpreter& s, const std::int16_t* op);
void AdvOpCrossfade(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetColorOperation(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStartOverlayPulse(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStopOverlayPulse(AdvInterpreter& s, const std::int16_t* op);
// An operand in thousandths is divided by 1000 to get its real value: 1000 stands for 1.0 and 1500
// for 1.5. The int16 range limits such an operand to values from -32.768 to 32.767.
void AdvOpSetZoom(AdvInterpreter& s, const std::int16_t* op);
void AdvOpAddZoom(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitOrigin(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitScale(AdvInterpreter& s, const std::int16_t* op);
void AdvOpAddPortraitScale(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitRotation(AdvInterpreter& s, const std::int16_t* op);
void AdvOpAddPortraitRotation(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitAlpha(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepPortraitAlpha(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepPortraitScale(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepZoom(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetGhosts(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetGhostOffset(AdvInterpreter& s, const std::int16_t* op);
// Operands are signed, so an amount can be negative. Widening one through an unsigned type would
// turn -1 into 65535.
void AdvOpAddGhostOffset(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStepGhostOffset(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetCamera(AdvInterpreter& s, const std::int16_t* op);
void AdvOpCentreCamera(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetSecondHalf(AdvInterpreter& s, const std::int16_t* op);
void AdvOpShakeScreen(AdvInterpreter& s, const std::int16_t* op);
void AdvOpStopShake(AdvInterpreter& s, const std::int16_t* op);
void AdvOpWipe(AdvInterpreter& s, const std::int16_t* op);
void AdvOpWipeToBlack(AdvInterpreter& s, const std::int16_t* op);
void AdvOpClockWipe(AdvInterpreter& s, const std::int16_t* op);
void AdvOpWipeToFirstBackground(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitFilter(AdvInterpreter& s, const std::int16_t* op);
void AdvOpMoveInsets(AdvInterpreter& s, const std::int16_t* op);
void AdvOpSetPortraitBlend(AdvInterpreter& s, const std::int16_t* op);
