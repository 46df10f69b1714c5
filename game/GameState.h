#pragma once
#include <cstdint>

// The one game object. (Start-up skeleton: the frame step, scenes and game data follow.)
class GameState {
public:
    void StartUp();
    void InitEngine();
    void ReleaseEngine();
    void Shutdown();
    void RequestScene(std::int16_t scene, std::int16_t startCount);
    // 0 once the game has ended, else 1.
    int RunFrame();
    void OpenQuitDialog();
};

extern GameState gameState;
