#pragma once
#include <cstdint>

// Scene 12, the first scene of a run: the maker's logo fades in with a system voice, stays,
// fades out and hands over to the title. The data block of the scene's one task.
class LogoScreen {
  public:
    static constexpr std::int16_t LogoPicture = 23669;
    // The frame in which the title is requested.
    static constexpr std::uint32_t TitleFrame = 332;

    void Init();
    void Update();

    std::int16_t LogoNode() const { return logoNode; }

  private:
    std::int16_t logoNode = -1;
    std::uint32_t frame = 0;
};

void StartLogoScene();
void LogoScreenTaskProc();
