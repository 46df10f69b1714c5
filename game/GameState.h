#pragma once
#include <cstdint>

#include "game/FlagSet.h"
#include "game/StoryState.h"

// The one game object: start-up and shutdown, the frame step, the scene switch and all game
// data. Its methods are defined in several source files by topic (GameState*.cpp).
class GameState {
public:
    // ---- start-up, shutdown, frame step, scenes ----
    void StartUp();
    void InitEngine();
    void ReleaseEngine();
    void Shutdown();
    void RequestScene(std::int16_t scene, std::int16_t startCount);
    // 0 once the game has ended, else 1.
    int RunFrame();
    void OpenQuitDialog();
    // ---- end start-up ----

    // ---- flags and story state ----
    // Game flags (saved with the slot). Numbers outside 0..65535 set nothing and test 0.
    void SetFlag(std::int32_t n);
    void ClearFlag(std::int32_t n);
    std::int32_t TestFlag(std::int32_t n);
    // The marks kept for the installation.
    void SetEventPictureSeen(std::int16_t n);
    std::int16_t EventPictureSeen(std::int16_t n);
    void SetScriptRead(std::int16_t n);
    std::int16_t ScriptRead(std::int16_t n);
    void SetMapScriptRead(std::int16_t n, std::int32_t on);
    std::int16_t MapScriptRead(std::int16_t n);
    // Story values.
    void SetChapter(std::int16_t c);
    std::int16_t Chapter();
    void SetCommandMenuLimit(std::int16_t v);
    std::int16_t CommandMenuLimit();
    void SetRoute(std::int16_t r);
    std::int16_t Route();
    void RecordGameCleared();
    std::int16_t ClearCount();
    std::int16_t RoutesCleared();
    void SetRoutesCleared(std::int16_t v);
    void SetDefeatReason(std::int16_t v);
    std::int16_t DefeatReason();
    void SetEndingNumber(std::int16_t e);
    std::int16_t EndingNumber();
    void SetScriptAfterMovie(std::int16_t s);
    std::int16_t ScriptAfterMovie();
    void SetReplayMode(std::int16_t v);
    std::int16_t ReplayMode();
    // The sets and values whole, for start-up, new game and the save file.
    GameFlagSet& GameFlags() { return gameFlags_; }
    EventPictureSet& EventPicturesSeen() { return eventPicturesSeen_; }
    ScriptReadSet& ScriptsRead() { return scriptsRead_; }
    MapScriptReadSet& MapScriptsRead() { return mapScriptsRead_; }
    StoryState& Story() { return story_; }

private:
    GameFlagSet gameFlags_;
    EventPictureSet eventPicturesSeen_;
    ScriptReadSet scriptsRead_;
    MapScriptReadSet mapScriptsRead_;
    StoryState story_;

public:
    // ---- end flags ----

    // ---- record tables, characters, squads, bases, resources ----
    // ---- end record tables ----
};

extern GameState gameState;
