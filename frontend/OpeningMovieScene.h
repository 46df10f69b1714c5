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

    // 1 once the movie was stopped and the next scene asked for.
    std::int32_t Finished() const { return finished; }

  private:
    std::int32_t finished = 0;
};

void StartOpeningMovieScene();
void OpeningMovieSceneTaskProc();
