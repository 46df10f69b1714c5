#pragma once
#include <cstdint>

// The strategy map: the data block of the map scene's main task. This holds the part of the
// map that the map script runner works with: the message frame, the map's tint and its
// brightness task, the replay flag, the camera focus and the map's current map script.
class StrategyMap {
  public:
    static constexpr int MessageFrameNodeCount = 9;

    // The map behind a task id, or none when the id holds no map task.
    static StrategyMap* FromTask(std::int16_t taskId);

    // The nine frame nodes are the scene's to create; until then they are none.
    void Init();

    // Moves the message frame's nodes to (x, y) and the message text to (x + 32, y + 8).
    void PlaceMessageFrame(std::int16_t x, std::int16_t y);
    void MessageFramePosition(float& x, float& y) const;
    // 1 slid in, 0 not.
    void SetMessageFrameShown(std::int16_t flag) { messageFrameShown = flag; }
    std::int16_t IsMessageFrameShown() const { return messageFrameShown; }

    // Brightens (direction 1, 128 → 255) or dims (0, 255 → 128) the map over the frames; at
    // the end mode 1 runs the next map event, mode 0 lets the map's script runner go on. False
    // when no task could be made for it (then nothing will end it).
    bool StartBrightness(std::int16_t direction, std::int16_t frames, std::int16_t mode);
    void TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The map's next queued event; the map modes that run it come with the map.
    void RunNextEvent() { ++nextEventsRun; }

    // Whether the map plays a map script from the replay list.
    std::int16_t IsReplay() const { return replay; }
    void SetReplay(std::int16_t flag) { replay = flag; }

    // Centres the view on a node's map position, at distance 400 (zoom 0) or 600 (zoom 1).
    void FocusNode(std::int16_t node, std::int16_t zoom);

    std::int16_t frameNodes[MessageFrameNodeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    float frameX = 0, frameY = 0;
    std::int16_t messageFrameShown = 0;
    std::int16_t replay = 0;
    // The map script now loaded by the runner; marked read when it ends.
    std::int16_t currentScript = 0;
    // The task of the map's script runner, -1 none.
    std::int16_t runnerTask = -1;
    std::uint8_t tint[3] = {255, 255, 255};
    float cameraX = 0, cameraY = 0;
    std::int32_t nextEventsRun = 0;
};

// The map task's procedure.
void StrategyMapTaskProc();

// The map's brightness ramp: a task of its own that ends itself.
struct MapBrightnessTask {
    StrategyMap* map;
    std::int16_t counter;
    std::int16_t frames;
    std::int16_t runNext;
    std::int16_t direction;  // 1 brighten, 0 dim
};
void MapBrightnessTaskProc();
