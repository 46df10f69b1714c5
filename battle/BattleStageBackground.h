#pragma once
#include <cstdint>

// The scenery of a battle stage, one per stage: the ground strip picture (its upper half is
// strip 0, its lower half strip 1), the three far-layer pictures, the sky picture, how the
// strips and props are layered, and up to two props.
struct StageScenery {
    std::int16_t strip;
    std::int16_t farLayers[3];
    std::int16_t sky;
    std::int16_t mode;  // 1: the props hang under strip 1; 2: under strip 0
    std::int16_t propCount;
    std::int16_t props[2];
};

// The battle's stage background task: two ground strips, three far layers and a sky as
// textured world quads in the 3D layer, plus up to four props. It scrolls the strips and far
// layers by rewriting their texture coordinates, and fades or hides them when the battle's
// animation scripts ask.
class BattleStageBackground {
  public:
    static constexpr int StageCount = 35;
    // Stands where a stage has no picture of its own.
    static constexpr std::int16_t NoPicture = 462;
    static constexpr int NodeCount = 10;
    static constexpr int FirstFarNode = 2;
    static constexpr int FirstPropNode = 5;
    static constexpr int PropSlots = 4;
    static constexpr int SkyNode = 9;

    // Where a transform is placed and how it is turned (degrees about x, y, z).
    struct Transform {
        float x, y, z;
        float rotX, rotY, rotZ;
    };
    struct PropPosition {
        float x, y, z;
    };
    struct ScrollPosition {
        float u, v;
    };

    // The scenery of a stage; none for a number outside 0..34.
    static const StageScenery* Scenery(int stage);

    // Creates the task (a child of the running task inside the frame walk) and sets it up for
    // the stage; its id, or -1 when no task was left.
    static std::int16_t CreateTask(std::int16_t stage);
    // The object of a stage background task; none for any other id.
    static BattleStageBackground* FromTask(std::int16_t taskId);

    // Builds everything for the stage. A stage outside 0..34 builds no scenery: every node
    // stays -1 and the answer is -1 (else 0).
    int Setup(std::int16_t stage);
    // Each frame: scrolls the strips, far layers and props and places the far layers and sky.
    void Update();

    // Fades by `step` each frame from the current brightness up to 255 or down to 0, ending
    // after at most `frames` frames.
    void FadeIn(std::int16_t step, std::int16_t frames);
    void FadeOut(std::int16_t step, std::int16_t frames);
    // The sky, both strips and the far layers; the props stay as they are.
    void Show();
    void Hide();
    // Thousandths of a texture width per frame.
    void SetScrollSpeed(std::int16_t x, std::int16_t y);
    void SetScrollAcceleration(std::int16_t x, std::int16_t y);
    // Strip 0 at (x, y) thousandths, strip 1 at 0.8 times that.
    void SetScrollPosition(std::int16_t x, std::int16_t y);

    // The scroll, fade and layout state, read-only.
    float SpeedX() const { return speedX; }
    float SpeedY() const { return speedY; }
    float AccelerationX() const { return accelerationX; }
    float AccelerationY() const { return accelerationY; }
    std::int16_t Stage() const { return stage; }
    std::int16_t Fading() const { return fading; }
    std::int16_t Brightness() const { return brightness; }
    std::int16_t Node(int n) const { return nodes[n]; }
    const PropPosition& Prop(int slot) const { return propPositions[slot]; }
    std::uint32_t FrameCounter() const { return frameCounter; }
    const ScrollPosition& Strip(int i) const { return strips[i]; }
    std::int32_t PositionChanged() const { return positionChanged; }
    // The task this object lives in (-1 none).
    std::int16_t TaskId() const { return taskId; }

  private:
    Transform farTransform;
    Transform skyTransform;
    float accelerationX, accelerationY;
    float speedX, speedY;  // texture widths per frame
    std::int16_t stage;
    std::int16_t fading;            // 1 while a fade task runs
    std::int16_t brightness;        // 0..255
    std::int16_t nodes[NodeCount];  // strips 0, 1; far layers 2..4; props 5..8 (-1 none); sky 9
    PropPosition propPositions[PropSlots];
    std::uint32_t frameCounter;
    ScrollPosition strips[2];
    std::int32_t positionChanged;
    // The task this object lives in, which its fade tasks look it up by (-1 none).
    std::int16_t taskId = -1;

    void WriteScrollCoordinates();
    void ApplyToFadeNodes(void (*apply)(std::int16_t node, int value), int value) const;
    void StartFade(std::int16_t step, std::int16_t frames, int direction);
    friend void BattleStageBackgroundFadeTaskProc();
};

// The task procedures: the background's own and that of its fade tasks.
void BattleStageBackgroundTaskProc();
void BattleStageBackgroundFadeTaskProc();
