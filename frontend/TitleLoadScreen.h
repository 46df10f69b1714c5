#pragma once
#include <cstdint>

#include "frontend/FrontendPictures.h"

class SaveLoadScreen;

// Scene 17, loading from the title: the save / load screen in load mode over a background.
// A loaded game goes on where the save screen sends it; leaving without loading returns to
// the title. The data block of the scene's first task.
class TitleLoadScreen {
  public:
    static constexpr std::int16_t BackgroundPicture = OptionsSheetPicture;
    // Frames between leaving the save screen and the title's request.
    static constexpr std::int16_t ReturnFrames = 64;

    // The backdrop, then the save / load screen's task.
    void Init();
    void Update();

    SaveLoadScreen* SaveScreen() const { return saveScreen; }
    // 1 once the save screen was left without loading.
    std::int16_t Left() const { return left; }

  private:
    std::uint32_t frame = 0;
    std::int16_t left = 0;
    std::int16_t wait = 0;
    std::int16_t background = -1;
    SaveLoadScreen* saveScreen = nullptr;
};

void StartTitleLoadScene();
void TitleLoadScreenTaskProc();
