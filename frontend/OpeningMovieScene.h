#pragma once
#include <cstdint>

// Scene 15: the opening movie through the movie player. A click or the movie's end goes on to
// the scene replay (when it came from there), to a story script waiting for the movie, or to
// the title. The data block of the scene's one task.
class OpeningMovieScene {
  public:
    static constexpr const char* MovieFile = "zerith_op.mpg";

    void Init();
    void Update();

    std::int32_t finished = 0;
};

void StartOpeningMovieScene();
void OpeningMovieSceneTaskProc();
