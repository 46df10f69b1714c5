/*
 * Plays a fixed timeline on one picture: the start function creates the task and calls Init, then
 * the task procedure calls Update, whose frame counter alone decides when the alpha changes, when
 * the voice plays and when the title is requested.
 */
#include "frontend/LogoScreen.h"

#include <new>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"

namespace {

constexpr std::int16_t LogoVoice = 1;

}  // namespace

void LogoScreen::Init() {
    logoNode = modelLayer.NewSpriteFromTexture(LoadScreenSheet(LogoPicture));
    modelLayer.SetBackground(logoNode, 1);
    modelLayer.SetPosition(logoNode, 0, 0, 1.0f);
    modelLayer.SetBlendMode(logoNode, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(logoNode, host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(logoNode, 0);
    frame = 0;
}

void LogoScreen::Update() {
    const std::uint32_t c = ++frame;
    if (c < 32) return;
    if (c == 32) gameState.PlaySystemVoice(LogoVoice);
    if (c < 64) modelLayer.AddAlpha(logoNode, 32);
    if (c == 64) modelLayer.AddAlpha(logoNode, 255);
    // Steps of 31 need nine calls, 301 to 309, to take off a full 255.
    if (c > 300) modelLayer.AddAlpha(logoNode, -31);
    // Tested for equality, so calls after this one do not repeat the request.
    if (c == TitleFrame) gameState.RequestScene(SceneTitle, 0);
}

void LogoScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<LogoScreen>()) screen->Update();
}

void StartLogoScene() {
    const std::int16_t id = taskScheduler.CreateTask<LogoScreen>(LogoScreenTaskProc);
    if (id < 0) return;
    taskScheduler.Data<LogoScreen>(id)->Init();
}
