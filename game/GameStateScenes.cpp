// Scenes and fades: the scene table, the request that fades to black and counts to the switch,
// the switch that tears the drawing layer and task tree down and rebuilds them, and the
// full-screen fades on the fixed overlay node.
#include "engine/SceneId.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"

namespace {

// Steps of the fade around a scene change; the switch comes when the count reaches it.
constexpr std::int16_t SceneFadeSteps = 16;

bool IsScene(std::int16_t scene) {
    return scene >= 0 && scene < GameState::SceneCount;
}

// The per-step alpha change of a fade over n steps; a fade of no steps takes one.
std::int16_t AlphaStep(std::int16_t steps) {
    return static_cast<std::int16_t>(256 / (steps < 1 ? 1 : steps));
}

}  // namespace

// Scene 19 builds nothing: a screen with no tasks between two scenes.
void StartNoScene() {}

void GameState::SetSceneStart(std::int16_t scene, SceneStart start) {
    if (IsScene(scene)) sceneTable_[scene] = start;
}

void GameState::RequestScene(std::int16_t scene, std::int16_t startCount) {
    if (!IsScene(scene)) return;
    FadeOut(0, 0, 0, SceneFadeSteps);
    fadeInWanted_ = 1;
    sceneCounter_ = startCount;
    scenePending_ = 1;
    requestedScene_ = scene;
}

void GameState::EnterScene(std::int16_t scene) {
    if (!IsScene(scene)) return;
    previousScene_ = currentScene_;
    currentScene_ = scene;
    ReleaseEngine();
    if (seReleaseMark_) {
        FreeAllSe();
        seReleaseMark_ = 0;
    }
    InitEngine();
    skipFlag_ = 0;
    noRenderNextStep_ = 1;
    // Outside the task walk: the scene's tasks hang under the root.
    if (sceneTable_[scene]) {
        sceneTable_[scene]();
    } else if (scene != SceneNone && !sceneMissingTraced_[scene]) {
        sceneMissingTraced_[scene] = 1;
        DebugTrace("scene %d has no start function: nothing runs in it\n", scene);
    }
}

void GameState::FadeOut(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                        std::int16_t steps) {
    modelLayer.Show(ModelLayer::FadeNode);
    modelLayer.SetColor(ModelLayer::FadeNode, red, green, blue);
    modelLayer.SetAlpha(ModelLayer::FadeNode, 0);
    fadeState_ = 2;
    fadeCount_ = 0;
    fadeDuration_ = steps;
    fadeAlphaStep_ = AlphaStep(steps);
}

void GameState::FadeIn(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                       std::int16_t steps) {
    modelLayer.Show(ModelLayer::FadeNode);
    modelLayer.SetColor(ModelLayer::FadeNode, red, green, blue);
    modelLayer.SetAlpha(ModelLayer::FadeNode, 255);
    fadeState_ = 1;
    fadeCount_ = 0;
    fadeDuration_ = steps;
    fadeAlphaStep_ = static_cast<std::int16_t>(-AlphaStep(steps));
}

void GameState::StepFade() {
    if (fadeState_ == 0) return;
    skipFlag_ = 0;
    modelLayer.AddAlpha(ModelLayer::FadeNode, fadeAlphaStep_);
    // The end alpha is reached on step n, the fade ends on step n + 1; a fade-out leaves the
    // overlay shown until a fade-in.
    if (fadeCount_ >= fadeDuration_) {
        if (fadeState_ == 1) {
            modelLayer.Hide(ModelLayer::FadeNode);
            modelLayer.SetAlpha(ModelLayer::FadeNode, 0);
        }
        fadeState_ = 0;
    }
    ++fadeCount_;
}
