#pragma once
#include <cstdint>

// What the map script runner works with on the map it plays over: the message frame, the map's
// brightness, its current map script, the replay flag and the camera focus. The strategy map
// implements it; the program tells the runner how to find it behind the map's task id.
class MapScriptHost {
  public:
    // The runner's task id, which the map's brightness task lets go on at its end.
    virtual void SetRunnerTask(std::int16_t task) = 0;
    virtual void PlaceMessageFrame(std::int16_t x, std::int16_t y) = 0;
    virtual void MessageFramePosition(float& x, float& y) const = 0;
    virtual void SetMessageFrameShown(std::int16_t flag) = 0;
    virtual std::int16_t IsMessageFrameShown() const = 0;
    virtual bool StartBrightness(std::int16_t direction, std::int16_t frames,
                                 std::int16_t mode) = 0;
    virtual void SetCurrentScript(std::int16_t script) = 0;
    virtual std::int16_t CurrentScript() const = 0;
    virtual std::int16_t IsReplay() const = 0;
    virtual void SetReplay(std::int16_t flag) = 0;
    virtual void FocusNode(std::int16_t node, std::int16_t zoom) = 0;

  protected:
    ~MapScriptHost() = default;
};

// The map behind a task id, or none when the id holds no map; filled in by the program.
extern MapScriptHost* (*mapScriptHostOf)(std::int16_t task);
