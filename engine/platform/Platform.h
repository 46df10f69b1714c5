#pragma once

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

// A printf-style trace hook for diagnostics; it does nothing.
void DebugTrace(const char* format, ...);
