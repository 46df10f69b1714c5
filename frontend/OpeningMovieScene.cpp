/*
 * Starts the movie, then polls it from the task until a left or right click or a negative movie
 * status ends it. Update then stops the movie and asks for one following scene, and finished keeps
 * later frames from asking again.
 */
#include "frontend/OpeningMovieScene.h"

#include <new>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"

namespace {}  // namespace

void OpeningMovieScene::Init() {
    finished = 0;
    if (moviePlayer) moviePlayer->Play(MovieFile);
    gameState.MarkMoviePlaying();
}

void OpeningMovieScene::Update() {
    if (finished) return;
    const bool clicked =
        gameState.IsButtonClicked(MouseLeft) || gameState.IsButtonClicked(MouseRight);
    if (!clicked && gameState.MovieStatus() >= 0) return;
    gameState.StopMovie();
    finished = 1;
    // Replay mode is tested first, so a waiting script counts only outside it; -1 means no script
    // waits, which leaves the title.
    if (gameState.ReplayMode() == 1) {
        gameState.RequestScene(SceneReplay, 1);
    } else if (const std::int16_t script = gameState.ScriptAfterMovie(); script != -1) {
        gameState.SetAdvScript(script);
        gameState.RequestScene(SceneAdv, 1);
    } else {
        gameState.RequestScene(SceneTitle, 1);
    }
}

void OpeningMovieSceneTaskProc() {
    if (auto* scene = taskScheduler.CurrentData<OpeningMovieScene>()) scene->Update();
}

void StartOpeningMovieScene() {
    const std::int16_t id = taskScheduler.CreateTask<OpeningMovieScene>(OpeningMovieSceneTaskProc);
    if (id < 0) return;
    auto* scene = taskScheduler.Data<OpeningMovieScene>(id);
    scene->Init();
}
