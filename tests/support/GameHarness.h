#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/GameState.h"

class InputManager;

// Runs the game object on the manual clock, step by step, with scripted keys, so that tests
// play whole scenes deterministically. It wires the game object as the program does (the
// higher layers' calls, where a test has not set its own) but brings up no platform objects
// besides input: without a device or data the pools and tables report their failures in
// (recorded) boxes. One harness at a time: it owns the global game object,
// the input manager pointer and the clock while it lives.
//
//   GameHarness game;          // start-up and engine set-up at clock 1000
//   game.HoldKey(29, true);    // Ctrl held from the next step on
//   game.Step();               // 16 ms later, one RunFrame
class GameHarness {
  public:
    explicit GameHarness(std::uint32_t startMs = 1000);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Advances the clock by ms, then calls RunFrame once; returns its result.
    int Step(std::uint32_t ms = 16);
    // Steps count times at the given spacing.
    void Steps(int count, std::uint32_t ms = 16);
    // Calls RunFrame without moving the clock.
    int RunFrame();
    void Advance(std::uint32_t ms);

    // Holds or releases a key by its game key code (DirectInput numbering) for the steps that
    // follow.
    void HoldKey(std::uint8_t keyCode, bool down);
    // The same for mouse buttons 0 left, 1 right, 2 middle.
    void HoldMouseButton(int button, bool down);
    // Places the pointer at a client point for the steps that follow (in place of the
    // window's; the game's own cursor moves do not move it).
    void SetPointer(int x, int y);
    // A click at (x, y): the button down for one step and up in the next, where it counts.
    void Click(int x, int y, int button = 0);
    // From now on the game's own cursor moves (key moves over menus and lists) move the
    // pointer too, as they move a real mouse.
    void FollowCursorMoves();

    // Every render from now on takes this long on the manual clock.
    void SetRenderTime(std::uint32_t ms) { renderMs_ = ms; }
    int Renders() const { return renders_; }
    // Whether the last RunFrame stepped, and whether it rendered.
    bool Stepped() const;
    bool Rendered() const { return renderedLastCall_; }

  private:
    static void OnRender();
    static int ReadPointer(int& x, int& y);
    static void MovePointer(int x, int y);

    std::unique_ptr<InputManager> input_;
    GameState::UpperLayerCalls savedUpperLayer_;
    GameState::SceneStart savedStarts_[GameState::SceneCount] = {};
    std::uint32_t renderMs_ = 0;
    int renders_ = 0;
    bool renderedLastCall_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    std::string cwd_;
    std::string folder_;
};
