#include "game/GameState.h"

GameState gameState;

void GameState::StartUp() {}
void GameState::InitEngine() {}
void GameState::ReleaseEngine() {}
void GameState::Shutdown() {}
void GameState::RequestScene(std::int16_t, std::int16_t) {}
int GameState::RunFrame() { return 1; }
void GameState::OpenQuitDialog() {}
