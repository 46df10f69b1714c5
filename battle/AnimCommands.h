#pragma once
#include <cstdint>

#include "battle/AnimationScript.h"

class AnimPlayer;

// The animation player's command handlers: one per opcode 1..52, called with the player, the
// target object (w2 forced into 0..19; an ordinary operand for commands that act on no
// object) and the command. A handler may rewrite nothing but the player's state and its
// objects; lasting commands start child tasks of the player (AnimCommandTasks.h).
using AnimCommandHandler = void (*)(AnimPlayer& player, std::int16_t object,
                                    const AnimCommand& command);

// The handler of an opcode; none for 0 and anything outside 1..52.
AnimCommandHandler AnimHandlerOf(std::int32_t opcode);

namespace animcmd {

// Commands on an animated object.
void DrawOn(AnimPlayer&, std::int16_t, const AnimCommand&);
void DrawOff(AnimPlayer&, std::int16_t, const AnimCommand&);
void Pos(AnimPlayer&, std::int16_t, const AnimCommand&);
void Ido(AnimPlayer&, std::int16_t, const AnimCommand&);
void TextureChange(AnimPlayer&, std::int16_t, const AnimCommand&);
void Rotate(AnimPlayer&, std::int16_t, const AnimCommand&);
void RotateKeizoku(AnimPlayer&, std::int16_t, const AnimCommand&);
void Scale(AnimPlayer&, std::int16_t, const AnimCommand&);
void ScaleKeizoku(AnimPlayer&, std::int16_t, const AnimCommand&);
void Toumeido(AnimPlayer&, std::int16_t, const AnimCommand&);
void ToumeidoKeizoku(AnimPlayer&, std::int16_t, const AnimCommand&);
void DrawMode(AnimPlayer&, std::int16_t, const AnimCommand&);
void ColorMode(AnimPlayer&, std::int16_t, const AnimCommand&);
void FilterMode(AnimPlayer&, std::int16_t, const AnimCommand&);
void KageOn(AnimPlayer&, std::int16_t, const AnimCommand&);
void KageOff(AnimPlayer&, std::int16_t, const AnimCommand&);
void TextureChangeKeizoku(AnimPlayer&, std::int16_t, const AnimCommand&);
void SoutaiTranslate(AnimPlayer&, std::int16_t, const AnimCommand&);
void TextureChangeRepeat(AnimPlayer&, std::int16_t, const AnimCommand&);
void Center(AnimPlayer&, std::int16_t, const AnimCommand&);
void ZbufferMode(AnimPlayer&, std::int16_t, const AnimCommand&);
void Shinpuku(AnimPlayer&, std::int16_t, const AnimCommand&);

// The script's flow.
void End(AnimPlayer&, std::int16_t, const AnimCommand&);
void Repeat(AnimPlayer&, std::int16_t, const AnimCommand&);
void Pause(AnimPlayer&, std::int16_t, const AnimCommand&);
void KoukaTiming(AnimPlayer&, std::int16_t, const AnimCommand&);

// The stage background, the music and the sound effects.
void BgScrollSpeed(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgScrollKasoku(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgScrollStop(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgScrollIchi(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgDrawOn(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgDrawOff(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgFadeIn(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgFadeOut(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgFadeInLimit(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgFadeOutLimit(AnimPlayer&, std::int16_t, const AnimCommand&);
void BgmPlay(AnimPlayer&, std::int16_t, const AnimCommand&);
void SePlay(AnimPlayer&, std::int16_t, const AnimCommand&);
void SePlayLoop(AnimPlayer&, std::int16_t, const AnimCommand&);
void SePlayStop(AnimPlayer&, std::int16_t, const AnimCommand&);

// The camera.
void CameraEyePos(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraAtPos(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraEyeKakudo(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraAtKakudo(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraEyeKyori(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraAtKyori(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraReset(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraKakudoKeizoku(AnimPlayer&, std::int16_t, const AnimCommand&);
void CameraIdo(AnimPlayer&, std::int16_t, const AnimCommand&);
void GamenYurashi(AnimPlayer&, std::int16_t, const AnimCommand&);

// The animated character's face and speech.
void ChangeFace(AnimPlayer&, std::int16_t, const AnimCommand&);
void DrawMessage(AnimPlayer&, std::int16_t, const AnimCommand&);

}  // namespace animcmd
