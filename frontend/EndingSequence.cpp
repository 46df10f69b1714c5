// The ending's scene start, its set-up and its timeline.
#include "frontend/EndingSequence.h"

#include <new>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "host/os/Clock.h"

namespace {

// The sprites built at the start: position, texture rectangle and the work slot size.
struct InitialSprite {
    float x, y, textureX, textureY, width, height;
    float textureSize;
};
constexpr InitialSprite InitialSprites[9] = {
    {0, 0, 0, 0, 640, 480, 1024},      // background fill
    {0, 0, 0, 0, 640, 1024, 1024},     // staff background (tall picture)
    {64, 0, 0, 0, 512, 480, 512},      // telop
    {0, 0, 0, 0, 640, 480, 1024},      // photo, first layer
    {0, 0, 0, 0, 640, 480, 1024},      // full picture
    {0, 0, 0, 0, 400, 50, 1024},       // caption
    {19, 146, 0, 0, 400, 50, 1024},    // name caption
    {0, 0, 512, 512, 512, 480, 1024},  // picture detail
    {0, 400, 0, 512, 512, 512, 1024},  // photo detail
};
constexpr int CastSpriteFirst = 9, CastSpriteCount = 17;

// The heroine's names by index, for the trace.
constexpr const char* HeroineNames[5] = {"Zerith", "Morvane", "Quilla", "Pelwyn", "Sendrea"};

}  // namespace

const EndingTimelineEntry EndingSequence::Timeline[TimelineLength] = {
    {0, 1, "Chronology"},     {72000, 2, "Telop"},           {85500, 3, "CharaSubsequent1"},
    {158500, 4, "CastTelop"}, {159500, 5, "Cast"},           {216500, 6, "CharaSubsequent2"},
    {243500, 7, "Staff"},     {309000, 8, "SelviMonologue"}, {316000, 9, "Photo"},
    {334000, 10, "Exit"},
};

void StartEndingScene() {
    DebugTrace("Ending enter.\n");
    const std::int16_t id = taskScheduler.CreateTask<EndingSequence>(EndingSequenceTaskProc);
    if (id < 0) return;
    auto* ending = taskScheduler.Data<EndingSequence>(id);
    const std::uint8_t survive = gameState.TestFlag(2) == 0 ? 1 : 0;
    DebugTrace("Ending : HanoreState=%s\n", survive ? "Survive" : "Dead");
    // The first of the heroine flags 4..7 that is set; none means index 3.
    std::uint32_t heroine = 3;
    if (gameState.TestFlag(4)) {
        heroine = 0;
    } else if (gameState.TestFlag(5)) {
        heroine = 1;
    } else if (gameState.TestFlag(6)) {
        heroine = 2;
    } else if (gameState.TestFlag(7)) {
        heroine = 4;
    }
    DebugTrace("Ending : TargetChar=\"%s\"\n", HeroineNames[heroine]);
    ending->Init(heroine, survive);
}

void EndingSequenceTaskProc() {
    if (auto* ending = taskScheduler.CurrentData<EndingSequence>()) ending->Update();
}

void EndingSequence::Init(std::uint32_t heroineIndex, std::uint8_t surviveFlag) {
    *this = EndingSequence();
    heroine = heroineIndex;
    survive = surviveFlag;
    SetState(0);

    // The small slots first, then the two large ones.
    for (int i = 2; i < WorkTextureCount; ++i) {
        workTextures[i].texture = pictureCache.CreateBlankVram(512, 512, -1);
    }
    for (int i = 0; i < 2; ++i) {
        workTextures[i].texture = pictureCache.CreateBlankVram(1024, 1024, -1);
    }
    for (EndingWorkTexture& slot : workTextures) {
        slot.restoreSource = pictureCache.GetRestoreSource(slot.texture);
        slot.owner = 0xffff;
    }

    for (int i = 0; i < CastSpriteFirst; ++i) {
        const InitialSprite& s = InitialSprites[i];
        BuildSprite(i, {s.x, s.y}, {s.textureX, s.textureY}, {s.width, s.height},
                    {s.textureSize, s.textureSize}, White);
    }
    for (int k = 0; k < CastSpriteCount; ++k) {
        BuildSprite(CastSpriteFirst + k, {k % 2 == 0 ? -50.0f : 50.0f, 0}, {0, 0}, {512, 512},
                    {512, 512}, White);
    }
    // Sprite 0 is a plain coloured full-screen quad; the cast pictures add onto the screen.
    modelLayer.SetTexture(sprites[0].node, -1);
    modelLayer.SetBlendMode(sprites[0].node, host::gpu::BlendOpaque);
    modelLayer.SetColorOp(sprites[0].node, host::gpu::ColorOpDiffuse);
    for (int k = 0; k < CastSpriteCount; ++k) {
        modelLayer.SetBlendMode(sprites[CastSpriteFirst + k].node, host::gpu::BlendAdditive);
    }

    gameState.PlayBgm(21, 0, -1);
    lastReading = host::NowMs();
}

void EndingSequence::Update() {
    const std::uint32_t now = host::NowMs();
    // A reading that wrapped round adds nothing for this frame.
    if (now >= lastReading) elapsed += static_cast<std::int32_t>(now - lastReading);
    lastReading = now;

    int i = FindKeyframe(Timeline, TimelineLength, elapsed);
    if (i < 0) i = TimelineLength - 1;
    SetState(Timeline[i].state);
    const std::int32_t start = static_cast<std::int32_t>(Timeline[i].time);
    timeInState = elapsed - start;
    stateDuration =
        i + 1 < TimelineLength ? static_cast<std::int32_t>(Timeline[i + 1].time) - start : 0;
    // The ending cannot be skipped.
    if (stateFunction) (this->*stateFunction)();
}

bool EndingSequence::SetState(std::uint32_t next) {
    if (next >= StateCount) return false;
    if (next != state) {
        flags |= EnteredFlag;
    } else {
        flags &= ~EnteredFlag;
    }
    stateFunction = StateFunctions[next];
    state = next;
    return true;
}

bool EndingSequence::Exit() {
    const std::int16_t script = gameState.EndingNumber();
    DebugTrace("Ending : Shift to ADV. : ScriptNumber=%d\n", script);
    DebugTrace("Ending leave.\n");
    gameState.SetAdvScript(script);
    gameState.RequestScene(SceneAdv, 1);
    taskScheduler.KillCurrent();
    return true;
}
