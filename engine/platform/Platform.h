#pragma once
#include <string>
#include <vector>

// The platform objects, created on the heap by Application::Initialize and released by
// ReleaseSubsystems. Each pointer is null while its object does not exist; every user tests it.
class ArchiveManager;
class InputManager;
class SoundManager;
class MoviePlayer;
class GraphicsDevice;
class VolumeMixer;

extern ArchiveManager* archiveManager;
extern InputManager* inputManager;
extern SoundManager* soundManager;
extern MoviePlayer* moviePlayer;
extern GraphicsDevice* graphicsDevice;
extern VolumeMixer* volumeMixer;

// The feature word: which platform objects the program creates.
constexpr unsigned SubsystemDirect3D = 0x01;
constexpr unsigned SubsystemSound = 0x02;
constexpr unsigned SubsystemMovie = 0x08;
constexpr unsigned SubsystemDirectInput = 0x10;
constexpr unsigned SubsystemArchives = 0x20;
constexpr unsigned SubsystemMixer = 0x80;
constexpr unsigned SubsystemFlags = 0xab;

// A printf-style trace hook for diagnostics. The game does not show it; a build with assertions
// on writes it to the standard error, and the last lines are kept for tests to read.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The traced lines since the last call, oldest first (at most the last 64).
std::vector<std::string> TakeDebugTrace();
