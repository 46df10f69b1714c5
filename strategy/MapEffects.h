#pragma once
#include <cstdint>

class StrategyMap;

// Short animated sprites played at a point of the map. Each running effect is a task of its
// own; each kind on screen has one picture-cycling task that refills the kind's shared texture,
// so every effect of a kind shows the same picture at the same time.
constexpr int MapEffectKindCount = 4;

// What the map keeps per effect kind; rebuilt at every map start.
struct MapEffectRegistry {
    std::int16_t texture[MapEffectKindCount] = {-1, -1, -1, -1};
    // The kind's picture-cycling task, -1 none.
    std::int16_t animationTask[MapEffectKindCount] = {-1, -1, -1, -1};
    std::int16_t mesh[MapEffectKindCount] = {-1, -1, -1, -1};
    // Effects of the kind still running: the picture cycling stops with the last of them, so
    // an effect that outlives another of its kind keeps its animation.
    std::int16_t running[MapEffectKindCount] = {};
};
extern MapEffectRegistry mapEffectRegistry;

// Creates the kinds' meshes and textures; no kind has a picture-cycling task yet.
void InitMapEffects();

// The data block of an effect's task.
struct MapEffect {
    std::int16_t kind;
    std::int16_t age;  // frames since the start
    std::int16_t duration;
    StrategyMap* map;
    std::int16_t node;
    float x, y;  // the map point, map pixels

    // False when no display node could be made (the effect then ends at its first step).
    bool Init(StrategyMap* owner, std::int16_t kind, float x, float y);
    void Step();

  private:
    // The node at the map point against the backdrop page, shifted by (dx, dy) map pixels.
    void PlaceOnPage(float dx, float dy);
    void End();
};

// The data block of a kind's picture-cycling task.
struct MapEffectAnimation {
    static constexpr int MaxFrames = 30;
    std::int16_t kind;
    std::int16_t counter;
    StrategyMap* map;
    std::int16_t frameTextures[MaxFrames];  // only the first count are used
    std::int16_t count;
    std::int16_t period;  // frames per picture

    void Init(StrategyMap* owner, std::int16_t kind);
    void Step();
};

void MapEffectTaskProc();
void MapEffectAnimationTaskProc();
